#include "numerics/arctangent.hpp"

#include <cmath>
#include <cstdint>

#include "numerics/ieee_double.hpp"

namespace vorquen::numerics {
namespace arctangent {
namespace {

// atan x for 0 < x <= 1 by Euler's series,
//   atan x = sum_n 2^2n (n!)^2 / (2n + 1)! x^(2n+1) / (1 + x^2)^(n+1),
// whose terms shrink by (2n + 2) x^2 / ((2n + 3)(1 + x^2)) <= 1/2 each:
// every term is formed from the last by one product and one division by
// exact doubles (x = i/64, so x^2 and (2n + 3)(1 + x^2) are exact), and
// the sum runs until the terms fall below 2^-115 of it; good to 2^-103.
constexpr DoubleDouble EulerSeries(double x) {
  const double x2 = x * x;
  const double d = 1 + x2;
  DoubleDouble term = DividedBy(DoubleDouble{x, 0}, d);
  DoubleDouble sum = term;
  for (int n = 0; term.hi > 0x1p-115 * sum.hi; ++n) {
    term = DividedBy(Times(Times(term, x2), 2.0 * n + 2), (2.0 * n + 3) * d);
    sum = Plus(sum, term);
  }
  return sum;
}

constexpr Table GenerateTable() {
  Table t{};
  for (int i = 1; i <= kTableSteps; ++i) {
    const DoubleDouble entry = EulerSeries(i / double(kTableSteps));
    t.hi[i] = entry.hi;
    t.lo[i] = entry.lo;
  }
  return t;
}

}  // namespace

constexpr Table kTable = GenerateTable();

namespace {

// The binary exponent of a normal double: v in [2^e, 2^(e+1)).
int Exponent(double v) {
  return static_cast<int>((BitsOf(v) >> 52) & 0x7FF) - 1023;
}

// 1/3, 1/5 and 1/7 as double-doubles: the quotients of step 3 that carry
// the series' size.
constexpr DoubleDouble kThird = DividedBy(DoubleDouble{1, 0}, 3.0);
constexpr DoubleDouble kFifth = DividedBy(DoubleDouble{1, 0}, 5.0);
constexpr DoubleDouble kSeventh = DividedBy(DoubleDouble{1, 0}, 7.0);

// The same with the series in double-double: below 2^-100 of the result.
DoubleDouble AtanOfRatio(const DoubleDouble& z) {
  const Reduced r = Reduce(z);
  const DoubleDouble t = r.t;
  const DoubleDouble u = Times(t, t);
  const double w = 1.0 / 9 - u.hi * (1.0 / 11 - u.hi * (1.0 / 13 - u.hi / 15));
  const DoubleDouble v7 = Plus(kSeventh, Negated(Times(u, w)));
  const DoubleDouble v5 = Plus(kFifth, Negated(Times(u, v7)));
  const DoubleDouble v3 = Plus(kThird, Negated(Times(u, v5)));
  const DoubleDouble correction = Negated(Times(Times(t, u), v3));
  return Plus(kTable.At(r.i), Plus(t, correction));
}

}  // namespace
}  // namespace arctangent

double Atan2(double y, double x) {
  using namespace arctangent;
  if (std::isnan(y) || std::isnan(x)) return y + x;
  const bool y_negative = std::signbit(y), x_negative = std::signbit(x);
  double a = std::fabs(y), b = std::fabs(x);
  const bool swapped = a > b;
  if (swapped) {
    const double larger = a;
    a = b;
    b = larger;
  }

  DoubleDouble angle;  // in [0, pi/4] before the quadrant
  if (a == 0 || std::isinf(b)) {
    // The axes and infinities: 0 or the octant's edge, pi/4 for two
    // infinities.
    angle = std::isinf(a) ? Times(kHalfPi, 0.5) : DoubleDouble{0, 0};
  } else {
    // b = [1, 2) times a power of two, a scaled alike (exact: a subnormal b
    // is first brought up by 2^600, and a ratio below 2^-200 never scales
    // a below 2^-200).
    if (b < 0x1p-1000) {
      a *= 0x1p600;
      b *= 0x1p600;
    }
    const double ratio = a / b;
    if (ratio < 0x1p-200) {
      // atan z = z (1 - z^2/3 ...): z^2 is below 2^-400, far below the
      // distance of any quotient of two doubles from a rounding boundary.
      angle = {ratio, 0};
    } else {
      const int e = Exponent(b);
      if (e == 1023) {
        a *= 0.5;
        b *= 0.5;
      }
      const double scale = PowerOfTwo(e == 1023 ? -1022 : -e);
      a *= scale;
      b *= scale;
      // The series in double first; in the rare case that its error bound
      // straddles a rounding boundary, in double-double.
      double result;
      if (AngleFast(a, b, swapped, x_negative, &result))
        return y_negative ? -result : result;
      angle = AtanOfRatio(Ratio(a, b));
    }
  }
  angle = InQuadrant(angle, swapped, x_negative);
  const double result = angle.hi + angle.lo;
  return y_negative ? -result : result;
}

}  // namespace vorquen::numerics
