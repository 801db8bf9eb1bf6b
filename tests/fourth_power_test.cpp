// x^4 must be correctly rounded (ties to even) over the whole range of
// doubles, against MPFR's exact power: random binades, exact ties,
// subnormal and overflowing results, special values.
#include "numerics/fourth_power.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "mpfr_reference.hpp"
#include "ulp.hpp"

namespace {

TEST(FourthPower, CorrectlyRoundedOverTheDoubles) {
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> mantissa(1, 2);
  std::uniform_int_distribution<int> exponent(-330, 300);
  for (int i = 0; i < 1000000; ++i) {
    const double x =
        std::ldexp(mantissa(rng), exponent(rng)) * (i % 2 ? 1 : -1);
    ASSERT_EQ(Bits(vorquen::numerics::FourthPower(x)),
              Bits(mpfr_reference::FourthPower(x)))
        << std::hexfloat << x;
  }
}

TEST(FourthPower, TiesSubnormalsOverflowAndSpecialValues) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> cases = {0.0,
                               -0.0,
                               1.0,
                               -1.0,
                               inf,
                               -inf,
                               1e80,
                               -1e80,
                               1e-80,
                               1e-300,
                               1e300,
                               0x1p225,
                               0x1p-225,
                               5e-324,
                               0x1p-269,
                               0x1p-268,
                               0x1.8p-270,
                               0x1p256,
                               0x1.fffffffffffffp255,
                               std::numeric_limits<double>::quiet_NaN()};
  // Odd m with 2^13.25 < m < 2^13.5 has a 54-bit fourth power: an exact
  // tie between two doubles, which must go to the even one.
  for (std::uint64_t m = 9745; m <= 11585; m += 2) {
    for (int k : {-40, 0, 17}) cases.push_back(std::ldexp(double(m), k));
  }
  for (double x : cases) {
    const double v = vorquen::numerics::FourthPower(x),
                 expected = mpfr_reference::FourthPower(x);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(v)) << x;
    } else {
      EXPECT_EQ(Bits(v), Bits(expected)) << std::hexfloat << x;
    }
  }
}

}  // namespace
