// Fixed-width unsigned integers of N 32-bit limbs, least significant limb
// first, for the exact slow path of the sine and cosine, the exact fourth
// power and the generation of the bits of pi at compile time.  Plain
// 32 x 32 -> 64-bit products, so every compiler and every target (32-bit
// x86 included, which has no 128-bit integers) computes the same bits.
//
// Symbols: N limbs; a fixed-point number with F fractional limbs has the
// value sum_i w[i] 2^(32 (i - F)).
#ifndef VORQUEN_NUMERICS_WIDE_NUMBER_HPP
#define VORQUEN_NUMERICS_WIDE_NUMBER_HPP

#include <cstdint>

namespace vorquen::numerics {

template <int N>
struct Wide {
  std::uint32_t w[N] = {};
};

template <int N>
constexpr bool IsZero(const Wide<N>& a) {
  for (int i = 0; i < N; ++i)
    if (a.w[i]) return false;
  return true;
}

template <int N>
constexpr bool Less(const Wide<N>& a, const Wide<N>& b) {
  for (int i = N - 1; i >= 0; --i)
    if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
  return false;
}

// a += b (mod 2^(32 N)).
template <int N>
constexpr void Add(Wide<N>& a, const Wide<N>& b) {
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const std::uint64_t t = std::uint64_t{a.w[i]} + b.w[i] + carry;
    a.w[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
}

// a -= b, for a >= b.
template <int N>
constexpr void Subtract(Wide<N>& a, const Wide<N>& b) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < N; ++i) {
    const std::uint64_t t = std::uint64_t{a.w[i]} - b.w[i] - borrow;
    a.w[i] = static_cast<std::uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
}

// a *= m (mod 2^(32 N)).
template <int N>
constexpr void MultiplySmall(Wide<N>& a, std::uint32_t m) {
  std::uint64_t carry = 0;
  for (int i = 0; i < N; ++i) {
    const std::uint64_t t = std::uint64_t{a.w[i]} * m + carry;
    a.w[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
}

// a = floor(a / d), d > 0.
template <int N>
constexpr void DivideSmall(Wide<N>& a, std::uint32_t d) {
  std::uint64_t remainder = 0;
  for (int i = N - 1; i >= 0; --i) {
    const std::uint64_t t = (remainder << 32) | a.w[i];
    a.w[i] = static_cast<std::uint32_t>(t / d);
    remainder = t % d;
  }
}

// a *= 2 (mod 2^(32 N)).
template <int N>
constexpr void Double(Wide<N>& a) {
  for (int i = N - 1; i > 0; --i) a.w[i] = (a.w[i] << 1) | (a.w[i - 1] >> 31);
  a.w[0] <<= 1;
}

// The full product of a (N limbs) and b (M limbs), N + M limbs.
template <int N, int M>
constexpr Wide<N + M> Multiply(const Wide<N>& a, const Wide<M>& b) {
  Wide<N + M> r;
  for (int i = 0; i < N; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < M; ++j) {
      // At most (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1: no overflow.
      const std::uint64_t t =
          std::uint64_t{a.w[i]} * b.w[j] + r.w[i + j] + carry;
      r.w[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    r.w[i + M] = static_cast<std::uint32_t>(carry);
  }
  return r;
}

// The product of two fixed-point numbers with F fractional limbs, in the
// same format, truncated: the result is at most N 2^(-32 F) below the
// exact product (and wraps if the product has more than N - F integer
// limbs, which the callers rule out).
template <int F, int N>
constexpr Wide<N> MultiplyFixed(const Wide<N>& a, const Wide<N>& b) {
  const Wide<2 * N> full = Multiply(a, b);
  Wide<N> r;
  for (int i = 0; i < N; ++i) r.w[i] = full.w[i + F];
  return r;
}

// Index of the highest set bit (0 for bit 0 of limb 0), -1 for zero.
template <int N>
constexpr int HighestBit(const Wide<N>& a) {
  for (int i = N - 1; i >= 0; --i) {
    for (int b = 31; b >= 0; --b)
      if ((a.w[i] >> b) & 1) return 32 * i + b;
  }
  return -1;
}

// Bit `index` of a; bits outside the number are zero.
template <int N>
constexpr bool Bit(const Wide<N>& a, int index) {
  return index >= 0 && index < 32 * N &&
         ((a.w[index / 32] >> (index % 32)) & 1);
}

// Whether any bit below `index` is set.
template <int N>
constexpr bool AnyBitBelow(const Wide<N>& a, int index) {
  for (int i = 0; i < N && 32 * i < index; ++i) {
    const int bits = index - 32 * i;
    const std::uint32_t mask =
        bits >= 32 ? 0xFFFFFFFFu : ((std::uint32_t{1} << bits) - 1);
    if (a.w[i] & mask) return true;
  }
  return false;
}

// The bits [index, index + count) as an integer, count <= 64.
template <int N>
constexpr std::uint64_t BitsAt(const Wide<N>& a, int index, int count) {
  std::uint64_t v = 0;
  for (int k = count - 1; k >= 0; --k) v = (v << 1) | Bit(a, index + k);
  return v;
}

}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_WIDE_NUMBER_HPP
