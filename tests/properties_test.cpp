// Properties the conversions must hold exactly, whatever the series'
// accuracy: zone convention, equator, central meridian, mirror symmetry,
// poles, non-finite input and every 32-bit zone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "projection/central_meridian_series.hpp"
#include "vorquen.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Central meridian and easting on it, computed in 64-bit integers so that
// the expectation does not share the library's arithmetic.
double CentralMeridian(std::int32_t zone) {
  return static_cast<double>(6 * (std::int64_t{zone} - 30) - 3);
}
double CentralEasting(std::int32_t zone) {
  return static_cast<double>((std::int64_t{zone} - 30) * 1000000 + 500000);
}

struct XY {
  double x, y;
};
XY Forward(std::int32_t zone, double L, double B) {
  XY r;
  vLBToXY(zone, L, B, &r.x, &r.y);
  return r;
}
struct LB {
  double L, B;
};
LB Inverse(std::int32_t zone, double x, double y) {
  LB r;
  vXYToLB(zone, x, y, &r.L, &r.B);
  return r;
}

const std::vector<std::int32_t> kZones = {
    1,
    29,
    30,
    31,
    50,
    60,
    0,
    -1,
    61,
    1000,
    std::numeric_limits<std::int32_t>::max(),
    std::numeric_limits<std::int32_t>::min(),
    std::numeric_limits<std::int32_t>::min() + 29,
    std::numeric_limits<std::int32_t>::min() + 30};
const std::vector<double> kLatitudes = {0.5, 1e-300, 10, 40,
                                        45,  55.75,  84, 89.9};
const std::vector<double> kOffsets = {1e-12, 0.25, 1, 2.5, 3, 7, 45};

TEST(ZoneConvention, CentralMeridianEastingIsPrefixPlusFalseEasting) {
  // Zone 31: 3 deg E, 1500000; 30: -3 deg, 500000; 29: -9 deg, -500000 ...
  EXPECT_EQ(Forward(31, 3, 0).y, 1500000);
  EXPECT_EQ(Forward(30, -3, 0).y, 500000);
  EXPECT_EQ(Forward(29, -9, 0).y, -500000);
  for (std::int32_t zone : kZones) {
    for (double B : kLatitudes) {
      const XY p = Forward(zone, CentralMeridian(zone), B);
      EXPECT_EQ(p.y, CentralEasting(zone)) << "zone " << zone << " B " << B;
      // The northing on the central meridian is the meridian arc, the same
      // for every zone.
      EXPECT_EQ(p.x, Forward(31, 3, B).x) << "zone " << zone << " B " << B;
    }
  }
}

TEST(ZoneConvention, ZoneOriginInvertsToCentralMeridianOnTheEquator) {
  for (std::int32_t zone : kZones) {
    const LB g = Inverse(zone, 0, CentralEasting(zone));
    EXPECT_EQ(g.B, 0) << "zone " << zone;
    EXPECT_EQ(g.L, CentralMeridian(zone)) << "zone " << zone;
  }
}

TEST(ZoneConvention, LongitudeIsNeverWrapped) {
  // Zone 60 has its central meridian at 177 deg: -179 is 356 deg west of
  // it, not 4 deg east, so the answer is far from the 4-deg point.
  const XY far = Forward(60, -179, 10);
  const XY near = Forward(60, 181, 10);
  EXPECT_GT(std::fabs(far.y - near.y), 1e6);
  // and relative to the zone only: the same offset in another zone gives
  // the same northing.
  EXPECT_EQ(far.x, Forward(31, 3 - 356, 10).x);
}

TEST(Forward, EquatorHasZeroNorthing) {
  for (std::int32_t zone : kZones) {
    for (double dL : kOffsets) {
      EXPECT_EQ(Forward(zone, CentralMeridian(zone) + dL, 0).x, 0);
      EXPECT_EQ(Forward(zone, CentralMeridian(zone) - dL, 0).x, 0);
    }
  }
}

TEST(Forward, MirrorSymmetryIsExact) {
  for (double B : kLatitudes) {
    for (double dL : kOffsets) {
      double x, y, xs, ys, xw, yw;
      vorquen::projection::CoreLBToXY(dL, B, &x, &y);
      vorquen::projection::CoreLBToXY(dL, -B, &xs, &ys);
      vorquen::projection::CoreLBToXY(-dL, B, &xw, &yw);
      EXPECT_EQ(xs, -x) << dL << " " << B;
      EXPECT_EQ(ys, y) << dL << " " << B;
      EXPECT_EQ(xw, x) << dL << " " << B;
      EXPECT_EQ(yw, -y) << dL << " " << B;
      // Through the export: southern latitude negates the northing and
      // leaves the prefixed easting alone.
      const XY n = Forward(50, 117 + dL, B), s = Forward(50, 117 + dL, -B);
      EXPECT_EQ(s.x, -n.x);
      EXPECT_EQ(s.y, n.y);
    }
  }
}

TEST(Forward, PoleStaysFinite) {
  // cos(90 * kDegToRad) is a tiny negative number, not zero: no special case,
  // the northing is the quarter meridian (10002137.5 m on Krassovsky).
  for (double dL : {0.0, 1.0, 3.0}) {
    const XY p = Forward(50, 117 + dL, 90);
    EXPECT_NEAR(p.x, 10002137.5, 0.01) << dL;
    // cos b is -2e-10 there, so the easting is off the meridian by less
    // than 0.1 mm.
    EXPECT_NEAR(p.y, 20500000, 1e-4) << dL;
    EXPECT_EQ(Forward(50, 117 + dL, -90).x, -p.x);
  }
}

TEST(Inverse, MirrorSymmetryIsExact) {
  // Relative eastings that survive the prefix arithmetic exactly.
  for (double E : {0.25, 1000.0, 123456.75, 250000.5, 334000.0}) {
    for (double x : {1.0, 1e5, 4429634.25, 9.3e6}) {
      const LB g = Inverse(50, x, 20500000 + E);
      const LB s = Inverse(50, -x, 20500000 + E);
      const LB w = Inverse(50, x, 20500000 - E);
      EXPECT_EQ(s.B, -g.B) << x << " " << E;
      EXPECT_EQ(s.L, g.L) << x << " " << E;
      EXPECT_EQ(w.B, g.B) << x << " " << E;
      // The longitude difference is mirrored exactly before 117 is added
      // back; after that addition the two sides round separately.
      EXPECT_NEAR(w.L - 117, -(g.L - 117), 2 * std::ldexp(1.0, -46)) << x;
    }
  }
}

// The northing whose footpoint latitude is the double nearest pi/2.  Found
// by its behaviour: the only answer the library gives with B exactly 90 and
// L exactly 0 in a zone whose central meridian is 117 deg.
double PoleNorthing() {
  // The quarter meridian is near (pi/2)/F0 = 10002137.4975 m; scan the
  // doubles of a micrometre around it.
  double x = 10002137.49754108;
  for (int i = 0; i < 1000; ++i) x = std::nextafter(x, -kInf);
  for (int i = 0; i < 2000; ++i, x = std::nextafter(x, kInf)) {
    const LB g = Inverse(50, x, 20500000);
    if (g.B == 90 && g.L == 0) return x;
  }
  return kNaN;
}

TEST(Inverse, PoleGuardGivesThePoleWithLongitudeZero) {
  const double xp = PoleNorthing();
  ASSERT_FALSE(std::isnan(xp)) << "no northing hits the pole guard";
  for (std::int32_t zone : kZones) {
    for (double y : {0.0, 20500000.0, 1e9, kNaN}) {
      const LB n = Inverse(zone, xp, y), s = Inverse(zone, -xp, y);
      EXPECT_EQ(n.B, 90) << zone << " " << y;
      EXPECT_EQ(n.L, 0) << zone << " " << y;
      EXPECT_EQ(s.B, -90) << zone << " " << y;
      EXPECT_EQ(s.L, 0) << zone << " " << y;
    }
  }
  // A millimetre short of the pole the series runs: B is near, not at, 90
  // and the longitude is the central meridian's.
  const LB near = Inverse(50, xp - 1e-3, 20500000);
  EXPECT_NE(near.B, 90);
  EXPECT_NEAR(near.B, 90, 1e-6);
  EXPECT_EQ(near.L, 117);
}

TEST(NonFinite, ForwardPropagates) {
  const struct {
    double L, B;
  } cases[] = {
      // clang-format off
      {kNaN,  40},
      {118,   kNaN},
      {kInf,  40},
      {-kInf, 40},
      {118,   kInf},
      {118,   -kInf},
      {kNaN,  kNaN},
      // clang-format on
  };
  for (const auto& c : cases) {
    const XY p = Forward(50, c.L, c.B);
    EXPECT_FALSE(std::isfinite(p.y)) << c.L << " " << c.B;
    if (!std::isinf(c.L)) {
      EXPECT_TRUE(std::isnan(p.x)) << c.L << " " << c.B;
    }
  }
}

TEST(NonFinite, InverseNeverTurnsMissingDataIntoAPole) {
  const struct {
    double x, y;
  } cases[] = {
      // clang-format off
      {kNaN,  20500000},
      {kInf,  20500000},
      {-kInf, 20500000},
      {kNaN,  kNaN},
      {4e6,   kNaN},
      {4e6,   kInf},
      {-4e6,  -kInf},
      // clang-format on
  };
  for (std::int32_t zone : kZones) {
    for (const auto& c : cases) {
      const LB g = Inverse(zone, c.x, c.y);
      EXPECT_TRUE(std::isnan(g.L)) << zone << " " << c.x << " " << c.y;
      EXPECT_TRUE(std::isnan(g.B)) << zone << " " << c.x << " " << c.y;
    }
  }
}

// The truncated-pi factors alone return latitude 84 as 84 + 9.6e-8; the
// series adds up to 1.4e-8 at the zone edge (measured 1.10e-7 in all).
TEST(RoundTrip, ForwardThenInverseWithinAboutTenMillionthsOfADegree) {
  for (std::int32_t zone : {1, 30, 31, 50, 60}) {
    const double L0 = CentralMeridian(zone);
    for (double dL = -3; dL <= 3; dL += 0.25) {
      for (double B = -84; B <= 84; B += 2) {
        const XY p = Forward(zone, L0 + dL, B);
        const LB g = Inverse(zone, p.x, p.y);
        EXPECT_NEAR(g.L, L0 + dL, 1.15e-7) << zone << " " << dL << " " << B;
        EXPECT_NEAR(g.B, B, 1.15e-7) << zone << " " << dL << " " << B;
      }
    }
  }
}

TEST(Constants, AngleFactorsAreNotReciprocal) {
  // The truncated pi values make a forward-inverse pair return latitude
  // scaled by kDegToRad * kRadToDeg = 1 + 1.14e-9, visible on the central
  // meridian where the series adds nothing else.
  const XY p = Forward(31, 3, 80);
  const LB g = Inverse(31, p.x, p.y);
  EXPECT_NE(g.B, 80);
  EXPECT_NEAR(g.B - 80, 80 * 1.14e-9, 2e-8);
}

}  // namespace
