// The arctangent of the library's own, for the datum step (the latitude
// and longitude of a geocentric point): plain IEEE double arithmetic in a
// fixed order, so that every compiler and processor gives the same bits,
// and accurate to far below half a unit in the last place, so that the
// result is the correctly rounded atan2(y, x) wherever the true value is
// not within about 2^-95 of the result's size from a rounding boundary
// (about one argument in 2^42; none is known, and the tests compare
// millions against MPFR).
//
// Method, for finite non-zero y and x:
//   1. Octant.  a = min(|y|, |x|), b = max(|y|, |x|); z = a / b in [0, 1]
//      as a double-double zh + zl (the quotient's rounding error found
//      exactly).  Both are scaled by a power of two first, so that nothing
//      overflows or underflows; a ratio below 2^-200 is its own
//      arctangent to far more than 53 bits.
//   2. Table.  c = i/64 the nearest table point, and
//        atan z = atan c + atan t,   t = (z - c) / (1 + z c),  |t| < 2^-7,
//      with atan c from a table of double-doubles (generated at compile
//      time by Euler's series, checked against MPFR by the tests).
//   3. Series.  First in double: atan t - t = -t^3 (1/3 - u (1/5 - u (1/7
//      - u (1/9 - u/11)))), u = t^2, within 2^-65 of the result with the
//      table's and t's low parts; when that bound straddles a rounding
//      boundary (Ziv's test, about one argument in two thousand), again
//      with atan t = t - t^3 (1/3 - u (1/5 - u (1/7 - u w))),
//      w = 1/9 - u (1/11 - u (1/13 - u/15)), the outer terms in
//      double-double, w in double (its error is scaled by u^2 t^3 < 2^-49
//      of the result); the first term left out, t^17/17, is below 2^-119.
//   4. Quadrant.  The angle in [0, pi/4] becomes pi/2 - angle when |y| > |x|
//      and pi - angle when x < 0 (pi/2 and pi as double-doubles from the
//      generated bits of pi), and takes the sign of y.
// Error of the double-double series before the final rounding, relative:
// the table below 2^-103, each double-double operation a few units of
// 2^-106, the quotient and t about 2^-104: below 2^-100 in all.
//
// Special values follow C99's atan2 (Annex F): NaN in gives NaN; atan2(+-0,
// +0) = +-0 and atan2(+-0, -0) = +-pi; atan2(y, +-0) = +-pi/2 for y != 0;
// infinities give the limits, +-pi/4 and +-3pi/4 for two of them.
//
// Symbols: y, x arguments; a, b the smaller and larger magnitude; z their
// ratio; i, c table index and point; t reduced argument; u = t^2.
#ifndef VORQUEN_NUMERICS_ARCTANGENT_HPP
#define VORQUEN_NUMERICS_ARCTANGENT_HPP

#include <cmath>

#include "numerics/exact_arithmetic.hpp"
#include "numerics/ieee_double.hpp"
#include "numerics/pi_bits.hpp"

namespace vorquen::numerics {

// atan2(y, x) in radians, in [-pi, pi]: the angle of the point (x, y) from
// the positive x axis, counterclockwise positive.
double Atan2(double y, double x);

namespace arctangent {

// The table of step 2: atan(i/64), i = 0..64, the double-doubles' high
// and low parts in separate arrays, so that vector code gathers each with
// one instruction.
constexpr int kTableSteps = 64;
struct Table {
  double hi[kTableSteps + 1], lo[kTableSteps + 1];
  constexpr DoubleDouble At(int i) const { return {hi[i], lo[i]}; }
};
extern const Table kTable;

// pi/2 as a double-double from the generated bits (truncated after 106
// bits: good to 2^-105 relative); pi is twice it, exactly.
constexpr DoubleDouble kHalfPi = {HalfPiBits(0, 53), HalfPiBits(53, 53)};
constexpr DoubleDouble kWholePi = {2 * kHalfPi.hi, 2 * kHalfPi.lo};

// The relative error bound of the series in double (step 3).
constexpr double kFastRelativeError = 0x1p-64;

// The steps below are shared by Atan2 and the batch kernel's lanes, so
// they are written without branches (selects only) and always inlined:
// each instruction set's copy stays in its own caller.

// z = a / b as the double-double zh + zl of step 1 (the quotient's
// rounding error found exactly), for 0 < a <= b with b within 2^-400 ..
// 2^400 and a / b >= 2^-200: then no partial product underflows or
// overflows, and a and b scaled by any power of two give the same zh and
// zl (Atan2 scales b into [1, 2); the batch kernel's lanes do not scale).
VORQUEN_ALWAYS_INLINE inline DoubleDouble Ratio(double a, double b) {
  const double zh = a / b;
  const DoubleDouble p = TwoProduct(zh, b);
  return {zh, ((a - p.hi) - p.lo) / b};
}

// t = (z - c) / (1 + z c) of step 2, and the table point's index.
struct Reduced {
  int i;
  DoubleDouble t;
};
VORQUEN_ALWAYS_INLINE inline Reduced Reduce(const DoubleDouble& z) {
  // The nearest table point, from the exact zh 64 and its exact fraction
  // (zh 64 + 0.5 could round up to the next integer).
  const double scaled = z.hi * kTableSteps;
  const int whole = static_cast<int>(scaled);
  const int i = whole + (scaled - whole >= 0.5 ? 1 : 0);
  const double c = i * (1.0 / kTableSteps);
  // z - c: zh - c is exact (c = 0, or zh within a factor 2 of c).
  const DoubleDouble numerator = TwoSum(z.hi - c, z.lo);
  const DoubleDouble zc = TwoProduct(z.hi, c);
  const DoubleDouble head = FastTwoSum(1.0, zc.hi);
  const DoubleDouble denominator =
      FastTwoSum(head.hi, head.lo + (zc.lo + z.lo * c));
  return {i, DividedBy(numerator, denominator)};
}

// atan z for z in [2^-200, 1] by steps 2 and 3, the series in double:
// absolute error below 2^-72.5 for i >= 1 (where atan z >= 2^-6) and
// relative error below 2^-66 for i = 0 (the cubic term's rounding, t^2/3
// 2^-50.4 of t): below kFastRelativeError of the result either way.
VORQUEN_ALWAYS_INLINE inline DoubleDouble AtanOfRatioFast(
    const DoubleDouble& z) {
  const Reduced r = Reduce(z);
  const double t = r.t.hi, u = t * t;
  const double correction =
      -(t * u) *
      (1.0 / 3 - u * (1.0 / 5 - u * (1.0 / 7 - u * (1.0 / 9 - u / 11))));
  const DoubleDouble head = TwoSum(kTable.hi[r.i], t);
  return FastTwoSum(head.hi,
                    head.lo + ((kTable.lo[r.i] + r.t.lo) + correction));
}

// The angle of step 4 from the octant's angle: pi/2 - angle when the
// magnitudes were swapped (|y| > |x|), then pi - angle when x < 0.  Both
// subtractions are exact to 2^-105 of the result.
VORQUEN_ALWAYS_INLINE inline DoubleDouble InQuadrant(const DoubleDouble& angle,
                                                     bool swapped,
                                                     bool x_negative) {
  const DoubleDouble from_half = Plus(kHalfPi, Negated(angle));
  const DoubleDouble octant = {swapped ? from_half.hi : angle.hi,
                               swapped ? from_half.lo : angle.lo};
  const DoubleDouble from_whole = Plus(kWholePi, Negated(octant));
  return {x_negative ? from_whole.hi : octant.hi,
          x_negative ? from_whole.lo : octant.lo};
}

// Steps 1 to 4 with the series in double, for a, b as Ratio takes them:
// the correctly rounded |angle| in *result and true, or false where Ziv's
// test leaves the rounding open (then *result is merely close).  The
// quadrant's subtractions take the bound along (the result is at least
// as large as the octant's angle).
VORQUEN_ALWAYS_INLINE inline bool AngleFast(double a, double b, bool swapped,
                                            bool x_negative, double* result) {
  const DoubleDouble angle =
      InQuadrant(AtanOfRatioFast(Ratio(a, b)), swapped, x_negative);
  return RoundsUniquely(angle, kFastRelativeError * std::fabs(angle.hi),
                        result);
}

}  // namespace arctangent
}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_ARCTANGENT_HPP
