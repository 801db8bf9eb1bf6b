#include "arctangent.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "numerics.hpp"
#include "pi_bits.hpp"

namespace vorquen {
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

struct Table {
  DoubleDouble entry[kTableSteps + 1];
};
constexpr Table GenerateTable() {
  Table t{};
  for (int i = 1; i <= kTableSteps; ++i)
    t.entry[i] = EulerSeries(i / double(kTableSteps));
  return t;
}
constexpr Table kGenerated = GenerateTable();

}  // namespace

const DoubleDouble kTable[kTableSteps + 1] = {
#define VORQUEN_ENTRY(i) kGenerated.entry[i]
    VORQUEN_ENTRY(0),  VORQUEN_ENTRY(1),  VORQUEN_ENTRY(2),  VORQUEN_ENTRY(3),
    VORQUEN_ENTRY(4),  VORQUEN_ENTRY(5),  VORQUEN_ENTRY(6),  VORQUEN_ENTRY(7),
    VORQUEN_ENTRY(8),  VORQUEN_ENTRY(9),  VORQUEN_ENTRY(10), VORQUEN_ENTRY(11),
    VORQUEN_ENTRY(12), VORQUEN_ENTRY(13), VORQUEN_ENTRY(14), VORQUEN_ENTRY(15),
    VORQUEN_ENTRY(16), VORQUEN_ENTRY(17), VORQUEN_ENTRY(18), VORQUEN_ENTRY(19),
    VORQUEN_ENTRY(20), VORQUEN_ENTRY(21), VORQUEN_ENTRY(22), VORQUEN_ENTRY(23),
    VORQUEN_ENTRY(24), VORQUEN_ENTRY(25), VORQUEN_ENTRY(26), VORQUEN_ENTRY(27),
    VORQUEN_ENTRY(28), VORQUEN_ENTRY(29), VORQUEN_ENTRY(30), VORQUEN_ENTRY(31),
    VORQUEN_ENTRY(32), VORQUEN_ENTRY(33), VORQUEN_ENTRY(34), VORQUEN_ENTRY(35),
    VORQUEN_ENTRY(36), VORQUEN_ENTRY(37), VORQUEN_ENTRY(38), VORQUEN_ENTRY(39),
    VORQUEN_ENTRY(40), VORQUEN_ENTRY(41), VORQUEN_ENTRY(42), VORQUEN_ENTRY(43),
    VORQUEN_ENTRY(44), VORQUEN_ENTRY(45), VORQUEN_ENTRY(46), VORQUEN_ENTRY(47),
    VORQUEN_ENTRY(48), VORQUEN_ENTRY(49), VORQUEN_ENTRY(50), VORQUEN_ENTRY(51),
    VORQUEN_ENTRY(52), VORQUEN_ENTRY(53), VORQUEN_ENTRY(54), VORQUEN_ENTRY(55),
    VORQUEN_ENTRY(56), VORQUEN_ENTRY(57), VORQUEN_ENTRY(58), VORQUEN_ENTRY(59),
    VORQUEN_ENTRY(60), VORQUEN_ENTRY(61), VORQUEN_ENTRY(62), VORQUEN_ENTRY(63),
    VORQUEN_ENTRY(64)
#undef VORQUEN_ENTRY
};

namespace {

// pi/2 as a double-double from the generated bits (truncated after 106
// bits: good to 2^-105 relative); pi is twice it, exactly.
constexpr DoubleDouble kHalfPi = {HalfPiBits(0, 53), HalfPiBits(53, 53)};
constexpr DoubleDouble kWholePi = {2 * kHalfPi.hi, 2 * kHalfPi.lo};

// 2^k for -1022 <= k <= 1023, from its bits.
double PowerOfTwo(int k) {
  const std::uint64_t bits = std::uint64_t(k + 1023) << 52;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The binary exponent of a normal double: v in [2^e, 2^(e+1)).
int Exponent(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return static_cast<int>((bits >> 52) & 0x7FF) - 1023;
}

// 1/3, 1/5 and 1/7 as double-doubles: the quotients of step 3 that carry
// the series' size.
constexpr DoubleDouble kThird = DividedBy(DoubleDouble{1, 0}, 3.0);
constexpr DoubleDouble kFifth = DividedBy(DoubleDouble{1, 0}, 5.0);
constexpr DoubleDouble kSeventh = DividedBy(DoubleDouble{1, 0}, 7.0);

// t = (z - c) / (1 + z c) of step 2, and the table point's index.
struct Reduced {
  int i;
  DoubleDouble t;
};
Reduced Reduce(double zh, double zl) {
  // The nearest table point, from the exact zh 64 and its exact fraction
  // (zh 64 + 0.5 could round up to the next integer).
  const double scaled = zh * kTableSteps;
  const int i =
      static_cast<int>(scaled) + (scaled - static_cast<int>(scaled) >= 0.5);
  const double c = i * (1.0 / kTableSteps);
  // z - c: zh - c is exact (c = 0, or zh within a factor 2 of c).
  const DoubleDouble numerator = TwoSum(zh - c, zl);
  const DoubleDouble zc = TwoProduct(zh, c);
  const DoubleDouble head = FastTwoSum(1.0, zc.hi);
  const DoubleDouble denominator =
      FastTwoSum(head.hi, head.lo + (zc.lo + zl * c));
  return {i, DividedBy(numerator, denominator)};
}

// atan z for z = zh + zl in [2^-200, 1] by steps 2 and 3, the series in
// double: absolute error below 2^-72.5 for i >= 1 (where atan z >= 2^-6)
// and relative error below 2^-66 for i = 0 (the cubic term's rounding,
// t^2/3 2^-50.4 of t): below 2^-65 of the result either way.
constexpr double kFastRelativeError = 0x1p-64;
DoubleDouble AtanOfRatioFast(double zh, double zl) {
  const Reduced r = Reduce(zh, zl);
  const double t = r.t.hi, u = t * t;
  const double correction =
      -(t * u) *
      (1.0 / 3 - u * (1.0 / 5 - u * (1.0 / 7 - u * (1.0 / 9 - u / 11))));
  const DoubleDouble head = TwoSum(kTable[r.i].hi, t);
  return FastTwoSum(head.hi,
                    head.lo + ((kTable[r.i].lo + r.t.lo) + correction));
}

// The same with the series in double-double: below 2^-100 of the result.
DoubleDouble AtanOfRatio(double zh, double zl) {
  const Reduced r = Reduce(zh, zl);
  const DoubleDouble t = r.t;
  const DoubleDouble u = Times(t, t);
  const double w = 1.0 / 9 - u.hi * (1.0 / 11 - u.hi * (1.0 / 13 - u.hi / 15));
  const DoubleDouble v7 = Plus(kSeventh, Negated(Times(u, w)));
  const DoubleDouble v5 = Plus(kFifth, Negated(Times(u, v7)));
  const DoubleDouble v3 = Plus(kThird, Negated(Times(u, v5)));
  const DoubleDouble correction = Negated(Times(Times(t, u), v3));
  return Plus(kTable[r.i], Plus(t, correction));
}

// The angle of step 4 from the octant's angle.
DoubleDouble InQuadrant(DoubleDouble angle, bool swapped, bool x_negative) {
  if (swapped) angle = Plus(kHalfPi, Negated(angle));
  if (x_negative) angle = Plus(kWholePi, Negated(angle));
  return angle;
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
      const double zh = a / b;
      const DoubleDouble p = TwoProduct(zh, b);
      const double zl = ((a - p.hi) - p.lo) / b;
      // The series in double first; in the rare case that its error bound
      // straddles a rounding boundary, in double-double.  The quadrant's
      // subtractions are exact to 2^-105 and take the bound along (the
      // result is at least as large as the octant's angle).
      const DoubleDouble fast =
          InQuadrant(AtanOfRatioFast(zh, zl), swapped, x_negative);
      double result;
      if (RoundsUniquely(fast, kFastRelativeError * std::fabs(fast.hi),
                         &result)) {
        return y_negative ? -result : result;
      }
      angle = AtanOfRatio(zh, zl);
    }
  }
  angle = InQuadrant(angle, swapped, x_negative);
  const double result = angle.hi + angle.lo;
  return y_negative ? -result : result;
}

}  // namespace vorquen
