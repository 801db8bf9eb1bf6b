// The bits of pi, generated at compile time by exact integer arithmetic:
// the binary expansion of 2/pi for the exact argument reduction of huge
// angles (Payne and Hanek), and pi/2 as a fixed-point number and as the
// sum of four doubles for the fast reduction.  Nothing here is typed in:
// every constant follows from Machin's formula,
//   pi = 16 arctan(1/5) - 4 arctan(1/239),
//   arctan(1/n) = sum_k (-1)^k / ((2k + 1) n^(2k + 1)),
// summed in fixed point with kPiFraction fractional limbs.
#ifndef VORQUEN_NUMERICS_PI_BITS_HPP
#define VORQUEN_NUMERICS_PI_BITS_HPP

#include <cstdint>

#include "numerics/wide_number.hpp"

namespace vorquen::numerics {

// Fractional limbs of the fixed-point pi: 1440 bits.  Each of the ~400
// truncated divisions of the series loses less than one unit of the last
// limb, so pi is good to about 2^-1430, more than the 2^-1376 that the
// bits of 2/pi below need.
constexpr int kPiFraction = 45;
using PiNumber = Wide<kPiFraction + 1>;

// arctan(1/n) in fixed point, by its alternating series.
constexpr PiNumber ArctanOfReciprocal(std::uint32_t n) {
  PiNumber power;  // 1 / n^(2k+1)
  power.w[kPiFraction] = 1;
  DivideSmall(power, n);
  PiNumber plus, minus;
  for (std::uint32_t k = 0; !IsZero(power); ++k) {
    PiNumber term = power;
    DivideSmall(term, 2 * k + 1);
    Add(k % 2 ? minus : plus, term);
    DivideSmall(power, n * n);
  }
  Subtract(plus, minus);
  return plus;
}

constexpr PiNumber Pi() {
  PiNumber a = ArctanOfReciprocal(5), b = ArctanOfReciprocal(239);
  MultiplySmall(a, 16);
  MultiplySmall(b, 4);
  Subtract(a, b);
  return a;
}

inline constexpr PiNumber kPi = Pi();

// 2/pi in words of 32 bits: word i holds the bits of weight
// 2^-(32 i + 1) .. 2^-(32 i + 32), most significant bit first.  The
// reduction of the largest double (2^1024) by the Payne-Hanek method
// needs the bits down to 2^-1344.
constexpr int kTwoOverPiWords = 43;
struct TwoOverPiBits {
  std::uint32_t word[kTwoOverPiWords] = {};
};

// Binary long division of 2 by pi: each step doubles the remainder and
// subtracts pi when it fits, giving the next bit of the quotient.
constexpr TwoOverPiBits GenerateTwoOverPi() {
  const PiNumber& pi = kPi;
  PiNumber remainder;
  remainder.w[kPiFraction] = 2;
  TwoOverPiBits bits;
  for (int i = 0; i < 32 * kTwoOverPiWords; ++i) {
    Double(remainder);
    const bool one = !Less(remainder, pi);
    if (one) Subtract(remainder, pi);
    bits.word[i / 32] = (bits.word[i / 32] << 1) | (one ? 1u : 0u);
  }
  return bits;
}

inline constexpr TwoOverPiBits kTwoOverPi = GenerateTwoOverPi();

// pi/2 in fixed point with F fractional limbs (truncated).
template <int F>
constexpr Wide<F + 1> HalfPiFixed() {
  PiNumber pi = kPi;
  DivideSmall(pi, 2);
  Wide<F + 1> r;
  for (int i = 0; i <= F; ++i) r.w[i] = pi.w[kPiFraction - F + i];
  return r;
}

// The `bits` (at most 53) bits of pi/2 of weight 2^-from .. 2^-(from +
// bits - 1), as a double: exact.
constexpr double HalfPiBits(int from, int bits) {
  PiNumber half_pi = kPi;
  DivideSmall(half_pi, 2);
  // Bit index of weight 2^0 is 32 kPiFraction.
  double v = 0;
  for (int k = 0; k < bits; ++k) {
    const int index = 32 * kPiFraction - from - k;
    v = 2 * v + ((half_pi.w[index / 32] >> (index % 32)) & 1);
  }
  for (int k = 0; k < from + bits - 1; ++k) v /= 2;
  return v;
}

// The bits of pi/2 from weight 2^-(32 i) down (i = 0: from 2^0).
constexpr double HalfPiPiece(int i, int bits) {
  return HalfPiBits(32 * i, bits);
}

}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_PI_BITS_HPP
