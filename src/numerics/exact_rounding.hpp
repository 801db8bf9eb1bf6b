// Rounding an exact (or exactly bounded) wide number to the nearest double,
// ties to even, subnormal and overflowing results included.
#ifndef VORQUEN_NUMERICS_EXACT_ROUNDING_HPP
#define VORQUEN_NUMERICS_EXACT_ROUNDING_HPP

#include <cstdint>

#include "numerics/ieee_double.hpp"
#include "numerics/wide_number.hpp"

namespace vorquen::numerics {

// The double from its sign, biased exponent field and fraction field.
inline double DoubleFromFields(bool negative, std::uint64_t magnitude_bits) {
  return FromBits(magnitude_bits | (negative ? kSignBit : 0));
}

// A finite double as (-1)^negative m 2^exponent, m an integer below 2^53
// in two limbs: the exact value the slow paths start from.
struct DoubleParts {
  bool negative;
  Wide<2> mantissa;
  int exponent;
};
inline DoubleParts Decompose(double x) {
  const std::uint64_t bits = BitsOf(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) |
                          (biased ? std::uint64_t{1} << 52 : 0);
  DoubleParts parts{(bits >> 63) != 0, {}, (biased ? biased : 1) - 1075};
  parts.mantissa.w[0] = static_cast<std::uint32_t>(m);
  parts.mantissa.w[1] = static_cast<std::uint32_t>(m >> 32);
  return parts;
}

// (-1)^negative a 2^exp2, rounded to nearest, ties to even.  With a = 0
// the result is a zero of that sign.
template <int N>
double RoundToDouble(const Wide<N>& a, int exp2, bool negative) {
  constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7FF} << 52;
  const int top = HighestBit(a);
  if (top < 0) return DoubleFromFields(negative, 0);
  const int binade = top + exp2;  // the value lies in [2^binade, 2^(binade+1))
  if (binade > 1023) return DoubleFromFields(negative, kInfinityBits);
  // Weight of the last bit kept: 53 bits for a normal result, the fixed
  // 2^-1074 in the subnormal range.
  const int last = binade >= -1022 ? binade - 52 : -1074;
  const int index = last - exp2;  // that bit's index in a
  const int count = top - index + 1;
  std::uint64_t m = count > 0 ? BitsAt(a, index, count) : 0;
  const bool round = Bit(a, index - 1);
  const bool sticky = AnyBitBelow(a, index - 1);
  if (round && (sticky || (m & 1))) ++m;
  if (last == -1074) return DoubleFromFields(negative, m);  // 2^52: 2^-1022
  int exponent = last + 52;  // of the leading bit
  if (m == (std::uint64_t{1} << 53)) {
    m >>= 1;
    ++exponent;
  }
  if (exponent > 1023) return DoubleFromFields(negative, kInfinityBits);
  return DoubleFromFields(negative, (std::uint64_t(exponent + 1023) << 52) |
                                        (m & ((std::uint64_t{1} << 52) - 1)));
}

}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_EXACT_ROUNDING_HPP
