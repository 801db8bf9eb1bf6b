// The datum step against PROJ's own pipelines: the geocentric conversions
// on each ellipsoid, and the Helmert transformation in both conventions
// and both directions, on points spread over Pulkovo 1942's area, within
// 2 micrometres on the ground (PROJ's geocentric inverse is good to about
// one).  The pipelines are written out as projinfo prints EPSG:5044
// (GOST R 51794-2008), with the rotations of each convention.
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <random>
#include <string>

#include "datum.hpp"

namespace {

namespace datum = vorquen::datum;

class ProjPipeline {
 public:
  explicit ProjPipeline(const std::string& definition)
      : ctx_(proj_context_create()),
        pj_(proj_create(ctx_, definition.c_str())) {}
  ~ProjPipeline() {
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  ProjPipeline(const ProjPipeline&) = delete;
  ProjPipeline& operator=(const ProjPipeline&) = delete;
  bool ok() const { return pj_ != nullptr; }
  PJ_COORD Trans(PJ_DIRECTION direction, double a, double b, double c) const {
    return proj_trans(pj_, direction, proj_coord(a, b, c, 0));
  }

 private:
  PJ_CONTEXT* ctx_;
  PJ* pj_;
};

// Metres on the ground between two geodetic points (degrees) near each
// other, and their height difference.
double GroundDistance(const datum::Geodetic& p, const datum::Geodetic& q) {
  constexpr double kMetresPerDegree = 6378137 * M_PI / 180;
  const double north = (p.lat - q.lat) * kMetresPerDegree;
  const double east =
      (p.lon - q.lon) * kMetresPerDegree * std::cos(p.lat * M_PI / 180);
  return std::hypot(north, east);
}

// GOST R 51794-2008, WGS 84 to Pulkovo 1942 (EPSG:5044), in the coordinate
// frame convention as EPSG publishes it, and the same rotation as a
// position vector transformation (the signs reversed).
const datum::Helmert kGost = {
    23.57, -140.95, -79.8, 0,
    -0.35, -0.79,   -0.22, datum::Convention::kCoordinateFrame};
const char kGostPipeline[] =
    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
    "+step +proj=cart +ellps=WGS84 "
    "+step +inv +proj=helmert +x=23.57 +y=-140.95 +z=-79.8 +rx=0 +ry=-0.35 "
    "+rz=-0.79 +s=-0.22 +convention=CONVENTION "
    "+step +inv +proj=cart +ellps=krass "
    "+step +proj=unitconvert +xy_in=rad +xy_out=deg";

TEST(DatumAgainstProj, GeocentricConversionsOnBothEllipsoids) {
  const struct {
    const datum::Ellipsoid* ellipsoid;
    const char* name;
  } ellipsoids[] = {{&datum::kWgs84, "WGS84"}, {&datum::kKrassowsky, "krass"}};
  std::mt19937_64 random(5044);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90),
      height(-500, 9000);
  for (const auto& e : ellipsoids) {
    const ProjPipeline cart(
        std::string("+proj=pipeline +step +proj=unitconvert +xy_in=deg "
                    "+xy_out=rad +step +proj=cart +ellps=") +
        e.name);
    ASSERT_TRUE(cart.ok());
    double worst_xyz = 0, worst_ground = 0, worst_height = 0;
    for (int i = 0; i < 200000; ++i) {
      const datum::Geodetic g{lon(random), lat(random), height(random)};
      const datum::Geocentric c = datum::ToGeocentric(*e.ellipsoid, g);
      const PJ_COORD pc = cart.Trans(PJ_FWD, g.lon, g.lat, g.h);
      worst_xyz =
          std::fmax(worst_xyz, std::fmax(std::fabs(c.X - pc.xyz.x),
                                         std::fmax(std::fabs(c.Y - pc.xyz.y),
                                                   std::fabs(c.Z - pc.xyz.z))));
      const datum::Geodetic back = datum::ToGeodetic(*e.ellipsoid, c);
      const PJ_COORD pb = cart.Trans(PJ_INV, c.X, c.Y, c.Z);
      worst_ground =
          std::fmax(worst_ground,
                    GroundDistance(back, {pb.lpz.lam, pb.lpz.phi, pb.lpz.z}));
      worst_height = std::fmax(worst_height, std::fabs(back.h - pb.lpz.z));
    }
    EXPECT_LT(worst_xyz, 2e-6) << e.name;
    EXPECT_LT(worst_ground, 2e-6) << e.name;
    EXPECT_LT(worst_height, 2e-6) << e.name;
    std::printf("%s: geocentric %.2g m, geodetic %.2g m, height %.2g m\n",
                e.name, worst_xyz, worst_ground, worst_height);
  }
}

TEST(DatumAgainstProj, HelmertInBothConventionsAndDirections) {
  std::mt19937_64 random(28420);
  // Pulkovo 1942's area of use (EPSG:5044's bounding box).
  std::uniform_real_distribution<double> lon(19.57, 180), lat(39.87, 85.2),
      height(-100, 5000);
  for (const datum::Convention convention :
       {datum::Convention::kCoordinateFrame,
        datum::Convention::kPositionVector}) {
    std::string definition = kGostPipeline;
    const bool frame = convention == datum::Convention::kCoordinateFrame;
    definition.replace(definition.find("CONVENTION"), 10,
                       frame ? "coordinate_frame" : "position_vector");
    const ProjPipeline proj(definition);
    ASSERT_TRUE(proj.ok());
    datum::Helmert helmert = kGost;
    helmert.convention = convention;
    double worst_forward = 0, worst_reverse = 0;
    for (int i = 0; i < 200000; ++i) {
      // WGS 84 to Pulkovo 1942 is the reverse of EPSG:5044's Helmert
      // (defined from Pulkovo to WGS 84), as PROJ's pipeline has it.
      const datum::Geodetic wgs{lon(random), lat(random), height(random)};
      const datum::Geodetic pulkovo = datum::ToGeodetic(
          datum::kKrassowsky,
          datum::HelmertReverse(helmert,
                                datum::ToGeocentric(datum::kWgs84, wgs)));
      const PJ_COORD p = proj.Trans(PJ_FWD, wgs.lon, wgs.lat, wgs.h);
      worst_forward =
          std::fmax(worst_forward,
                    GroundDistance(pulkovo, {p.lpz.lam, p.lpz.phi, p.lpz.z}));
      const datum::Geodetic back = datum::ToGeodetic(
          datum::kWgs84,
          datum::HelmertForward(
              helmert, datum::ToGeocentric(datum::kKrassowsky, pulkovo)));
      const PJ_COORD q =
          proj.Trans(PJ_INV, pulkovo.lon, pulkovo.lat, pulkovo.h);
      worst_reverse = std::fmax(
          worst_reverse, GroundDistance(back, {q.lpz.lam, q.lpz.phi, q.lpz.z}));
    }
    EXPECT_LT(worst_forward, 2e-6) << frame;
    EXPECT_LT(worst_reverse, 2e-6) << frame;
    std::printf("%s: WGS 84 to Pulkovo %.2g m, back %.2g m\n",
                frame ? "coordinate frame" : "position vector", worst_forward,
                worst_reverse);
  }
}

}  // namespace
