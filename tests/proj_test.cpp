// Against an independent implementation: PROJ's transverse Mercator on the
// Krassovsky ellipsoid, with the zone's central meridian and prefixed false
// easting.  The deliberate constants of this library (the listed e^2, the
// truncated pi factors, the series order) make it differ from exact
// transverse Mercator by about a millimetre inside the zone.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "rules/zone_rules.hpp"
#include "vorquen.h"

namespace {

class ProjZone {
 public:
  explicit ProjZone(int zone) {
    const int n = zone - 30;
    const std::string def =
        "+proj=tmerc +ellps=krass +lon_0=" + std::to_string(6 * n - 3) +
        " +x_0=" + std::to_string(n * 1000000 + 500000) +
        " +y_0=0 +k_0=1 +units=m +no_defs +type=crs";
    ctx_ = proj_context_create();
    pj_ = proj_create_crs_to_crs(ctx_, "+proj=longlat +ellps=krass +type=crs",
                                 def.c_str(), nullptr);
  }
  ~ProjZone() {
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  ProjZone(const ProjZone&) = delete;
  ProjZone& operator=(const ProjZone&) = delete;
  bool ok() const { return pj_ != nullptr; }

  // (L, B) degrees -> (northing, easting) metres.
  void Forward(double L, double B, double* north, double* east) const {
    PJ_COORD c = proj_trans(pj_, PJ_FWD, proj_coord(L, B, 0, 0));
    *east = c.xy.x;
    *north = c.xy.y;
  }

 private:
  PJ_CONTEXT* ctx_;
  PJ* pj_;
};

struct Gap {
  double forward_m = 0;    // largest |x| or |y| difference, metres
  double inverse_deg = 0;  // largest |L| or |B| difference, degrees
};

// Grid over one zone: |dL| <= 3 deg, |B| <= 84 deg.
Gap MeasureZone(int zone) {
  ProjZone proj(zone);
  EXPECT_TRUE(proj.ok());
  Gap gap;
  const double L0 = 6.0 * (zone - 30) - 3;
  for (double dL = -3; dL <= 3; dL += 0.375) {
    for (double B = -84; B <= 84; B += 3.5) {
      const double L = L0 + dL;
      double px, py, x, y, Li, Bi;
      proj.Forward(L, B, &px, &py);
      vLBToXY(zone, L, B, &x, &y);
      gap.forward_m = std::fmax(
          gap.forward_m, std::fmax(std::fabs(x - px), std::fabs(y - py)));
      // Inverse of PROJ's exact plane point must come back to (L, B).
      vXYToLB(zone, px, py, &Li, &Bi);
      gap.inverse_deg = std::fmax(
          gap.inverse_deg, std::fmax(std::fabs(Li - L), std::fabs(Bi - B)));
    }
  }
  return gap;
}

class AgainstProj : public ::testing::TestWithParam<int> {};

TEST_P(AgainstProj, ForwardAndInverseWithinTheSeriesGap) {
  const Gap gap = MeasureZone(GetParam());
  std::printf("zone %d: forward %.3f mm, inverse %.3g deg\n", GetParam(),
              gap.forward_m * 1e3, gap.inverse_deg);
  // Measured over this grid: 1.53 mm and 9.6e-8 deg (the inverse gap is
  // almost all the truncated-pi radian factor, 1.1e-9 of the latitude).
  EXPECT_LT(gap.forward_m, 2e-3);
  EXPECT_LT(gap.inverse_deg, 1.1e-7);
}

INSTANTIATE_TEST_SUITE_P(Zones, AgainstProj,
                         ::testing::Values(1, 13, 29, 30, 31, 44, 50, 60));

// The zone rules against PROJ where the inverse series are at their worst:
// every inverse result the rules accept near the poles and at the zone
// edges is the input point, to within 2 cm on PROJ's own projection (the
// library's inverse angle factor alone is 1.3 cm at the pole); and every
// forward result within the limit is PROJ's point to within 2 mm.
TEST(ZoneRulesAgainstProj, AcceptedPointsAreGood) {
  const ProjZone proj(50);
  ASSERT_TRUE(proj.ok());
  const double pole = vorquen::rules::PoleNorthing();
  std::mt19937_64 random(90);
  std::uniform_real_distribution<double> depth(0, 1200000), unit(-1, 1);
  int accepted = 0, refused = 0;
  for (int i = 0; i < 200000; ++i) {
    // Half within 20 km of a pole, half spread over the last 1200 km.
    const double d = i % 2 ? depth(random) : depth(random) / 60;
    const double x = (i % 4 < 2 ? 1 : -1) * (pole - d);
    const double E = unit(random) * (i % 3 ? 500000 : 20000);
    const double y = 20500000 + E;
    std::int32_t zone;
    double L, B, px, py;
    if (vorquen::rules::Inverse(x, y, std::nullopt, {}, &zone, &L, &B) !=
        vorquen::rules::Refusal::kNone) {
      ++refused;
      continue;
    }
    ++accepted;
    proj.Forward(L, B, &px, &py);
    ASSERT_LT(std::hypot(px - x, py - y), 0.02) << x << " " << y;
  }
  std::printf("near the poles: %d accepted, %d refused\n", accepted, refused);
  EXPECT_GT(accepted, 20000);
  EXPECT_GT(refused, 20000);

  // Within the default limit 2 mm; at the widest limit the rules allow
  // (9 degrees, where the series start to fail fast) 1.2 cm as measured,
  // checked with a little room.
  vorquen::rules::Limits widest;
  widest.max_offset = vorquen::rules::kWidestMaxOffset;
  std::uniform_real_distribution<double> lat(-90, 90), lon(117 - 10, 117 + 10);
  for (const auto& [limits, bound] :
       {std::pair{vorquen::rules::Limits{}, 2e-3}, std::pair{widest, 1.3e-2}}) {
    int accepted = 0;
    for (int i = 0; i < 200000; ++i) {
      const double L = lon(random), B = lat(random);
      std::int32_t zone;
      double x, y, px, py;
      if (vorquen::rules::Forward(L, B, 50, limits, &zone, &x, &y) !=
          vorquen::rules::Refusal::kNone) {
        continue;
      }
      ++accepted;
      proj.Forward(L, B, &px, &py);
      ASSERT_LT(std::hypot(px - x, py - y), bound)
          << L << " " << B << " limit " << limits.max_offset;
    }
    EXPECT_GT(accepted, 50000);
  }
}

// The zones the inverse rules refuse for eastings without a prefix are
// exactly those where PROJ's copy of the EPSG dataset has no Gauss-Krueger
// system on the Krassovsky 1940 ellipsoid: no transverse Mercator system
// of that ellipsoid whose central meridian is the zone's.
TEST(ZoneRulesAgainstProj, ZonesWithoutSystemsAreEpsgs) {
  PJ_CONTEXT* ctx = proj_context_create();
  proj_log_level(ctx, PJ_LOG_NONE);
  bool has_system[61] = {};
  int systems = 0;
  PROJ_STRING_LIST codes =
      proj_get_codes_from_database(ctx, "EPSG", PJ_TYPE_PROJECTED_CRS, 0);
  ASSERT_NE(codes, nullptr);
  for (char** code = codes; *code; ++code) {
    PJ* crs = proj_create_from_database(ctx, "EPSG", *code, PJ_CATEGORY_CRS, 0,
                                        nullptr);
    if (!crs) continue;
    PJ* ellipsoid = proj_get_ellipsoid(ctx, crs);
    PJ* conversion = proj_crs_get_coordoperation(ctx, crs);
    const char* method = nullptr;
    if (ellipsoid && conversion &&
        std::string(proj_get_id_code(ellipsoid, 0)) == "7024" &&
        proj_coordoperation_get_method_info(ctx, conversion, nullptr, nullptr,
                                            &method) &&
        std::string(method) == "9807") {  // transverse Mercator
      const int i = proj_coordoperation_get_param_index(
          ctx, conversion, "Longitude of natural origin");
      double value = 0, factor = 0;
      proj_coordoperation_get_param(ctx, conversion, i, nullptr, nullptr,
                                    nullptr, &value, nullptr, &factor, nullptr,
                                    nullptr, nullptr, nullptr);
      // The zone whose central meridian 6n - 3 it is, if any.
      const double L0 = std::round(value * factor * 180 / M_PI * 1e6) / 1e6;
      const double n = (L0 + 3) / 6;
      if (n == std::floor(n)) {
        const int zone = ((static_cast<int>(n) + 29) % 60 + 60) % 60 + 1;
        has_system[zone] = true;
        ++systems;
      }
    }
    proj_destroy(conversion);
    proj_destroy(ellipsoid);
    proj_destroy(crs);
  }
  proj_string_list_destroy(codes);
  proj_context_destroy(ctx);
  EXPECT_GT(systems, 300);
  for (int zone = 1; zone <= 60; ++zone) {
    EXPECT_EQ(vorquen::rules::ZoneWithoutSystems(zone), !has_system[zone])
        << "zone " << zone;
  }
}

}  // namespace
