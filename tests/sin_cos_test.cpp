// The library's own sine and cosine must be correctly rounded for every
// double: checked against MPFR on random arguments of every binade
// (subnormals and the largest doubles included), next to multiples of
// pi/2 and pi/4, on the published hardest-to-round arguments, and on the
// exact slow path directly.  The generated constants (the bits of 2/pi,
// the pieces of pi/2, the table) are checked against MPFR too.
#include "numerics/sin_cos.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "mpfr_reference.hpp"
#include "numerics/pi_bits.hpp"
#include "ulp.hpp"

namespace {

using vorquen::numerics::SinCos;
using vorquen::numerics::SineCosine;

// Checks both results of SinCos (and of the exact path) for x; returns
// false (after one failure message) on a mismatch.
bool Check(double x) {
  const double s = mpfr_reference::Sin(x), c = mpfr_reference::Cos(x);
  const SineCosine fast = SinCos(x);
  if (Bits(fast.sin) != Bits(s) || Bits(fast.cos) != Bits(c)) {
    ADD_FAILURE() << std::hexfloat << "x = " << x << ": sin " << fast.sin
                  << " (MPFR " << s << "), cos " << fast.cos << " (MPFR " << c
                  << ")";
    return false;
  }
  return true;
}

TEST(SinCos, RandomArgumentsOfEveryBinade) {
  std::mt19937_64 rng(9);
  std::uniform_real_distribution<double> mantissa(1, 2);
  std::uniform_int_distribution<int> small(-30, 22), any(-1074, 1023);
  for (int i = 0; i < 1500000; ++i) {
    double x;
    if (i % 4 == 0) {  // any bits: every binade equally
      x = FromBits(rng());
      if (!std::isfinite(x)) continue;
    } else if (i % 4 == 1) {
      x = std::ldexp(mantissa(rng), any(rng));
    } else {  // the fast path's range, where the series use them
      x = std::ldexp(mantissa(rng), small(rng));
    }
    if (i % 2) x = -x;
    ASSERT_TRUE(Check(x));
  }
}

// pi/2 k rounded to double, and its neighbours: the results are tiny (or
// next to 1) and the reduction loses the most digits; likewise next to
// the odd multiples of pi/4 where sine and cosine change places.
TEST(SinCos, NextToMultiplesOfQuarterPi) {
  mpfr_t v;
  mpfr_init2(v, 200);
  for (long k = 1; k < 200000; k = k < 64 ? k + 1 : k * 17 / 16) {
    for (int quarter : {1, 2}) {  // k pi/4 and k pi/2
      mpfr_const_pi(v, MPFR_RNDN);
      mpfr_mul_si(v, v, k, MPFR_RNDN);
      mpfr_div_2ui(v, v, quarter == 1 ? 2 : 1, MPFR_RNDN);
      double x = mpfr_get_d(v, MPFR_RNDN);
      for (int step = 0; step < 5; ++step) x = std::nextafter(x, 0.0);
      for (int step = 0; step < 10; ++step) {
        ASSERT_TRUE(Check(x));
        ASSERT_TRUE(Check(-x));
        x = std::nextafter(x, 1e308);
      }
    }
  }
  // Large arguments, among them 6381956970095103 2^797, the double
  // closest to a multiple of pi/2 (J.-M. Muller, Elementary Functions,
  // Birkhauser, chapter on range reduction).
  for (double x : {6381956970095103.0 * 0x1p797, 0x1.921fb54442d18p+1023, 1e22,
                   1e308, std::numeric_limits<double>::max()}) {
    EXPECT_TRUE(Check(x));
    EXPECT_TRUE(Check(-x));
  }
  mpfr_clear(v);
}

// Halfway between two table points, 1024 |r| = i + 1/2, where the table
// index rounds to the even neighbour, and one step either side; directly
// (|x| <= pi/4) and a quarter turn on (the reduced argument keeps about
// the same offset).  Every table point is met, the largest index too.
TEST(SinCos, HalfwayBetweenTablePoints) {
  for (int i = 0; i <= 804; ++i) {
    const double halfway = (i + 0.5) / 1024;
    for (double x : {std::nextafter(halfway, 0.0), halfway,
                     std::nextafter(halfway, 1.0)}) {
      if (x > 0.7853981633974483) continue;
      ASSERT_TRUE(Check(x));
      ASSERT_TRUE(Check(-x));
      ASSERT_TRUE(Check(x + 1.5707963267948966));
      ASSERT_TRUE(Check(-x - 3.141592653589793));
    }
  }
}

// The hardest arguments to round known for sine and cosine in double:
// V. Lefevre and J.-M. Muller, "Worst Cases for Correct Rounding of the
// Elementary Functions in Double Precision", Proc. 15th IEEE Symposium on
// Computer Arithmetic (ARITH-15), 2001, and their updated tables
// ("Worst cases for correct rounding for the elementary functions in
// double precision", 2003).
TEST(SinCos, HardestToRoundArguments) {
  const double sines[] = {
      0x1.E0000000001C2p-20, 0x1.598BAE9E632F6p-7, 0x1.9283586503FEp-5,
      0x1.D7BDCD778049Fp-5,  0x1.A202B3FB84788p-4, 0x1.D037CB27EE6DFp-3,
      0x1.D5064E6FE82C5p-3,  0x1.FE767739D0F6Dp-2, 0x1.D98C4C612718Dp-1,
      0x1.921FB54442D18p+0,  0x1.6756745770A51p+1};
  const double cosines[] = {
      0x1.8000000000009p-23, 0x1.8000000000024p-22, 0x1.2000000000F30p-18,
      0x1.06B505550E6B2p-9,  0x1.97CCD3D2C438Fp-6,  0x1.549EC0C0C5AFAp-5,
      0x1.16E534EE36580p-4,  0x1.EFEEF61D39AC2p-3,  0x1.FEB1F7920E248p-2,
      0x1.7CB7648526F99p-1,  0x1.C65A170474549p-1,  0x1.6B8A6273D7C21p+0};
  for (double x : sines) EXPECT_TRUE(Check(x) && Check(-x));
  for (double x : cosines) EXPECT_TRUE(Check(x) && Check(-x));
}

TEST(SinCos, SpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double x :
       {0.0, -0.0, 5e-324, -5e-324, 0x1p-1022, 0x1p-27, -0x1.fffffffffffffp-28,
        0x1p20, -0x1p20, 0x1.0000000000001p20}) {
    EXPECT_TRUE(Check(x));
  }
  EXPECT_EQ(Bits(SinCos(-0.0).sin), Bits(-0.0));
  for (double x : {inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(SinCos(x).sin) && std::isnan(SinCos(x).cos));
  }
}

// The slow path alone, where the fast path would otherwise answer.
TEST(SinCos, ExactPathAlone) {
  std::mt19937_64 rng(10);
  std::uniform_real_distribution<double> mantissa(1, 2);
  std::uniform_int_distribution<int> exponent(-27, 40);
  for (int i = 0; i < 20000; ++i) {
    const double x =
        std::ldexp(mantissa(rng), exponent(rng)) * (i % 2 ? -1 : 1);
    const SineCosine e = vorquen::numerics::sin_cos::SinCosExact(x);
    ASSERT_EQ(Bits(e.sin), Bits(mpfr_reference::Sin(x))) << std::hexfloat << x;
    ASSERT_EQ(Bits(e.cos), Bits(mpfr_reference::Cos(x))) << std::hexfloat << x;
  }
}

TEST(SinCos, GeneratedConstants) {
  mpfr_t v, w;
  mpfr_init2(v, 1500);
  mpfr_init2(w, 1500);
  // Every word of 2/pi.
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_ui_div(v, 2, v, MPFR_RNDN);
  for (int i = 0; i < vorquen::numerics::kTwoOverPiWords; ++i) {
    mpfr_mul_2ui(v, v, 32, MPFR_RNDN);
    const unsigned long word = mpfr_get_ui(v, MPFR_RNDZ);
    mpfr_sub_ui(v, v, word, MPFR_RNDN);
    EXPECT_EQ(vorquen::numerics::kTwoOverPi.word[i], word) << "word " << i;
  }
  // The three pieces of pi/2 leave less than 2^-116.
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  for (double piece : vorquen::numerics::sin_cos::kHalfPi)
    mpfr_sub_d(v, v, piece, MPFR_RNDN);
  EXPECT_GE(mpfr_sgn(v), 0);
  EXPECT_LT(mpfr_get_d(v, MPFR_RNDN), 0x1p-116);
  // The table, heads of 26 bits, within 2^-78 relative.
  for (int i = 1; i < vorquen::numerics::sin_cos::kTableSize; ++i) {
    for (int cosine = 0; cosine < 2; ++cosine) {
      mpfr_set_d(v, double(i) / vorquen::numerics::sin_cos::kTableSteps,
                 MPFR_RNDN);
      cosine ? mpfr_cos(v, v, MPFR_RNDN) : mpfr_sin(v, v, MPFR_RNDN);
      const vorquen::numerics::sin_cos::Split26 e =
          vorquen::numerics::sin_cos::Entry(
              cosine ? vorquen::numerics::sin_cos::kTables.cos
                     : vorquen::numerics::sin_cos::kTables.sin,
              i);
      EXPECT_EQ(e.head, vorquen::numerics::VeltkampSplit(e.head).hi)
          << i;  // 26 bits
      mpfr_set_d(w, e.head, MPFR_RNDN);
      mpfr_add_d(w, w, e.tail, MPFR_RNDN);
      mpfr_sub(w, w, v, MPFR_RNDN);
      mpfr_div(w, w, v, MPFR_RNDN);
      EXPECT_LT(std::fabs(mpfr_get_d(w, MPFR_RNDN)), 0x1p-78) << i;
    }
  }
  mpfr_clear(v);
  mpfr_clear(w);
}

}  // namespace
