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
#ifndef VORQUEN_ARCTANGENT_HPP
#define VORQUEN_ARCTANGENT_HPP

#include "exact_arithmetic.hpp"

namespace vorquen {

// atan2(y, x) in radians, in [-pi, pi]: the angle of the point (x, y) from
// the positive x axis, counterclockwise positive.
double Atan2(double y, double x);

namespace arctangent {

// The table of step 2, for the tests: atan(i/64), i = 0..64.
constexpr int kTableSteps = 64;
extern const DoubleDouble kTable[kTableSteps + 1];

}  // namespace arctangent
}  // namespace vorquen

#endif  // VORQUEN_ARCTANGENT_HPP
