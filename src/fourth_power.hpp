// x^4 as the power function gives it, mostly without calling it.
//
// The inverse series takes t^4 and D^4 from the power function.  Squaring
// twice rounds twice and can land an ulp or two away; the power function
// costs as much as a sine.  Here x^2 is formed exactly as a double-double
// (Dekker's product with Veltkamp's split, no fused multiply-add needed)
// and squared again to about 2^-100 relative: rounding that once gives x^4
// correctly rounded.  glibc's power function, accurate to 0.54 ulp, returns
// the same double unless x^4 lies within 0.04 ulp of a tie between two
// doubles; with glibc, in that band (0.45 ulp or more from the rounded
// result) the power function itself answers, so the result is pow(x, 4) to
// the bit.  Elsewhere (mingw-w64's power function is often an ulp or two
// off) the correctly rounded value stands.
#ifndef VORQUEN_FOURTH_POWER_HPP
#define VORQUEN_FOURTH_POWER_HPP

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vorquen {

// Error of the rounded product p = fl(a b): a b - p, exactly (Dekker).
inline double ProductError(double a, double b, double p) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ca = kSplitter * a, cb = kSplitter * b;
  const double a_hi = ca - (ca - a), a_lo = a - a_hi;
  const double b_hi = cb - (cb - b), b_lo = b - b_hi;
  return ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo;
}

#if defined(__GLIBC__)
// The unit in the last place of a positive normal v >= 2^-969.
inline double Ulp(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = (bits & 0x7ff0000000000000u) - (std::uint64_t{52} << 52);
  double ulp;
  std::memcpy(&ulp, &bits, sizeof ulp);
  return ulp;
}
#endif

// x^4 = (x2 + x2e)^2 = x2^2 + 2 x2 x2e + x2e^2, with x2^2 = p + pe exactly;
// x2e^2 is below 2^-104 of the result and dropped.  Outside 2^-900..2^900
// the error terms could overflow or underflow, and NaN, infinity and zero
// need no care: there the power function answers.
inline double FourthPower(double x) {
  const double x2 = x * x;
  const double p = x2 * x2;
  if (!(p < 0x1p900 && p > 0x1p-900)) return std::pow(x, 4);
  const double x2e = ProductError(x, x, x2);
  const double pe = ProductError(x2, x2, p);
  const double tail = pe + 2 * x2 * x2e;
  const double rounded = p + tail;
  // x^4 - rounded, to far better than an ulp: p - rounded is exact.
#if defined(__GLIBC__)
  const double off = (p - rounded) + tail;
  if (std::fabs(off) >= 0.45 * Ulp(rounded)) return std::pow(x, 4);
#endif
  return rounded;
}

}  // namespace vorquen

#endif  // VORQUEN_FOURTH_POWER_HPP
