// The zone rules that the tool and every binding apply on top of the
// library: hostile points refused for the right reason, accepted points
// converted to exactly the library's bits, and the inverse's shortcut
// equal to the full map-back check wherever it is taken.
#include "rules/zone_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "rules/refusal_messages.hpp"
#include "ulp.hpp"
#include "vorquen.h"

namespace {

using vorquen::rules::Limits;
using vorquen::rules::Refusal;
namespace rules = vorquen::rules;

constexpr rules::OptionNames kNames{"--max-offset", "--easting-without-prefix",
                                    "--zone"};

Limits WithMaxOffset(double degrees) {
  Limits limits;
  limits.max_offset = degrees;
  return limits;
}
Limits WithoutPrefix() {
  Limits limits;
  limits.easting_without_prefix = true;
  return limits;
}

struct Case {
  bool forward;
  double a, b;  // L, B or x, y
  std::optional<std::int32_t> zone;
  Limits limits;
  Refusal expected;
  const char* message;  // a part of the refusal's message
};

TEST(ZoneRules, HostilePointsAreRefusedForTheirReason) {
  const double pole = rules::PoleNorthing();
  const Case cases[] = {
      // Gauss-Krueger numbering of the zones (their 20 is our 50).
      {true,
       118,
       40,
       20,
       {},
       Refusal::kFarFromZone,
       "longitude 118 lies 179\u00b0 from the central meridian of zone 20 "
       "(63\u00b0 W), beyond the limit of 4.5\u00b0 (--max-offset); 118\u00b0 "
       "E is in zone 50, which Pulkovo 1942 and Beijing 1954 call zone 20"},
      {true, -179, 10, 30, {}, Refusal::kFarFromZone, "lies 176\u00b0"},
      // The zone's reach: 4.5 degrees, and never past the easting's million.
      {true,
       121.6,
       0,
       50,
       {},
       Refusal::kFarFromZone,
       "121.6\u00b0 E is in zone 51"},
      {true,
       121.5,
       0,
       50,
       {},
       Refusal::kEastingLeavesZone,
       "more than 500000 m"},
      {true, 121.6, 0, 50, WithMaxOffset(6), Refusal::kEastingLeavesZone, ""},
      {true, 121.4, 0, 50, {}, Refusal::kNone, ""},
      {true, 112.5, 60, 50, {}, Refusal::kNone, ""},
      {true, 112.4, 60, 50, {}, Refusal::kFarFromZone, "4.6\u00b0"},
      // A hair beyond the limit: the digits that show it beyond.
      {true,
       121.5000001,
       40,
       50,
       {},
       Refusal::kFarFromZone,
       "lies 4.500000099999994\u00b0 from"},
      {true, 119.5, 40, std::nullopt, WithMaxOffset(2), Refusal::kFarFromZone,
       "beyond the limit of 2\u00b0"},
      {true, 118, 90.5, 50, {}, Refusal::kLatitude, "latitude 90.5"},
      {true, NAN, 40, std::nullopt, {}, Refusal::kNotFinite, "not a number"},
      // The antimeridian, from either side, in a given zone.
      {true, -179, 10, 60, {}, Refusal::kNone, ""},
      {true, 181, 10, 60, {}, Refusal::kNone, ""},
      {true, 179, 10, 1, {}, Refusal::kNone, ""},
      // Eastings without the prefix or of another zone.
      {false,
       4430086.414,
       585396.049,
       50,
       {},
       Refusal::kEastingOfOtherZone,
       "names zone 30 in its millions, not the given zone 50; an easting "
       "stored without the zone prefix needs --easting-without-prefix"},
      {false, 4430086.414, 585396.049, 50, WithoutPrefix(), Refusal::kNone, ""},
      {false, 4430086.414, 20585396.049, 50, WithoutPrefix(),
       Refusal::kEastingOfOtherZone, "read without a zone prefix"},
      // Eastings without the prefix name no zone: a given zone where no
      // Pulkovo 1942 or Beijing 1954 system lies (3..31) is their count's
      // number, refused both ways as in the forward direction.
      {false, 6182360.56, 413220, 7, WithoutPrefix(),
       Refusal::kZoneWithoutSystems,
       "easting 413220 read without a zone prefix in the given zone 7, where "
       "no Pulkovo 1942 or Beijing 1954 system lies (EPSG defines none in "
       "zones 3 to 31, 168\u00b0 W to 6\u00b0 E): zone 7 of Pulkovo 1942 and "
       "Beijing 1954 is zone 37 here; for a point of zone 7 itself, give the "
       "easting with the zone prefix, -22586780, without "
       "--easting-without-prefix"},
      {true,
       37.6,
       55.75,
       7,
       {},
       Refusal::kFarFromZone,
       "37.6\u00b0 E is in zone 37, which Pulkovo 1942 and Beijing 1954 call "
       "zone 7"},
      {false,
       6182360.56,
       7413220,
       7,
       {},
       Refusal::kEastingOfOtherZone,
       "zone 7 of Pulkovo 1942 and Beijing 1954 is zone 37 here"},
      {false, 6182360.56, 413220, 37, WithoutPrefix(), Refusal::kNone, ""},
      // Zone 7 itself: its eastings with their prefix.
      {false, 6182360.56, -22586780, 7, {}, Refusal::kNone, ""},
      {false, 6182360.56, -22586780, std::nullopt, {}, Refusal::kNone, ""},
      // Both ends of the zones without systems, and their neighbours.
      {false, 6e6, 413220, 2, WithoutPrefix(), Refusal::kNone, ""},
      {false, 6e6, 413220, 3, WithoutPrefix(), Refusal::kZoneWithoutSystems,
       "zone 3 of Pulkovo 1942 and Beijing 1954 is zone 33 here"},
      {false, 6e6, 413220, 30, WithoutPrefix(), Refusal::kZoneWithoutSystems,
       "zone 30 of Pulkovo 1942 and Beijing 1954 is zone 60 here; for a point "
       "of zone 30 itself, give the easting with the zone prefix, 413220,"},
      {false, 6e6, 413220, 31, WithoutPrefix(), Refusal::kZoneWithoutSystems,
       "zone 31 of Pulkovo 1942 and Beijing 1954 is zone 1 here"},
      {false, 6e6, 413220, 32, WithoutPrefix(), Refusal::kNone, ""},
      {false, 6e6, 413220, 1, WithoutPrefix(), Refusal::kNone, ""},
      // Pulkovo 1942's zones past 180 degrees are 31 and 32 in its count.
      {true,
       -177,
       65,
       31,
       {},
       Refusal::kFarFromZone,
       "177\u00b0 W is in zone 1, which Pulkovo 1942 and Beijing 1954 call "
       "zone 31"},
      {true,
       -171,
       65,
       32,
       {},
       Refusal::kFarFromZone,
       "171\u00b0 W is in zone 2, which Pulkovo 1942 and Beijing 1954 call "
       "zone 32"},
      {false, NAN, 413220, 7, WithoutPrefix(), Refusal::kNotFinite,
       "not a number"},
      {false,
       4e6,
       99e6,
       50,
       {},
       Refusal::kEastingOfOtherZone,
       "names no zone from 1 to 60"},
      {false,
       4e6,
       99e6,
       std::nullopt,
       {},
       Refusal::kNoEastingZone,
       "has no zone from 1 to 60"},
      {false,
       4e6,
       21500000,
       50,
       {},
       Refusal::kEastingOfOtherZone,
       "names zone 51 in its millions, not the given zone 50"},
      // Near the poles the inverse series diverge.
      {false,
       10002137.4,
       20500100,
       std::nullopt,
       {},
       Refusal::kNoMapBack,
       "diverge"},
      {false,
       pole - 10000,
       20585000,
       std::nullopt,
       {},
       Refusal::kNoMapBack,
       "diverge"},
      {false,
       std::nextafter(pole, 2 * pole),
       20500000,
       std::nullopt,
       {},
       Refusal::kBeyondThePole,
       "lies beyond the pole"},
      // A point of the zone's million but farther than the limit.
      {false,
       6654189.1,
       20500000 + 499999,
       std::nullopt,
       {},
       Refusal::kFarFromZone,
       "beyond the limit of 4.5\u00b0"},
      {false,
       6654189.1,
       20500000 + 200000,
       std::nullopt,
       {},
       Refusal::kNone,
       ""},
      {false,
       0,
       INFINITY,
       std::nullopt,
       {},
       Refusal::kNotFinite,
       "not a number"},
  };
  for (const Case& c : cases) {
    const std::string where = std::string(c.forward ? "fwd " : "inv ") +
                              std::to_string(c.a) + " " + std::to_string(c.b) +
                              " zone " + std::to_string(c.zone.value_or(0));
    std::int32_t zone = -1;
    double r1 = 0, r2 = 0;
    const Refusal got =
        c.forward ? rules::Forward(c.a, c.b, c.zone, c.limits, &zone, &r1, &r2)
                  : rules::Inverse(c.a, c.b, c.zone, c.limits, &zone, &r1, &r2);
    EXPECT_EQ(got, c.expected) << where;
    const std::string message =
        c.forward ? rules::ExplainForward(c.a, c.b, c.zone, c.limits, kNames)
                  : rules::ExplainInverse(c.a, c.b, c.zone, c.limits, kNames);
    if (c.expected == Refusal::kNone) {
      EXPECT_EQ(message, "") << where;
      EXPECT_TRUE(std::isfinite(r1) && std::isfinite(r2)) << where;
    } else {
      EXPECT_EQ(zone, -1) << where << ": a refused point gives no zone";
      EXPECT_NE(message.find(c.message), std::string::npos)
          << where << ": " << message;
    }
  }
}

// Accepted points are the library's own results, bit for bit, with the
// longitude taken near the zone (a whole turn exactly), an inverse
// longitude brought into [-180, 180) (a whole turn exactly) and a
// prefix-less easting read as the zone's prefix added to it.
TEST(ZoneRules, AcceptedPointsAreTheLibrarysBits) {
  std::mt19937_64 random(14);
  std::uniform_real_distribution<double> offset(-4.5, 4.5), lat(-90, 90);
  std::uniform_int_distribution<std::int32_t> zones(1, 60);
  int accepted = 0;
  for (int i = 0; i < 200000; ++i) {
    const std::int32_t zone = zones(random);
    const double L0 = 6.0 * (zone - 30) - 3;
    // On a grid of 2^-36 degrees, so that L + 720 is exact.
    const double L =
        std::ldexp(std::round(std::ldexp(L0 + offset(random), 36)), -36);
    const double B = lat(random);
    for (const double turn : {0.0, 360.0, -360.0, 720.0}) {
      std::int32_t z;
      double x, y, ex, ey;
      if (rules::Forward(L + turn, B, zone, {}, &z, &x, &y) != Refusal::kNone)
        continue;
      ++accepted;
      vLBToXY(zone, L, B, &ex, &ey);
      ASSERT_EQ(Bits(x), Bits(ex)) << L << " " << B << " " << turn;
      ASSERT_EQ(Bits(y), Bits(ey)) << L << " " << B << " " << turn;
      if (turn != 0) continue;
      double iL, iB, eL, eB;
      if (rules::Inverse(x, y, std::nullopt, {}, &z, &iL, &iB) !=
          Refusal::kNone) {
        continue;
      }
      vXYToLB(zone, x, y, &eL, &eB);
      ASSERT_EQ(z, zone);
      ASSERT_TRUE(iL >= -180 && iL < 180) << iL;
      ASSERT_EQ(iL, eL >= 180 ? eL - 360 : eL < -180 ? eL + 360 : eL);
      ASSERT_EQ(Bits(iB), Bits(rules::OntoThePole(eB))) << x << " " << y;
      const double E = y - rules::ZonePrefix(zone);
      const Refusal unprefixed =
          rules::Inverse(x, E, zone, WithoutPrefix(), &z, &iL, &iB);
      if (rules::ZoneWithoutSystems(zone)) {
        ASSERT_EQ(unprefixed, Refusal::kZoneWithoutSystems);
        continue;
      }
      ASSERT_EQ(unprefixed, Refusal::kNone);
      vXYToLB(zone, x, rules::ZonePrefix(zone) + E, &eL, &eB);
      ASSERT_EQ(Bits(iL), Bits(rules::WrapLongitude(eL))) << x << " " << E;
    }
  }
  // Most of the zone converts; only what leaves the easting's million is
  // refused.
  EXPECT_GT(accepted, 190000);
}

// What the inverse accepts, the forward accepts back in the same zone: at
// the zone's edges (eastings a hair inside the million, whose results may
// convert forward to just outside it), at the longitude limit and across
// 180 degrees, at every latitude.
TEST(ZoneRules, InverseResultsAreForwardPoints) {
  const double pole = rules::PoleNorthing();
  long accepted = 0, refused_at_edge = 0;
  for (const std::int32_t zone : {1, 30, 50, 60}) {
    for (double x = -pole; x <= pole; x += pole / 2000) {
      for (const double E : {-500000.0, -499999.99, -499999.95, -499999.9,
                             -300000.0, 0.0, 299999.99, 499999.9, 499999.95,
                             499999.99, std::nextafter(500000.0, 0.0)}) {
        const double y = (rules::ZonePrefix(zone) + E) + 500000;
        std::int32_t z, fz;
        double L, B, fx, fy;
        const Refusal r = rules::Inverse(x, y, zone, {}, &z, &L, &B);
        if (r == Refusal::kEastingLeavesZone) ++refused_at_edge;
        if (r != Refusal::kNone) continue;
        ++accepted;
        ASSERT_TRUE(L >= -180 && L < 180) << L;
        ASSERT_EQ(rules::Forward(L, B, zone, {}, &fz, &fx, &fy), Refusal::kNone)
            << "zone " << zone << " x " << x << " E " << E;
      }
    }
  }
  EXPECT_GT(accepted, 20000);
  EXPECT_GT(refused_at_edge, 0);
  const std::string message =
      rules::ExplainInverse(0, 21000000, 51, {}, kNames);
  EXPECT_NE(message.find("converts forward to an easting more than 500000 m "
                         "from the central meridian of zone 51"),
            std::string::npos)
      << message;
}

// Every point inside the zone's own 3 degrees converts both ways (the
// rules refuse nothing that the zone is for), the poles and the points
// within a centimetre of them included, where the inverse angle factor
// puts the latitude a hair past 90 (and the rules back onto the pole).
TEST(ZoneRules, TheZoneItselfIsNeverRefused) {
  std::vector<double> latitudes = {-90, -89.9999999, 89.9999999, 90};
  for (double B = -89.9999; B <= 89.9999; B += 0.0625) latitudes.push_back(B);
  for (const double B : latitudes) {
    for (double dL = -3; dL <= 3; dL += 0.25) {
      std::int32_t z;
      double x = 0, y = 0, L, lat;
      ASSERT_EQ(rules::Forward(117 + dL, B, 50, {}, &z, &x, &y), Refusal::kNone)
          << dL << " " << B;
      ASSERT_EQ(rules::Inverse(x, y, 50, {}, &z, &L, &lat), Refusal::kNone)
          << dL << " " << B;
    }
  }
}

// The shortcut (KnownToMapBack) skips the forward conversion of the
// result; wherever it is taken, the full check must agree.  Dense grids
// along each band's edges, across the whole zone and near both poles.
TEST(ZoneRules, TheShortcutEqualsTheFullCheck) {
  const double pole = rules::PoleNorthing();
  auto check = [](double x, double E, long* taken) {
    if (!rules::KnownToMapBack(x, E)) return;
    ++*taken;
    for (const std::int32_t zone : {1, 50, 60}) {
      const double y = (rules::ZonePrefix(zone) + E) + 500000;
      double L, B;
      vXYToLB(zone, x, y, &L, &B);
      ASSERT_TRUE(rules::MapBackOf(zone, x, y, L, B).close)
          << "zone " << zone << " x " << x << " E " << E;
    }
  };
  long taken = 0;
  for (double edge = 0; edge <= pole; edge += rules::kBandHeight) {
    for (double dx = -2000; dx <= 2000; dx += 250) {
      const double x = edge + dx;
      if (x < 0 || x > pole) continue;
      for (double E = 0; E <= 500000; E += 100) {
        check(x, E, &taken);
        check(-x, -E, &taken);
      }
    }
  }
  for (double x = pole - 600000; x <= pole; x += 500) {
    for (double E = 0; E <= 500000; E += 500) check(x, E, &taken);
  }
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> any_x(-pole, pole),
      any_E(-500000, 500000);
  for (int i = 0; i < 300000; ++i) check(any_x(random), any_E(random), &taken);
  EXPECT_GT(taken, 1000000);
}

}  // namespace

namespace vorquen::rules {
namespace {

// The messages' numbers without the floating-point std::to_chars (as the
// WebAssembly build writes them) are std::to_chars's text: random doubles
// of every magnitude, both forms, the edges of the digit counts.
TEST(Messages, NumbersWithoutToCharsAreToCharsText) {
  std::mt19937_64 random(26);
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                0.1,
                                1e-5,
                                1e-7,
                                1e21,
                                1.5e21,
                                5e-324,
                                1.7976931348623157e308,
                                123456789012345678.0,
                                0.30000000000000004};
  std::uniform_int_distribution<int> exponent(-320, 308);
  std::uniform_real_distribution<double> mantissa(1, 10);
  for (int i = 0; i < 100000; ++i) {
    values.push_back((i % 2 ? -1 : 1) * mantissa(random) *
                     std::pow(10.0, exponent(random)));
  }
  for (const double v : values) {
    for (const bool fixed : {true, false}) {
      if (fixed && std::fabs(v) >= 1e36) continue;  // e[40] holds 36 digits
      ASSERT_EQ(message::ShortestByRoundTrip(v, fixed),
                message::Shortest(v, fixed))
          << std::hexfloat << v << (fixed ? " fixed" : " scientific");
    }
  }
}

// NaN is "nan" in every message, whatever its sign bit (glibc's printf
// and std::to_chars would write "-nan" for a negative one).
TEST(Messages, NanIsNanWhateverItsSign) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const OptionNames names{"--max-offset", "--easting-without-prefix", "--zone"};
  const struct {
    std::string text, want;
  } cases[] = {
      {message::Number(nan), "nan"},
      {message::Number(-nan), "nan"},
      {message::Number(std::copysign(nan, -1.0)), "nan"},
      {ExplainForward(-nan, 40, std::nullopt, {}, names),
       "longitude nan is not a number"},
      {ExplainForward(118, -nan, 50, {}, names),
       "latitude nan is not a number"},
      {ExplainInverse(-nan, 20585396, std::nullopt, {}, names),
       "northing nan is not a number"},
      {ExplainInverse(4430086, -nan, 50, {}, names),
       "easting nan is not a number"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, c.want);
}

}  // namespace
}  // namespace vorquen::rules
