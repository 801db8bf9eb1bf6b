// x^4, correctly rounded (round to nearest, ties to even), without the
// platform's power function.
//
// The inverse series takes t^4 and D^4 from the power function; the
// correctly rounded value is the one every platform can agree on.  Fast
// path: x^2 = x2 + x2e exactly (Dekker's product), then
//   x^4 = x2^2 + 2 x2 x2e + x2e^2,  x2^2 = p + pe exactly,
// and rounded = fl(p + tail) with tail = fl(pe + 2 x2 x2e); what is left
// out (x2e^2 and the rounding of tail) is below 2^-100 of x^4.  rounded is
// the correctly rounded x^4 unless p + tail lies within that much of a
// midpoint between two doubles; off, the distance of p + tail from
// rounded, tells: below 0.4375 ulp the answer stands.  Otherwise (about
// one call in eight), and outside 2^-900..2^900 where the error terms
// could underflow or overflow, x^4 = m^4 2^(4e) is formed exactly in
// integers and rounded once.  Exact ties happen (x = 9999 2^k has a
// 54-bit fourth power) and go to the even neighbour.
#ifndef VORQUEN_NUMERICS_FOURTH_POWER_HPP
#define VORQUEN_NUMERICS_FOURTH_POWER_HPP

#include <cmath>
#include <cstdint>

#include "numerics/exact_arithmetic.hpp"
#include "numerics/exact_rounding.hpp"
#include "numerics/ieee_double.hpp"
#include "numerics/wide_number.hpp"

namespace vorquen::numerics {

// The unit in the last place of a positive normal v >= 2^-969.
inline double Ulp(double v) {
  return FromBits((BitsOf(v) & 0x7ff0000000000000u) -
                  (std::uint64_t{52} << 52));
}

// x^4 from the exact integer m^4, for any x.
inline double FourthPowerExact(double x) {
  if (x != x) return x * x;  // NaN
  if (std::isinf(x)) return x * x;
  const DoubleParts parts = Decompose(x);
  const Wide<4> m2 = Multiply(parts.mantissa, parts.mantissa);
  return RoundToDouble(Multiply(m2, m2), 4 * parts.exponent, false);
}

inline double FourthPower(double x) {
  const double x2 = x * x;
  const double p = x2 * x2;
  if (!(p < 0x1p900 && p > 0x1p-900)) return FourthPowerExact(x);
  const double x2e = TwoProduct(x, x).lo;
  const double pe = TwoProduct(x2, x2).lo;
  const double tail = pe + 2 * x2 * x2e;
  const double rounded = p + tail;
  // (p + tail) - rounded: p - rounded is exact (Sterbenz).
  const double off = (p - rounded) + tail;
  if (std::fabs(off) < 0.4375 * Ulp(rounded)) return rounded;
  return FourthPowerExact(x);
}

}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_FOURTH_POWER_HPP
