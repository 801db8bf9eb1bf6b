// The library's own arctangent must be correctly rounded: checked against
// MPFR's atan2 on random points of every quadrant and every size (from
// subnormals to the largest doubles), along the axes and diagonals, next
// to the table points, on geocentric coordinates as the datum step forms
// them, and on the special values of C99's atan2.  The generated table is
// checked against MPFR too.
#include "numerics/arctangent.hpp"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "ulp.hpp"

namespace {

using vorquen::numerics::Atan2;

// atan2 at 256 bits, rounded once to the nearest double (subnormal results
// included): off only where the true value lies within 2^-250 of a
// rounding boundary.
double Reference(double y, double x) {
  mpfr_t a, b, r;
  mpfr_inits2(256, a, b, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, y, MPFR_RNDN);
  mpfr_set_d(b, x, MPFR_RNDN);
  mpfr_atan2(r, a, b, MPFR_RNDN);
  const double v = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clears(a, b, r, static_cast<mpfr_ptr>(nullptr));
  return v;
}

bool Same(double a, double b) {
  return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b));
}

// Returns false (after one failure message) on a mismatch.
bool Check(double y, double x) {
  const double got = Atan2(y, x), want = Reference(y, x);
  EXPECT_TRUE(Same(got, want)) << std::hexfloat << "atan2(" << y << ", " << x
                               << ") = " << got << ", MPFR " << want;
  return Same(got, want);
}

TEST(Arctangent, TableIsAtanOfItsPoints) {
  for (int i = 0; i <= vorquen::numerics::arctangent::kTableSteps; ++i) {
    mpfr_t exact, sum;
    mpfr_inits2(256, exact, sum, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_ui(exact, i, MPFR_RNDN);
    mpfr_div_ui(exact, exact, vorquen::numerics::arctangent::kTableSteps,
                MPFR_RNDN);
    mpfr_atan(exact, exact, MPFR_RNDN);
    const vorquen::numerics::DoubleDouble e =
        vorquen::numerics::arctangent::kTable.At(i);
    mpfr_set_d(sum, e.hi, MPFR_RNDN);
    mpfr_add_d(sum, sum, e.lo, MPFR_RNDN);
    mpfr_sub(sum, sum, exact, MPFR_RNDN);
    if (i > 0) mpfr_div(sum, sum, exact, MPFR_RNDN);
    EXPECT_LT(std::fabs(mpfr_get_d(sum, MPFR_RNDN)), 0x1p-102) << i;
    mpfr_clears(exact, sum, static_cast<mpfr_ptr>(nullptr));
  }
}

TEST(Arctangent, SpecialValuesAreC99s) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {
      0.0, -0.0, 1.0, -1.0, 0x1p-1074, -0x1p-1074, 0x1.fffffffffffffp1023,
      inf, -inf, nan};
  for (const double y : values)
    for (const double x : values) Check(y, x);
}

TEST(Arctangent, RandomPointsOfEveryQuadrantAndSize) {
  std::mt19937_64 random(24);
  std::uniform_int_distribution<std::uint64_t> any_bits;
  std::uniform_real_distribution<double> unit(-1, 1);
  int failures = 0;
  for (int i = 0; i < 600000 && failures < 10; ++i) {
    double y, x;
    if (i % 2) {
      // Any two finite doubles.
      y = FromBits(any_bits(random));
      x = FromBits(any_bits(random));
      if (!std::isfinite(y) || !std::isfinite(x)) continue;
    } else {
      // Points of one size, where the angle takes every value.
      y = unit(random);
      x = unit(random);
    }
    failures += !Check(y, x);
  }
  EXPECT_EQ(failures, 0);
}

TEST(Arctangent, AxesDiagonalsAndTablePoints) {
  int failures = 0;
  for (int i = 0; i <= 64; ++i) {
    // Ratios at, and a few ulps around, each table point and midpoint.
    for (const double ratio : {i / 64.0, (i + 0.5) / 64.0}) {
      double r = ratio;
      for (int k = 0; k < 8; ++k) r = std::nextafter(r, 0.0);
      for (int k = 0; k < 16; ++k, r = std::nextafter(r, 2.0)) {
        for (const double b : {1.0, 3.0, 0x1p-1020, 0x1p1000}) {
          failures += !Check(r * b, b) + !Check(b, -r * b) +
                      !Check(-r * b, -b) + !Check(-b, r * b);
        }
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

// The datum step's arguments: z and p of points on and above the earth,
// and Y, X of every longitude.
TEST(Arctangent, GeocentricCoordinates) {
  std::mt19937_64 random(4284);
  std::uniform_real_distribution<double> lat(-M_PI / 2, M_PI / 2),
      lon(-M_PI, M_PI), height(-1e4, 1e7);
  int failures = 0;
  for (int i = 0; i < 250000 && failures < 10; ++i) {
    const double r = 6378137 + height(random), phi = lat(random),
                 lambda = lon(random);
    const double p = r * std::cos(phi);
    failures += !Check(r * std::sin(phi), p);
    failures += !Check(p * std::sin(lambda), p * std::cos(lambda));
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
