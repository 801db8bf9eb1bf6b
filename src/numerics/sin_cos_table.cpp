// The constants of the fast sine and cosine, generated at compile time:
// sin(i/1024) and cos(i/1024) as double-doubles, and pi/2 in four pieces
// from the generated bits of pi.
//
// The table entries are Taylor sums in double-double arithmetic,
//   sin a = sum_k (-1)^k a^(2k+1) / (2k+1)!,
//   cos a = sum_k (-1)^k a^2k / (2k)!,
// with a = i/1024 and a^2 exact; every term is formed from the last by one
// multiplication by a^2 and one division, each good to a few units of
// 2^-106, and the series is summed until its terms fall below 2^-120 of
// the first: good to 2^-100.  Each entry is kept as a 26-bit head and a
// double tail, within 2^-78 relative of the true value (the tests check
// every one against MPFR).
#include "numerics/exact_arithmetic.hpp"
#include "numerics/pi_bits.hpp"
#include "numerics/sin_cos.hpp"

namespace vorquen::numerics {
namespace sin_cos {
namespace {

// sum of (-1)^k a^(2k+first) / (2k+first)!, first = 1 (sine) or 0 (cosine).
constexpr DoubleDouble TaylorSum(double a, int first) {
  const double a2 = a * a;  // exact: a = i/1024
  DoubleDouble term = {first ? a : 1.0, 0.0};
  DoubleDouble sum = term;
  for (int n = first + 2; term.hi > 0x1p-120 * (first ? a : 1.0); n += 2) {
    term = DividedBy(Times(term, a2), double(n - 1) * n);
    const DoubleDouble signed_term =
        (n / 2) % 2 ? DoubleDouble{-term.hi, -term.lo} : term;
    sum = Plus(sum, signed_term);
  }
  return sum;
}

// A double-double as a 26-bit head (Veltkamp) and the rest rounded to one
// double: good to 2^-79 relative.
constexpr Split26 HeadAndTail(const DoubleDouble& v) {
  const double head = VeltkampSplit(v.hi).hi;
  return {head, (v.hi - head) + v.lo};
}

constexpr Tables GenerateTables() {
  Tables t{};
  for (int i = 0; i < kTableSize; ++i) {
    const double a = i / double(kTableSteps);
    const Split26 sin_a = HeadAndTail(i ? TaylorSum(a, 1) : DoubleDouble{0, 0});
    const Split26 cos_a = HeadAndTail(TaylorSum(a, 0));
    t.sin.head[i] = sin_a.head;
    t.sin.tail[i] = sin_a.tail;
    t.cos.head[i] = cos_a.head;
    t.cos.tail[i] = cos_a.tail;
  }
  return t;
}

}  // namespace

constexpr Tables kTables = GenerateTables();
constexpr double kHalfPi[3] = {HalfPiPiece(0, 32), HalfPiPiece(1, 32),
                               HalfPiPiece(2, 53)};

}  // namespace sin_cos
}  // namespace vorquen::numerics
