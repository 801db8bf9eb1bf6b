// Correctly rounded sine and cosine (round to nearest) for every double,
// in plain IEEE double and integer arithmetic, so that every compiler and
// every processor gives the same bits: the library's results depend on no
// platform's mathematical functions.
//
// Fast path (all but about one call in ten thousand):
//   1. Reduction.  x = k pi/2 + r with |r| <= pi/4 (a little more where
//      the rounded quotient picks the neighbouring k), k = round(x 2/pi),
//      r = x - k (C1 + C2 + C3 + C4) as a double-double, where C1..C3 are
//      32-bit pieces of pi/2 (k C1..k C3 exact for |k| < 2^21) and C4 the
//      next 53 bits.  For |x| <= kFastReductionLimit.
//   2. Table.  r = a + t with a = i/256 and |t| <= 1/512;
//        sin(a + t) = sin a (1 + ct) + cos a (t + st)
//        cos(a + t) = cos a (1 + ct) - sin a (t + st)
//      with sin a, cos a from a table of double-doubles and
//        st = sin t - t = t^3 (-1/6 + t^2/120 - t^4/5040)
//        ct = cos t - 1 = t^2 (-1/2 + t^2/24 - t^4/720)
//      where t = th + tl and tl (the low part of r) enters through the
//      derivative, tl (cos a - sin a th) for the sine; the leading sum
//      sin a + cos a th is kept exact (Dekker's product and Knuth's sum),
//      the rest summed small terms first.
//   3. Rounding test (Ziv).  The result y = yh + yl is within
//      kRelativeError |yh| + the reduction's error of the true value; when
//      both ends of that interval round to the same double, so does the
//      true value, and that double is the correctly rounded result.
// Slow path (SinCosExact): exact Payne-Hanek reduction with the generated
// bits of 2/pi and Taylor series in 288-bit fixed point, then exact
// rounding.  Far more than enough: the hardest doubles to round for sine
// and cosine need about 2^-120 relative accuracy.
//
// Error budget of the fast path (relative to the result, |t| <= 2^-9):
//   table entries                      2^-100
//   st, ct evaluated in double         2^-69.0 (ct), 2^-71.6 (st)
//   products sin a ct, cos a st        2^-71
//   sum of the small terms             2^-71
//   terms dropped (t^9, t^8, tl t^2)   2^-71
//   total below 2^-67.4; kRelativeError = 2^-66 leaves a factor 2.6,
// which also covers the rounding of the test's own two sums.  The
// reduction adds at most 2^-126 + 2^-102 |r| (see SinCos), carried to the
// result unamplified (|d sin/dr| <= 1).
//
// Symbols: x argument; k, q = k mod 4 quadrant; r = rh + rl reduced
// argument; a = i/256 table point; t = th + tl the rest; st, ct as above;
// y = yh + yl unrounded result.
#ifndef VORQUEN_SIN_COS_HPP
#define VORQUEN_SIN_COS_HPP

#include <cmath>
#include <cstdint>

#include "exact_arithmetic.hpp"

namespace vorquen {

struct SineCosine {
  double sin, cos;
};

namespace sin_cos {

constexpr int kTableSteps = 256;  // table points a = i / 256
constexpr int kTableSize = 203;   // up to pi/4 + 2^-30: i <= 201.1
struct Tables {
  DoubleDouble sin[kTableSize], cos[kTableSize];  // at a = i / kTableSteps
};
extern const Tables kTables;
// pi/2 = kHalfPi[0] + kHalfPi[1] + kHalfPi[2] + kHalfPi[3] + O(2^-148).
extern const double kHalfPi[4];

// Below 2^-27, sin x = x (x^3/6 is under a quarter ulp of x) and
// cos x = 1 (x^2/2 < 2^-55, under half the gap below 1).
constexpr double kTiny = 0x1p-27;
// |k| < 2^20 < 2^21: the products k C1, k C2, k C3 are exact.
constexpr double kFastReductionLimit = 0x1p20;
constexpr double kTwoOverPiApprox = 0.6366197723675814;  // any near double
constexpr double kRelativeError = 0x1p-66;
// 1.5 2^52: adding and subtracting it rounds to an integer (|v| < 2^51).
constexpr double kRoundingShift = 0x1.8p52;

// Both sine and cosine of x, slow and exact; any double.
SineCosine SinCosExact(double x);

// The double nearest y when the interval y +- err rounds to one double.
inline bool RoundsUniquely(const DoubleDouble& y, double err, double* out) {
  const double up = y.hi + (y.lo + err);
  const double down = y.hi + (y.lo - err);
  *out = up;
  return up == down;
}

// Sine and cosine of the reduced argument r (|rh| <= pi/4 + 2^-30) as
// double-doubles.
inline void SinCosReduced(const DoubleDouble& r, DoubleDouble* s,
                          DoubleDouble* c) {
  const bool negative = r.hi < 0;
  const double rh = negative ? -r.hi : r.hi, rl = negative ? -r.lo : r.lo;
  const int i = static_cast<int>(rh * kTableSteps + 0.5);
  // Exact: rh and a are multiples of ulp(rh) and |th| <= 2^-9 (for i = 0,
  // th = rh).
  const double th = rh - i * (1.0 / kTableSteps);
  const double t2 = th * th;
  const double st =
      th * t2 * (-1.0 / 6 + t2 * (1.0 / 120 + t2 * (-1.0 / 5040)));
  const double ct = t2 * (-0.5 + t2 * (1.0 / 24 + t2 * (-1.0 / 720)));
  DoubleDouble sin_r, cos_r;
  if (i == 0) {
    sin_r = FastTwoSum(th, rl + st);
    cos_r = FastTwoSum(1.0, ct - th * rl);
  } else {
    const DoubleDouble sa = kTables.sin[i], ca = kTables.cos[i];
    const DoubleDouble ps = TwoProduct(ca.hi, th);
    const DoubleDouble ss = TwoSum(sa.hi, ps.hi);
    // rl enters through the derivative at a + th: cos a - sin a th.
    const double small_s = ((((sa.lo + ca.lo * th) + rl * (ca.hi - sa.hi * th)) +
                             ps.lo + ss.lo) +
                            ca.hi * st) +
                           sa.hi * ct;
    sin_r = FastTwoSum(ss.hi, small_s);
    const DoubleDouble pc = TwoProduct(sa.hi, th);
    const DoubleDouble sc = TwoSum(ca.hi, -pc.hi);
    const double small_c = ((((ca.lo - sa.lo * th) - rl * (sa.hi + ca.hi * th)) -
                             pc.lo + sc.lo) -
                            sa.hi * st) +
                           ca.hi * ct;
    cos_r = FastTwoSum(sc.hi, small_c);
  }
  *s = negative ? DoubleDouble{-sin_r.hi, -sin_r.lo} : sin_r;
  *c = cos_r;
}

}  // namespace sin_cos

// sin x and cos x, each correctly rounded, sharing one reduction.
inline SineCosine SinCos(double x) {
  using namespace sin_cos;
  const double magnitude = std::fabs(x);
  if (magnitude < kTiny) return {x, 1.0};
  if (!(magnitude <= kFastReductionLimit)) return SinCosExact(x);
  const double k = (x * kTwoOverPiApprox + kRoundingShift) - kRoundingShift;
  // x - k C1 is exact (Sterbenz: x and k C1 are within a factor 2 for
  // k != 0), so are k C2 and k C3; the rest is summed with its errors.
  const double r1 = x - k * kHalfPi[0];
  const DoubleDouble s2 = TwoSum(r1, -(k * kHalfPi[1]));
  const DoubleDouble s3 = TwoSum(s2.hi, -(k * kHalfPi[2]));
  const DoubleDouble p4 = TwoProduct(k, kHalfPi[3]);
  const DoubleDouble r = TwoSum(s3.hi, ((s2.lo + s3.lo) - p4.hi) - p4.lo);
  DoubleDouble s, c;
  SinCosReduced(r, &s, &c);
  // Quadrant q = k mod 4 (k is exact and |k| < 2^20).
  const int q = static_cast<int>(k) & 3;
  const DoubleDouble neg_s = {-s.hi, -s.lo}, neg_c = {-c.hi, -c.lo};
  const DoubleDouble sin_x = q == 0 ? s : q == 1 ? c : q == 2 ? neg_s : neg_c;
  const DoubleDouble cos_x = q == 0 ? c : q == 1 ? neg_s : q == 2 ? neg_c : s;
  // Exact for k = 0 (r = x); otherwise the pi/2 pieces end at 2^-148
  // (|k| 2^-148 < 2^-128) and the sums of the small parts round by at most
  // 2^-103 |r| + 2^-127.
  const double reduction_error =
      k == 0 ? 0.0 : 0x1p-126 + std::fabs(r.hi) * 0x1p-102;
  SineCosine result;
  if (RoundsUniquely(sin_x, kRelativeError * std::fabs(sin_x.hi) +
                                reduction_error,
                     &result.sin) &&
      RoundsUniquely(cos_x, kRelativeError * std::fabs(cos_x.hi) +
                                reduction_error,
                     &result.cos)) {
    return result;
  }
  return SinCosExact(x);
}

inline double Sin(double x) { return SinCos(x).sin; }
inline double Cos(double x) { return SinCos(x).cos; }

}  // namespace vorquen

#endif  // VORQUEN_SIN_COS_HPP
