// The datum step against PROJ's own pipelines: the geocentric conversions
// on each ellipsoid, and the Helmert transformation in both conventions
// and both directions, on points spread over Pulkovo 1942's area, within
// 2 micrometres on the ground (PROJ's geocentric inverse is good to about
// one).  The pipelines are written out as projinfo prints EPSG:5044
// (GOST R 51794-2008), with the rotations of each convention.
#include <gtest/gtest.h>
#include <proj.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

#include "datum/datum_step.hpp"
#include "datum/operations.hpp"
#include "rules/datum_choice.hpp"

namespace {

namespace datum = vorquen::datum;

// Owns one PROJ context and the transformation created in it, both released by the destructor, so
// a test that stops early at an ASSERT still frees them.
class ProjPipeline {
 public:
  // A definition PROJ cannot parse leaves pj_ null instead of throwing, so callers check ok()
  // before the first Trans.
  explicit ProjPipeline(const std::string& definition)
      : ctx_(proj_context_create()),
        pj_(proj_create(ctx_, definition.c_str())) {}
  ~ProjPipeline() {
    // The transformation was created in ctx_, so it is destroyed first, while its context still
    // exists.
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  // A copy would hold the same two raw pointers and destroy them a second time.
  ProjPipeline(const ProjPipeline&) = delete;
  ProjPipeline& operator=(const ProjPipeline&) = delete;
  bool ok() const { return pj_ != nullptr; }
  // PJ_INV runs the pipeline's steps backwards, so a, b and c are then in the units the pipeline
  // puts out: metres go into the cart pipeline's inverse and degrees come back. The fourth
  // coordinate, time, is 0 because these transformations do not depend on it.
  PJ_COORD Trans(PJ_DIRECTION direction, double a, double b, double c) const {
    return proj_trans(pj_, direction, proj_coord(a, b, c, 0));
  }

 private:
  // Members are initialized in the order declared here, and pj_ is created from ctx_, so ctx_ must
  // stay first.
  PJ_CONTEXT* ctx_;
  PJ* pj_;
};

// Metres on the ground between two geodetic points (degrees) near each
// other, and their height difference.
double GroundDistance(const datum::Geodetic& p, const datum::Geodetic& q) {
  // About 111319.5 m per degree on a sphere of WGS 84's equatorial radius, close enough for
  // differences this small. The tests' bound of 2e-6 m is then about 1.8e-11 degrees of latitude.
  constexpr double kMetresPerDegree = 6378137 * M_PI / 180;
  const double north = (p.lat - q.lat) * kMetresPerDegree;
  // A degree of longitude shrinks with the cosine of the latitude, to half its length at 60
  // degrees. The difference is not wrapped, so 180 and -180 would count as 360 degrees apart.
  const double east =
      (p.lon - q.lon) * kMetresPerDegree * std::cos(p.lat * M_PI / 180);
  // The heights of p and q play no part in the result, so a test that cares about height compares
  // it separately.
  return std::hypot(north, east);
}

// GOST R 51794-2008, WGS 84 to Pulkovo 1942 (EPSG:5044), in the coordinate
// frame convention as EPSG publishes it, and the same rotation as a
// position vector transformation (the signs reversed).
const datum::Helmert kGost = {
    23.57, -140.95, -79.8, 0,
    -0.35, -0.79,   -0.22, datum::Convention::kCoordinateFrame};
// The word CONVENTION is a placeholder that must be replaced before PROJ sees the string. The
// Helmert step is inverted because its parameters lead from Pulkovo 1942 to WGS 84 while the
// pipeline runs the other way. Its numbers repeat kGost's, so a change to one must be made in
// both.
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
  } ellipsoids[] = {
      // clang-format off
      {&datum::kWgs84,      "WGS84"},
      {&datum::kKrassovsky, "krass"},
      // clang-format on
  };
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
          datum::kKrassovsky,
          datum::HelmertReverse(helmert,
                                datum::ToGeocentric(datum::kWgs84, wgs)));
      const PJ_COORD p = proj.Trans(PJ_FWD, wgs.lon, wgs.lat, wgs.h);
      worst_forward =
          std::fmax(worst_forward,
                    GroundDistance(pulkovo, {p.lpz.lam, p.lpz.phi, p.lpz.z}));
      const datum::Geodetic back = datum::ToGeodetic(
          datum::kWgs84,
          datum::HelmertForward(
              helmert, datum::ToGeocentric(datum::kKrassovsky, pulkovo)));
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

// Every named operation is EPSG's as PROJ's copy of the dataset has it:
// method, the seven parameters, accuracy, area of use and its box.
TEST(DatumAgainstProj, NamedOperationsAreEpsgs) {
  PJ_CONTEXT* ctx = proj_context_create();
  for (std::size_t k = 0; k < datum::kOperationCount; ++k) {
    const datum::Operation& op = datum::kOperations[k];
    PJ* pj =
        proj_create_from_database(ctx, "EPSG", std::to_string(op.epsg).c_str(),
                                  PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr);
    ASSERT_NE(pj, nullptr) << op.epsg;
    EXPECT_STREQ(proj_get_name(pj), op.name);
    const char* method_code = nullptr;
    proj_coordoperation_get_method_info(ctx, pj, nullptr, nullptr,
                                        &method_code);
    // The convention only matters when there are rotations, so translations are sorted out first:
    // 9603 is geocentric translations, 9606 position vector and 9607 coordinate frame.
    const bool rotated = datum::RotatesOrScales(op.to_wgs84);
    const char* expected_method =
        !rotated                                                       ? "9603"
        : op.to_wgs84.convention == datum::Convention::kPositionVector ? "9606"
                                                                       : "9607";
    EXPECT_STREQ(method_code, expected_method) << op.epsg;
    // The order must follow EPSG's parameter codes, because the loop below turns a code straight
    // into an index here: 8605 gives 0 (tx), 8608 gives 3 (rx) and 8611 gives 6 (ds).
    const double ours[] = {op.to_wgs84.tx, op.to_wgs84.ty, op.to_wgs84.tz,
                           op.to_wgs84.rx, op.to_wgs84.ry, op.to_wgs84.rz,
                           op.to_wgs84.ds};
    int checked = 0;
    for (int i = 0; i < proj_coordoperation_get_param_count(ctx, pj); ++i) {
      const char* code = nullptr;
      double value = 0;
      proj_coordoperation_get_param(ctx, pj, i, nullptr, nullptr, &code, &value,
                                    nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
      const int index = std::atoi(code) - 8605;  // 8605..8611: tx .. ds
      // Guards the array access below. A code that is not a number makes atoi return 0, hence
      // index -8605, and stops here.
      ASSERT_TRUE(index >= 0 && index < 7) << op.epsg << " " << code;
      EXPECT_EQ(ours[index], value) << op.epsg << " parameter " << code;
      ++checked;
    }
    // Without this count, an operation for which PROJ lists too few parameters would pass the loop
    // unnoticed.
    EXPECT_EQ(checked, rotated ? 7 : 3) << op.epsg;
    EXPECT_EQ(proj_coordoperation_get_accuracy(ctx, pj), op.accuracy);
    double west, south, east, north;
    const char* area = nullptr;
    ASSERT_TRUE(
        proj_get_area_of_use(ctx, pj, &west, &south, &east, &north, &area));
    // PROJ's area description ends with a full stop that our table leaves out.
    EXPECT_EQ(std::string(area), std::string(op.area.name) + ".") << op.epsg;
    EXPECT_EQ(west, op.area.west) << op.epsg;
    EXPECT_EQ(south, op.area.south) << op.epsg;
    EXPECT_EQ(east, op.area.east) << op.epsg;
    EXPECT_EQ(north, op.area.north) << op.epsg;
    proj_destroy(pj);
  }
  proj_context_destroy(ctx);
}

// Each named operation end to end, from its datum to WGS 84 and back, over
// its area of use, against PROJ's own instantiation of the EPSG code.
TEST(DatumAgainstProj, NamedOperationsOverTheirAreas) {
  PJ_CONTEXT* ctx = proj_context_create();
  std::mt19937_64 random(4326);
  for (std::size_t k = 0; k < datum::kOperationCount; ++k) {
    const datum::Operation& op = datum::kOperations[k];
    PJ* from_db =
        proj_create_from_database(ctx, "EPSG", std::to_string(op.epsg).c_str(),
                                  PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr);
    PJ* pj = proj_normalize_for_visualization(ctx, from_db);
    ASSERT_NE(pj, nullptr) << op.epsg;
    const double east =
        op.area.east < op.area.west ? op.area.east + 360 : op.area.east;
    std::uniform_real_distribution<double> lon(op.area.west, east),
        lat(op.area.south, op.area.north);
    double worst_to = 0, worst_from = 0;
    for (int i = 0; i < 20000; ++i) {
      double L = lon(random);
      if (L > 180) L -= 360;
      const datum::Geodetic local{L, lat(random), 0};
      const datum::Geodetic wgs = datum::ToGeodetic(
          datum::kWgs84,
          datum::HelmertForward(
              op.to_wgs84, datum::ToGeocentric(datum::kKrassovsky, local)));
      const PJ_COORD p =
          proj_trans(pj, PJ_FWD, proj_coord(local.lon, local.lat, 0, 0));
      worst_to =
          std::fmax(worst_to, GroundDistance(wgs, {p.lp.lam, p.lp.phi, 0}));
      // Two-dimensional, as PROJ's: height 0 goes in, none comes out.
      const datum::Geodetic back = datum::ToGeodetic(
          datum::kKrassovsky,
          datum::HelmertReverse(
              op.to_wgs84,
              datum::ToGeocentric(datum::kWgs84, {wgs.lon, wgs.lat, 0})));
      const PJ_COORD q =
          proj_trans(pj, PJ_INV, proj_coord(wgs.lon, wgs.lat, 0, 0));
      worst_from =
          std::fmax(worst_from, GroundDistance(back, {q.lp.lam, q.lp.phi, 0}));
    }
    EXPECT_LT(worst_to, 2e-6) << op.epsg;
    EXPECT_LT(worst_from, 2e-6) << op.epsg;
    proj_destroy(pj);
    proj_destroy(from_db);
  }
  proj_context_destroy(ctx);
}

// The bounds on parameters of the caller's own against PROJ's copy of the
// EPSG dataset: every transformation there with Helmert parameters (EPSG
// parameter codes 8605..8611, in any unit) is a step ChooseDatumStep
// takes, in either convention, and each bound lies a little (at most a
// fifth) above the dataset's largest parameter of its kind.
TEST(DatumAgainstProj, OwnParameterBoundsAreJustAboveEpsgs) {
  namespace rules = vorquen::rules;
  PJ_CONTEXT* ctx = proj_context_create();
  proj_log_level(ctx, PJ_LOG_NONE);
  PROJ_STRING_LIST codes =
      proj_get_codes_from_database(ctx, "EPSG", PJ_TYPE_TRANSFORMATION, 0);
  ASSERT_NE(codes, nullptr);
  constexpr double kArcSecond = M_PI / 648000;
  double largest[7] = {};  // |tx| .. |ds| in m, arc-seconds, ppm
  int transformations = 0;
  for (char** code = codes; *code; ++code) {
    PJ* op = proj_create_from_database(
        ctx, "EPSG", *code, PJ_CATEGORY_COORDINATE_OPERATION, 0, nullptr);
    if (!op) continue;
    std::array<double, 7> seven{};
    bool helmert = false;
    for (int i = 0; i < proj_coordoperation_get_param_count(ctx, op); ++i) {
      const char* parameter = nullptr;
      double value = 0, factor = 0;
      proj_coordoperation_get_param(ctx, op, i, nullptr, nullptr, &parameter,
                                    &value, nullptr, &factor, nullptr, nullptr,
                                    nullptr, nullptr);
      const int k = parameter ? std::atoi(parameter) - 8605 : -1;
      if (k < 0 || k >= 7) continue;
      // To metres, arc-seconds and parts per million.
      seven[k] = value * factor / (k < 3 ? 1 : k < 6 ? kArcSecond : 1e-6);
      largest[k] = std::fmax(largest[k], std::fabs(seven[k]));
      helmert = true;
    }
    proj_destroy(op);
    if (!helmert) continue;
    ++transformations;
    for (const char* convention : {"position-vector", "coordinate-frame"}) {
      rules::DatumRequest request;
      request.helmert = seven;
      request.convention = convention;
      const rules::DatumChoice choice = rules::ChooseDatumStep(
          request, {"datum", "operation", "helmert", "convention", "outside"});
      EXPECT_EQ(choice.error, "") << "EPSG:" << *code;
    }
  }
  proj_string_list_destroy(codes);
  proj_context_destroy(ctx);
  EXPECT_GT(transformations, 1000);
  for (std::size_t k = 0; k < 7; ++k) {
    const rules::ParameterBound& bound = rules::kParameterBounds[k];
    const double kind_largest =
        k < 3   ? std::fmax(largest[0], std::fmax(largest[1], largest[2]))
        : k < 6 ? std::fmax(largest[3], std::fmax(largest[4], largest[5]))
                : largest[6];
    EXPECT_GT(bound.bound, kind_largest) << bound.name;
    EXPECT_LE(bound.bound, 1.2 * kind_largest) << bound.name;
  }
}

TEST(DatumOperations, AreasCrossing180Degrees) {
  const datum::Operation* gost = datum::FindOperation(5044);
  ASSERT_NE(gost, nullptr);
  EXPECT_EQ(datum::DefaultOperation(datum::SourceDatum::kPulkovo1942), gost);
  EXPECT_EQ(datum::DefaultOperation(datum::SourceDatum::kBeijing1954), nullptr);
  const struct {
    double lon, lat;
    bool inside;
  } points[] = {
      // clang-format off
      {37.6,   55.75, true},
      {-170,   66,    true},
      {179.9,  70,    true},
      {-168.9, 66,    false},
      {19.5,   55,    false},
      {37.6,   41.1,  false},
      {37.6,   81.92, false},
      {0,      60,    false},
      // clang-format on
  };
  for (const auto& p : points)
    EXPECT_EQ(datum::Contains(gost->area, p.lon, p.lat), p.inside)
        << p.lon << " " << p.lat;
  EXPECT_EQ(datum::FindOperation(4326), nullptr);
}

}  // namespace
