// The datum step's C interface: the named operations and their areas, the
// arrays with and without heights (in place too), the same bits as the
// step itself, and no valid-looking answer for parameters it cannot know.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datum/datum_step.hpp"
#include "datum_table.hpp"
#include "rules/datum_choice.hpp"
#include "rules/datum_step_numbers.hpp"
#include "ulp.hpp"
#include "vorquen_datum.h"

namespace {

namespace datum = vorquen::datum;

TEST(DatumApi, NamedOperations) {
  vDatumShift s;
  ASSERT_EQ(vDatumOperation(5044, &s), 1);
  EXPECT_EQ(s.method, V_DATUM_COORDINATE_FRAME);
  EXPECT_EQ(s.tx, 23.57);
  EXPECT_EQ(s.rz, -0.79);
  EXPECT_EQ(s.ds, -0.22);
  ASSERT_EQ(vDatumOperation(15918, &s), 1);
  EXPECT_EQ(s.method, V_DATUM_GEOCENTRIC_TRANSLATIONS);
  ASSERT_EQ(vDatumOperation(1303, &s), 1);
  EXPECT_EQ(s.method, V_DATUM_POSITION_VECTOR);
  const vDatumShift before = s;
  EXPECT_EQ(vDatumOperation(4326, &s), 0);
  EXPECT_EQ(std::memcmp(&s, &before, sizeof s), 0) << "untouched";
  // Areas of use, Russia's across 180 degrees.
  EXPECT_EQ(vDatumCovers(5044, 37.6, 55.75), 1);
  EXPECT_EQ(vDatumCovers(5044, -175, 66), 1);
  EXPECT_EQ(vDatumCovers(5044, 116.4, 39.9), 0);  // Beijing
  EXPECT_EQ(vDatumCovers(15918, 108, 37), 1);
  EXPECT_EQ(vDatumCovers(1, 37.6, 55.75), 0);
}

TEST(DatumApi, ArraysAreTheStepsBits) {
  vDatumShift gost;
  ASSERT_EQ(vDatumOperation(5044, &gost), 1);
  const datum::Helmert helmert = {
      gost.tx, gost.ty, gost.tz, gost.rx,
      gost.ry, gost.rz, gost.ds, datum::Convention::kCoordinateFrame};
  std::vector<double> lon = {37.6, 30.3, 104.3, 179.5, -175, 60.6},
                      lat = {55.75, 59.9, 52.3, 65, 66, 56.8},
                      h = {150, 0, -20, 1000, 5, 300};
  const std::size_t n = lon.size();
  std::vector<double> plon(n), plat(n), ph(n), flat_lon(n), flat_lat(n);
  vBatchFromWgs84(n, &gost, lon.data(), lat.data(), h.data(), plon.data(),
                  plat.data(), ph.data());
  // Without heights: height 0 in, none out.
  vBatchFromWgs84(n, &gost, lon.data(), lat.data(), nullptr, flat_lon.data(),
                  flat_lat.data(), nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    const datum::Geodetic r = datum::FromWgs84(helmert, {lon[i], lat[i], h[i]});
    EXPECT_EQ(Bits(plon[i]), Bits(r.lon));
    EXPECT_EQ(Bits(plat[i]), Bits(r.lat));
    EXPECT_EQ(Bits(ph[i]), Bits(r.h));
    const datum::Geodetic f = datum::FromWgs84(helmert, {lon[i], lat[i], 0});
    EXPECT_EQ(Bits(flat_lon[i]), Bits(f.lon));
    EXPECT_EQ(Bits(flat_lat[i]), Bits(f.lat));
  }
  // Back to WGS 84, in place: within 0.1 mm of where it started (the
  // reverse takes the small-angle matrix's transpose for its inverse, as
  // PROJ does; they differ by the rotations squared, 10^-11).
  vBatchToWgs84(n, &gost, plon.data(), plat.data(), ph.data(), plon.data(),
                plat.data(), ph.data());
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(plon[i], lon[i], 1e-9);
    EXPECT_NEAR(plat[i], lat[i], 1e-9);
    EXPECT_NEAR(ph[i], h[i], 1e-4);
  }
}

// The sign trap: the same seven numbers in the other convention move a
// point by tens of metres, so a convention is always named, and a method
// the step does not know gives NaN, never a point.
TEST(DatumApi, ConventionsAndUnknownMethods) {
  vDatumShift s;
  ASSERT_EQ(vDatumOperation(5044, &s), 1);
  const double lon = 37.6, lat = 55.75;
  double a_lon, a_lat, b_lon, b_lat;
  vBatchFromWgs84(1, &s, &lon, &lat, nullptr, &a_lon, &a_lat, nullptr);
  s.method = V_DATUM_POSITION_VECTOR;
  vBatchFromWgs84(1, &s, &lon, &lat, nullptr, &b_lon, &b_lat, nullptr);
  const double metres =
      std::hypot((a_lat - b_lat) * 111320,
                 (a_lon - b_lon) * 111320 * std::cos(lat * M_PI / 180));
  EXPECT_GT(metres, 10) << metres;
  for (const int32_t method :
       {0, 9605, 9608, int32_t{V_DATUM_GEOCENTRIC_TRANSLATIONS}}) {
    s.method = method;  // 9603 with rotations: not translations only
    double h_out = 0;
    vBatchToWgs84(1, &s, &lon, &lat, nullptr, &a_lon, &a_lat, &h_out);
    EXPECT_TRUE(std::isnan(a_lon) && std::isnan(a_lat) && std::isnan(h_out))
        << method;
  }
}

}  // namespace

namespace {

// Every build reproduces the stored table of the datum step's outputs to
// the bit (on x86-64, 32-bit x86 and AArch64 Linux: the cross builds run
// this test under qemu).
TEST(DatumTable, StoredOutputsToTheBit) {
  const std::vector<datum_table::Row> rows =
      datum_table::Read(VORQUEN_DATUM_TABLE);
  ASSERT_EQ(rows.size(), datum_table::Inputs().size());
  int mismatches = 0;
  for (const datum_table::Row& r : rows) {
    vDatumShift shift;
    ASSERT_EQ(vDatumOperation(r.epsg, &shift), 1) << r.epsg;
    const bool flat = r.kind == 'w' || r.kind == 'd';
    const bool to_datum = r.kind == 'W' || r.kind == 'w';
    double out[3];
    (to_datum ? vBatchFromWgs84 : vBatchToWgs84)(1, &shift, &r.in[0], &r.in[1],
                                                 flat ? nullptr : &r.in[2],
                                                 &out[0], &out[1], &out[2]);
    for (int i = 0; i < 3; ++i) {
      if (Bits(out[i]) != Bits(r.out[i]) && ++mismatches <= 10) {
        ADD_FAILURE() << datum_table::Format(r) << "output " << i << " is "
                      << std::hexfloat << out[i];
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace

namespace {

namespace rules = vorquen::rules;

// A datum named with an operation of the other, or Beijing 1954 without
// an operation: the datums by their names, each surface's options as it
// spells them, and the value where it came from (SQL's from the SRID).
TEST(DatumChoice, DatumsByNameOptionsAsEachSurfaceSpellsThem) {
  const rules::DatumOptionNames tool{"--datum", "--operation", "--helmert",
                                     "--convention", "--outside-area"};
  const rules::DatumOptionNames python{"datum", "operation", "helmert",
                                       "convention", "outside_area=True"};
  const rules::DatumOptionNames sql{"the SRID's datum", "operation", "", "",
                                    "the outside_area argument"};
  const struct {
    const rules::DatumOptionNames& names;
    const char* datum;
    long long operation;  // 0: none
    const char* message;
  } cases[] = {
      {tool, "beijing-1954", 5044,
       "--operation 5044 transforms Pulkovo 1942, not Beijing 1954 (--datum "
       "beijing-1954)"},
      {python, "pulkovo-1942", 15918,
       "operation 15918 transforms Beijing 1954, not Pulkovo 1942 (datum "
       "pulkovo-1942)"},
      {sql, "beijing-1954", 1267,
       "operation 1267 transforms Pulkovo 1942, not Beijing 1954 (the SRID's "
       "datum beijing-1954)"},
      {tool, "beijing-1954", 0,
       "Beijing 1954 has no default operation (EPSG defines only regional "
       "ones): name one with --operation (15918, 15936, 15921, 15919, 15920, "
       "15935) or give --helmert"},
      {sql, "beijing-1954", 0,
       "Beijing 1954 has no default operation (EPSG defines only regional "
       "ones): name one with operation (15918, 15936, 15921, 15919, 15920, "
       "15935)"},
  };
  for (const auto& c : cases) {
    rules::DatumRequest request;
    request.datum = c.datum;
    if (c.operation) request.operation = c.operation;
    const rules::DatumChoice choice = rules::ChooseDatumStep(request, c.names);
    EXPECT_FALSE(choice.step.has_value()) << c.message;
    EXPECT_EQ(choice.error, c.message);
  }
}

// Parameters of the caller's own beyond what any datum transformation
// uses are refused when given, each named with its value and bound in the
// surface's spelling; on the bound itself (and EPSG:5044's, which the
// surfaces' tests use) they are taken, and so is the step's ten-number
// form of them, while numbers beyond a bound stand for no step.
TEST(DatumChoice, OwnParametersBeyondAnyDatumAreRefused) {
  const std::array<double, 7> gost = {23.57, -140.95, -79.8, 0,
                                      -0.35, -0.79,   -0.22};
  const struct {
    std::size_t k;        // which of TX..DS
    double value;         // put in gost's place
    const char* message;  // empty: taken
  } cases[] = {
      {0, 3000, ""},
      {1, -3000, ""},
      {2, std::nextafter(3000.0, 4000.0),
       "--helmert tz (number 3 of 7) 3000.0000000000005 m is beyond \u00b13000 "
       "m: a shift larger than any datum transformation's"},
      {0, 1e308,
       "--helmert tx (number 1 of 7) 1e+308 m is beyond \u00b13000 m"},
      {1, -23570, "--helmert ty (number 2 of 7) -23570 m is beyond"},
      {3, 80, ""},
      {4, -80, ""},
      {5, -80.5,
       "--helmert rz (number 6 of 7) -80.5 arc-seconds is beyond \u00b180 "
       "arc-seconds: a rotation larger than any datum transformation's"},
      {3, 1e6, "--helmert rx (number 4 of 7) 1000000 arc-seconds is beyond"},
      // Milli-arc-seconds for arc-seconds.
      {4, -350, "--helmert ry (number 5 of 7) -350 arc-seconds"},
      {6, 300, ""},
      {6, -300.25,
       "--helmert ds (number 7 of 7) -300.25 ppm is beyond \u00b1300 ppm: a "
       "scale difference larger than any datum transformation's"},
      {6, 1e308, "--helmert ds (number 7 of 7) 1e+308 ppm is beyond"},
      {6, NAN, "--helmert takes finite numbers"},
  };
  for (const auto& c : cases) {
    std::array<double, 7> seven = gost;
    seven[c.k] = c.value;
    for (const char* convention : {"position-vector", "coordinate-frame"}) {
      rules::DatumRequest request;
      request.helmert = seven;
      request.convention = convention;
      const rules::DatumChoice choice = rules::ChooseDatumStep(
          request, {"--datum", "--operation", "--helmert", "--convention",
                    "--outside-area"});
      const std::string where =
          "parameter " + std::to_string(c.k) + " = " + std::to_string(c.value);
      rules::StepNumbers numbers{};
      for (std::size_t k = 0; k < 7; ++k) numbers[k + 1] = seven[k];
      EXPECT_EQ(rules::StepOf(numbers).has_value(), *c.message == '\0')
          << where;
      if (*c.message == '\0') {
        EXPECT_EQ(choice.error, "") << where;
        ASSERT_TRUE(choice.step.has_value()) << where;
        const rules::StepNumbers chosen = rules::NumbersOf(*choice.step);
        for (std::size_t k = 1; k <= 7; ++k)
          EXPECT_EQ(chosen[k], numbers[k]) << where;
        continue;
      }
      EXPECT_FALSE(choice.step.has_value()) << where;
      EXPECT_EQ(choice.error.find(c.message), 0u)
          << where << ": " << choice.error;
    }
  }
}

}  // namespace
