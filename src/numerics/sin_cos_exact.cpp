// The exact slow path of the sine and cosine: Payne-Hanek reduction with
// the generated bits of 2/pi, Taylor series in fixed point with 224
// fractional bits, exact rounding to the nearest double.
//
// Reduction.  |x| = m 2^e with m < 2^53 an integer.  Then
//   |x| 2/pi = m 2^e sum_j G_j 2^(-32 (j + 1))     (G_j the words of 2/pi)
// and words j < w0 = floor((e - 2) / 32) contribute multiples of 4, which
// change neither sine nor cosine: only words w0 .. w0 + kWords - 1 are
// multiplied.  The product P has F = 32 (w0 + kWords) - e fractional bits,
// at least 351 for every double; its two lowest integer bits are the
// quadrant q, its first 224 fractional bits the fraction f.  Rounded to
// the nearest quadrant, |f| <= 1/2 and r = f pi/2, |r| <= pi/4.  The words
// left out below change f by less than 2^(53 - F) <= 2^-298.
//
// Accuracy.  r is good to about 2^-220 absolute; no double lies closer to
// a multiple of pi/2 than about 2^-62 (and |x| >= 2^-27 here), so r keeps
// over 155 correct bits, and the series below lose a few units of
// 2^-224.  The hardest doubles to round need about 120 bits; exact ties
// cannot occur (sin x and cos x are transcendental for x != 0), so
// rounding the truncated sum is correct.
//
// Symbols: m, e as above; q quadrant; f fraction; r reduced argument;
// r2 = r^2; S, C the sums for sin r and cos r.
#include <cmath>
#include <cstdint>

#include "numerics/exact_rounding.hpp"
#include "numerics/pi_bits.hpp"
#include "numerics/sin_cos.hpp"
#include "numerics/wide_number.hpp"

namespace vorquen::numerics {
namespace sin_cos {
namespace {

constexpr int kFraction = 7;  // fractional limbs: 224 bits
using Fixed = Wide<kFraction + 1>;
constexpr int kWords = 12;  // words of 2/pi multiplied

constexpr Fixed kHalfPiFixed = HalfPiFixed<kFraction>();

Fixed One() {
  Fixed one;
  one.w[kFraction] = 1;
  return one;
}

// sin r (first = 1) or cos r (first = 0) for 0 <= r <= pi/4, by the
// alternating Taylor series: its partial sums stay positive and its terms
// fall, so unsigned arithmetic suffices.
Fixed Taylor(const Fixed& r, const Fixed& r2, int first) {
  Fixed term = first ? r : One();
  Fixed sum = term;
  for (std::uint32_t n = first + 2; !IsZero(term); n += 2) {
    term = MultiplyFixed<kFraction>(term, r2);
    DivideSmall(term, (n - 1) * n);
    if ((n / 2) % 2) {
      Subtract(sum, term);
    } else {
      Add(sum, term);
    }
  }
  return sum;
}

}  // namespace

SineCosine SinCosExact(double x) {
  if (std::isnan(x) || std::isinf(x)) return {x - x, x - x};
  if (std::fabs(x) < kTiny) return {x, 1.0};

  const DoubleParts parts = Decompose(x);
  const bool negative = parts.negative;
  const int e = parts.exponent;

  // P = m G, G the words w0 .. w0 + kWords - 1 of 2/pi (least significant
  // limb first).
  const int w0 = e >= 2 ? (e - 2) / 32 : 0;
  Wide<kWords> g;
  for (int j = 0; j < kWords; ++j)
    g.w[kWords - 1 - j] = kTwoOverPi.word[w0 + j];
  const Wide<kWords + 2> p = Multiply(parts.mantissa, g);
  const int point = 32 * (w0 + kWords) - e;  // fractional bits of P

  int q = static_cast<int>(BitsAt(p, point, 2));
  Fixed f;
  for (int k = 0; k < 32 * kFraction; ++k) {
    const int index = point - 32 * kFraction + k;
    if (Bit(p, index)) f.w[k / 32] |= std::uint32_t{1} << (k % 32);
  }
  // To the nearest quadrant: f >= 1/2 becomes f - 1 < 0, kept as its
  // magnitude 1 - f with the sign apart.
  const bool r_negative = Bit(p, point - 1);
  if (r_negative) {
    Fixed one_minus = One();
    Subtract(one_minus, f);
    f = one_minus;
    q = (q + 1) & 3;
  }
  const Fixed r = MultiplyFixed<kFraction>(f, kHalfPiFixed);
  const Fixed r2 = MultiplyFixed<kFraction>(r, r);
  const Fixed S = Taylor(r, r2, 1), C = Taylor(r, r2, 0);

  // sin and cos of |x| from the quadrant: (S, C), (C, -S), (-S, -C),
  // (-C, S), with S negated when r is; then sin is odd, cos even.
  const bool sin_from_s = q % 2 == 0;
  const bool s_sign = r_negative;
  const bool sin_negative =
      (sin_from_s ? (s_sign != (q == 2)) : q == 3) != negative;
  const bool cos_negative = sin_from_s ? q == 2 : ((q == 1) != s_sign);
  const int scale = -32 * kFraction;
  return {RoundToDouble(sin_from_s ? S : C, scale, sin_negative),
          RoundToDouble(sin_from_s ? C : S, scale, cos_negative)};
}

}  // namespace sin_cos
}  // namespace vorquen::numerics
