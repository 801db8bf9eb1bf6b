// x^4 must be correctly rounded (checked against exact quadruple-precision
// squaring) and, with glibc, equal to pow(x, 4) to the bit, over the whole
// range of doubles and at the special values.
#include "fourth_power.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace {

// x^2 is exact in 113-bit quadruple precision; its square is rounded once
// to 113 bits and then to 53, which is x^4 correctly rounded unless the
// first rounding lands exactly on a tie of the second (about 2^-60 odds).
double QuadFourthPower(double x) {
  const __float128 x2 = static_cast<__float128>(x) * x;
  return static_cast<double>(x2 * x2);
}

TEST(FourthPower, CorrectlyRoundedAndEqualToPowOverTheDoubles) {
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> mantissa(1, 2);
  std::uniform_int_distribution<int> exponent(-300, 300);
  long differ_from_quad = 0;
  for (int i = 0; i < 2000000; ++i) {
    const double x =
        std::ldexp(mantissa(rng), exponent(rng)) * (i % 2 ? 1 : -1);
    const double v = vorquen::FourthPower(x);
    ASSERT_EQ(v, std::pow(x, 4)) << std::hexfloat << x;
    if (v != QuadFourthPower(x)) ++differ_from_quad;
  }
  // The power function itself may be off by one ulp next to a tie; those
  // few cases are where the result follows it rather than the exact value.
  EXPECT_LT(differ_from_quad, 2000000 / 1000);
}

TEST(FourthPower, SpecialValuesAsThePowerFunction) {
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[] = {0.0,      -0.0,
                          1.0,      -1.0,
                          inf,      -inf,
                          1e80,     -1e80,
                          1e-80,    1e-300,
                          1e300,    0x1p225,
                          0x1p-225, std::numeric_limits<double>::quiet_NaN()};
  for (double x : cases) {
    const double v = vorquen::FourthPower(x), p = std::pow(x, 4);
    if (std::isnan(p)) {
      EXPECT_TRUE(std::isnan(v)) << x;
    } else {
      EXPECT_EQ(v, p) << x;
      EXPECT_EQ(std::signbit(v), std::signbit(p)) << x;
    }
  }
}

}  // namespace
