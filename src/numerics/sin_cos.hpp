// Correctly rounded sine and cosine (round to nearest) for every double,
// in plain IEEE double and integer arithmetic, so that every compiler and
// every processor gives the same bits: the library's results depend on no
// platform's mathematical functions.
//
// Fast path (all but about one call in ten thousand):
//   1. Reduction.  x = k pi/2 + r with |r| <= pi/4 (a little more where
//      the rounded quotient picks the neighbouring k), k = round(x 2/pi),
//      r = rh + rl = x - k (C1 + C2 + C3) where C1, C2 are 32-bit pieces of
//      pi/2 (k C1, k C2 exact for |k| < 2^21) and C3 the next 53 bits.
//      |x| <= pi/4 needs none (r = x); |x| > kFastReductionLimit goes to
//      the slow path.
//   2. Table.  rh = a + th with a = i/1024 and |th| <= 1/2048;
//        sin(a + t) = sin a (1 + ct) + cos a (t + st)
//        cos(a + t) = cos a (1 + ct) - sin a (t + st)
//      with t = th + rl,
//        st = sin t - t = t^3 (-1/6 + t^2/120)
//        ct = cos t - 1 = t^2 (-1/2 + t^2/24)
//      evaluated at th, and rl entering through the derivative,
//      rl (cos a - sin a th) for the sine.  The table holds sin a and
//      cos a as a 26-bit head and a double tail; th = th1 + th2 is split
//      into 26-bit halves (Veltkamp), so the head times th1 is exact, and
//      head + head th1 is summed exactly (Dekker's Fast2Sum: the head is
//      the larger); all the rest is small and summed in double, largest
//      term last.
//   3. Rounding test (Ziv).  The result y = yh + yl is within
//      kRelativeError |yh| + the reduction's error of the true value; when
//      both ends of that interval round to the same double, so does the
//      true value, and that double is the correctly rounded result.
// Slow path (SinCosExact): exact Payne-Hanek reduction with the generated
// bits of 2/pi and Taylor series in 224-bit fixed point, then exact
// rounding.  Far more than enough: the hardest doubles to round for sine
// and cosine need about 2^-120 relative accuracy.
//
// Error budget of the fast path (relative to the result, |th| <= 2^-11;
// the result is at least |th| 0.99 for i = 0 and a/2 >= 2^-11 otherwise):
//   table tails (double)                2^-78
//   st, ct evaluated in double          2^-73.0 (ct), 2^-75.6 (st)
//   products with st, ct, th2, rl       2^-75
//   sum of the small terms              2^-75
//   terms dropped (t^7/5040 relative    2^-74.5 (t^6/720 with sin a
//   to the result, t^6/720, rl th^2)    or cos a), 2^-78, 2^-76
//   total below 2^-71.4; kRelativeError = 2^-69 leaves a factor 5,
// which also covers the rounding of the test's own two sums.  The
// reduction adds at most 2^-94 + 2^-103 |r| absolute (see SinCos),
// carried to the result unamplified (|d sin/dr| <= 1).
//
// Symbols: x argument; k, q = k mod 4 quadrant; r = rh + rl reduced
// argument; a = i/1024 table point; th = rh - a, th1 + th2 its split;
// st, ct as above; y = yh + yl unrounded result.
#ifndef VORQUEN_NUMERICS_SIN_COS_HPP
#define VORQUEN_NUMERICS_SIN_COS_HPP

#include <cmath>
#include <cstdint>

#include "numerics/exact_arithmetic.hpp"
#include "numerics/ieee_double.hpp"

namespace vorquen::numerics {

struct SineCosine {
  double sin, cos;
};

namespace sin_cos {

constexpr int kTableSteps = 1024;  // table points a = i / 1024
constexpr int kTableSize = 806;    // up to pi/4 + 2^-30: i <= 804.3
// A value as a head of at most 26 significant bits and a tail.
struct Split26 {
  double head, tail;
};
// Heads and tails in separate arrays, so that vector code gathers each
// with one instruction.
struct Column {
  double head[kTableSize], tail[kTableSize];  // at a = i / kTableSteps
};
struct Tables {
  Column sin, cos;
};
inline Split26 Entry(const Column& column, int i) {
  return {column.head[i], column.tail[i]};
}
extern const Tables kTables;
// pi/2 = kHalfPi[0] + kHalfPi[1] + kHalfPi[2] + O(2^-116): 32, 32 and 53
// bits.
extern const double kHalfPi[3];

// Below 2^-27, sin x = x (x^3/6 is under a quarter ulp of x) and
// cos x = 1 (x^2/2 < 2^-55, under half the gap below 1).
constexpr double kTiny = 0x1p-27;
// |x| <= pi/4 (rounded down): no reduction.
constexpr double kQuarterPi = 0.7853981633974483;
// |k| < 2^20 < 2^21: the products k C1, k C2 are exact.
constexpr double kFastReductionLimit = 0x1p20;
constexpr double kTwoOverPiApprox = 0.6366197723675814;  // any near double
constexpr double kRelativeError = 0x1p-69;
// 1.5 2^52: v + kRoundingShift rounds v (|v| < 2^51) to an integer n,
// ties to even, as 1.5 2^52 + n, whose last bit is worth 1: subtracting it
// again gives n as a double, and the sum's low bits are n modulo a power
// of two (negative n included, the sum being 2^52 + (2^51 + n)).  Neither
// needs a conversion between doubles and integers, which vector code
// lacks or emulates lane by lane.
constexpr double kRoundingShift = 0x1.8p52;

// Both sine and cosine of x, slow and exact; any double.
SineCosine SinCosExact(double x);

// Sine and cosine of the reduced argument r = rh + rl (|rh| <= pi/4 +
// 2^-30) as double-doubles.
VORQUEN_ALWAYS_INLINE inline void SinCosReduced(double rh_signed,
                                                double rl_signed,
                                                DoubleDouble* s,
                                                DoubleDouble* c) {
  // r < 0 by its sign bit: sin(-r) = -sin r, cos(-r) = cos r.
  const std::uint64_t negative = BitsOf(rh_signed) & kSignBit;
  const double rh = std::fabs(rh_signed);
  const double rl = WithSignFlipped(rl_signed, negative);
  // i = round(1024 rh), ties to even (1024 rh is exact; i <= 804 <
  // kTableSteps, so the low bits hold all of it), and a = i / 1024.
  const double shifted = rh * kTableSteps + kRoundingShift;
  const int i = static_cast<int>(BitsOf(shifted) & (kTableSteps - 1));
  // Exact: rh and a are multiples of ulp(rh) and |th| <= 2^-11 (for i = 0,
  // th = rh).
  const double th = rh - (shifted - kRoundingShift) * (1.0 / kTableSteps);
  // The polynomials and sums below are arranged as short trees rather
  // than long chains: the call is bound by latency, and every rounding
  // stays within the budget (the largest term, sin a ct, is added last).
  const double t2 = th * th;
  const double st = th * t2 * (-1.0 / 6 + t2 * (1.0 / 120));
  const double ct = t2 * (-0.5 + t2 * (1.0 / 24));
  // Entry 0 is (0, 1): sin r = th1 + (th2 + rl + st), cos r = 1 + (ct -
  // rl th), with the same code.
  {
    const Split26 sa = Entry(kTables.sin, i), ca = Entry(kTables.cos, i);
    // The whole values (to 2^-53) for the small products: a 26-bit head
    // alone would be off by 2^-27.
    const double sin_a = sa.head + sa.tail, cos_a = ca.head + ca.tail;
    const Split th_parts = VeltkampSplit(th);
    const DoubleDouble head_s = FastTwoSum(sa.head, ca.head * th_parts.hi);
    const DoubleDouble head_c = FastTwoSum(ca.head, -(sa.head * th_parts.hi));
    const double small_s = (((sa.tail + ca.head * th_parts.lo) +
                             (ca.tail * th + rl * (cos_a - sin_a * th))) +
                            (cos_a * st + head_s.lo)) +
                           sin_a * ct;
    const double small_c = (((ca.tail - sa.head * th_parts.lo) -
                             (sa.tail * th + rl * (sin_a + cos_a * th))) +
                            (head_c.lo - sin_a * st)) +
                           cos_a * ct;
    const DoubleDouble sin_r = FastTwoSum(head_s.hi, small_s);
    *s = {WithSignFlipped(sin_r.hi, negative),
          WithSignFlipped(sin_r.lo, negative)};
    *c = FastTwoSum(head_c.hi, small_c);
  }
}

// x = k pi/2 + r, for |x| <= kFastReductionLimit: k = round(x 2/pi),
// r = rh + rl, and the quadrant q = k mod 4 from the shifted sum's bits.
// x - k C1 is exact (both are multiples of ulp(x) and the difference is
// below 1), so is k C2; the last piece's product and the sums round by at
// most 2^-53 |k C3| < 2^-95 and 2^-104 |r|, and the pieces end
// 2^-116 |k| < 2^-96 short of pi/2 (ReductionError).  With k = 0 it is
// exact: r = x.
struct Reduction {
  double k;
  std::uint64_t q;
  DoubleDouble r;
};
VORQUEN_ALWAYS_INLINE inline Reduction Reduce(double x) {
  const double shifted = x * kTwoOverPiApprox + kRoundingShift;
  const double k = shifted - kRoundingShift;
  const double r1 = x - k * kHalfPi[0];
  const DoubleDouble r2 = TwoSum(r1, -(k * kHalfPi[1]));
  return {k, BitsOf(shifted) & 3, TwoSum(r2.hi, r2.lo - k * kHalfPi[2])};
}
inline double ReductionError(const DoubleDouble& r) {
  return 0x1p-94 + std::fabs(r.hi) * 0x1p-103;
}

// sin x and cos x from sin r = s and cos r = c by the quadrant q = k mod 4:
// (s, c), (c, -s), (-s, -c), (-c, s).  Selects and sign-bit flips rather
// than branches, for the batch kernel's lanes too: the sine changes sign
// in quadrants 2 and 3, the cosine in 1 and 2.
VORQUEN_ALWAYS_INLINE inline void InQuadrant(std::uint64_t q,
                                             const DoubleDouble& s,
                                             const DoubleDouble& c,
                                             DoubleDouble* sin_x,
                                             DoubleDouble* cos_x) {
  const bool odd = (q & 1) != 0;
  const std::uint64_t sin_flip = (q & 2) << 62;
  const std::uint64_t cos_flip = ((q + 1) & 2) << 62;
  *sin_x = {WithSignFlipped(odd ? c.hi : s.hi, sin_flip),
            WithSignFlipped(odd ? c.lo : s.lo, sin_flip)};
  *cos_x = {WithSignFlipped(odd ? s.hi : c.hi, cos_flip),
            WithSignFlipped(odd ? s.lo : c.lo, cos_flip)};
}

// The fast path: true with both results correctly rounded in *out, false
// where it cannot decide (about one call in two thousand in the zone) or
// does not apply (|x| > kFastReductionLimit, NaN, infinity).
inline bool SinCosFast(double x, SineCosine* out) {
  const double magnitude = std::fabs(x);
  if (magnitude < kTiny) {
    *out = {x, 1.0};
    return true;
  }
  DoubleDouble s, c;
  if (magnitude <= kQuarterPi) {
    // No reduction: every error is relative.
    SinCosReduced(x, 0.0, &s, &c);
    return RoundsUniquely(s, kRelativeError * std::fabs(s.hi), &out->sin) &&
           RoundsUniquely(c, kRelativeError * c.hi, &out->cos);
  }
  if (!(magnitude <= kFastReductionLimit)) return false;
  const Reduction reduced = Reduce(x);
  SinCosReduced(reduced.r.hi, reduced.r.lo, &s, &c);
  const double reduction_error = ReductionError(reduced.r);
  DoubleDouble sin_x, cos_x;
  InQuadrant(reduced.q, s, c, &sin_x, &cos_x);
  return RoundsUniquely(sin_x,
                        kRelativeError * std::fabs(sin_x.hi) + reduction_error,
                        &out->sin) &&
         RoundsUniquely(cos_x,
                        kRelativeError * std::fabs(cos_x.hi) + reduction_error,
                        &out->cos);
}

}  // namespace sin_cos

// sin x and cos x, each correctly rounded, sharing one reduction.
inline SineCosine SinCos(double x) {
  SineCosine result;
  if (sin_cos::SinCosFast(x, &result)) return result;
  return sin_cos::SinCosExact(x);
}

inline double Sin(double x) { return SinCos(x).sin; }
inline double Cos(double x) { return SinCos(x).cos; }

}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_SIN_COS_HPP
