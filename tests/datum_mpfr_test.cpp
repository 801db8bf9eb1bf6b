// The iteration-free geocentric-to-geodetic conversion against the exact
// latitude and height: for geocentric points (exact doubles) at every
// height the datum step takes, the latitude that Bowring's formula reaches
// when iterated to convergence at 256 bits, then rounded to degrees, and
// the height of that latitude.  The conversion is within 3 ulp and 10 nm
// of them.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "datum/datum_step.hpp"
#include "datum/operations.hpp"
#include "datum_reference.hpp"
#include "datum_table.hpp"
#include "rules/datum_rules.hpp"
#include "ulp.hpp"

namespace {

namespace datum = vorquen::datum;

// The exact geodetic latitude of (X, Y, Z) on ellipsoid e, in degrees,
// and height, in metres, each rounded once: tan beta = (1 - f) tan phi and
// Bowring's step iterated until it no longer moves, each step at 256 bits;
// h = p cos phi + Z sin phi - a sqrt(1 - e2 sin^2 phi) of that phi.
struct Exact {
  double lat, h;
};
Exact ExactGeodetic(const datum::Ellipsoid& e, const datum::Geocentric& c) {
  mpfr_t a, f, b, e2, ep2, p, z, sb, cb, num, den, r, t, phi, h;
  mpfr_inits2(256, a, f, b, e2, ep2, p, z, sb, cb, num, den, r, t, phi, h,
              static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, e.a, MPFR_RNDN);
  // f, b, e2, ep2 from a and 1/f exactly as EPSG defines them.
  mpfr_set_d(f, 1.0, MPFR_RNDN);
  mpfr_div_d(f, f, e.a == datum::kWgs84.a ? 298.257223563 : 298.3, MPFR_RNDN);
  mpfr_ui_sub(b, 1, f, MPFR_RNDN);
  mpfr_mul(b, b, a, MPFR_RNDN);
  mpfr_ui_sub(e2, 2, f, MPFR_RNDN);
  mpfr_mul(e2, e2, f, MPFR_RNDN);
  mpfr_ui_sub(ep2, 1, e2, MPFR_RNDN);
  mpfr_div(ep2, e2, ep2, MPFR_RNDN);
  mpfr_set_d(p, c.X, MPFR_RNDN);
  mpfr_set_d(t, c.Y, MPFR_RNDN);
  mpfr_hypot(p, p, t, MPFR_RNDN);
  mpfr_set_d(z, c.Z, MPFR_RNDN);
  mpfr_mul(num, a, z, MPFR_RNDN);  // tan beta0 = a Z / (b p)
  mpfr_mul(den, b, p, MPFR_RNDN);
  for (int step = 0; step < 12; ++step) {
    mpfr_hypot(r, num, den, MPFR_RNDN);
    mpfr_div(sb, num, r, MPFR_RNDN);
    mpfr_div(cb, den, r, MPFR_RNDN);
    mpfr_pow_ui(t, sb, 3, MPFR_RNDN);
    mpfr_mul(t, t, ep2, MPFR_RNDN);
    mpfr_mul(t, t, b, MPFR_RNDN);
    mpfr_add(num, z, t, MPFR_RNDN);
    mpfr_pow_ui(t, cb, 3, MPFR_RNDN);
    mpfr_mul(t, t, e2, MPFR_RNDN);
    mpfr_mul(t, t, a, MPFR_RNDN);
    mpfr_sub(den, p, t, MPFR_RNDN);
    mpfr_atan2(phi, num, den, MPFR_RNDN);
    mpfr_ui_sub(t, 1, f, MPFR_RNDN);
    mpfr_mul(num, num, t, MPFR_RNDN);
  }
  // h from sin phi and cos phi (cb, sb reused).
  mpfr_sin_cos(sb, cb, phi, MPFR_RNDN);
  mpfr_mul(h, p, cb, MPFR_RNDN);
  mpfr_mul(t, z, sb, MPFR_RNDN);
  mpfr_add(h, h, t, MPFR_RNDN);
  mpfr_sqr(t, sb, MPFR_RNDN);
  mpfr_mul(t, t, e2, MPFR_RNDN);
  mpfr_ui_sub(t, 1, t, MPFR_RNDN);
  mpfr_sqrt(t, t, MPFR_RNDN);
  mpfr_mul(t, t, a, MPFR_RNDN);
  mpfr_sub(h, h, t, MPFR_RNDN);
  mpfr_const_pi(t, MPFR_RNDN);
  mpfr_mul_ui(phi, phi, 180, MPFR_RNDN);
  mpfr_div(phi, phi, t, MPFR_RNDN);
  const Exact v{mpfr_get_d(phi, MPFR_RNDN), mpfr_get_d(h, MPFR_RNDN)};
  mpfr_clears(a, f, b, e2, ep2, p, z, sb, cb, num, den, r, t, phi, h,
              static_cast<mpfr_ptr>(nullptr));
  return v;
}

// Half the points within 10 km of the ellipsoid, where the data lie, half
// at every height the datum step takes (rules::kHeightLimit).
TEST(DatumAgainstMpfr, LatitudeWithinThreeUlpOfTheExactOne) {
  std::mt19937_64 random(1942);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90),
      near(-10000, 10000),
      any(-vorquen::rules::kHeightLimit, vorquen::rules::kHeightLimit);
  for (const datum::Ellipsoid* e : {&datum::kWgs84, &datum::kKrassovsky}) {
    std::uint64_t worst = 0;
    double worst_h = 0;
    for (int i = 0; i < 40000; ++i) {
      const double h = i % 2 ? near(random) : any(random);
      const datum::Geocentric c =
          datum::ToGeocentric(*e, {lon(random), lat(random), h});
      const datum::Geodetic got = datum::ToGeodetic(*e, c);
      const Exact exact = ExactGeodetic(*e, c);
      worst = std::max(worst, UlpDistance(got.lat, exact.lat));
      worst_h = std::max(worst_h, std::fabs(got.h - exact.h));
    }
    EXPECT_LE(worst, 3u) << e->a;
    EXPECT_LE(worst_h, 1e-8) << e->a;
    std::printf("ellipsoid a = %.0f: latitude within %llu ulp, height %.2g m\n",
                e->a, static_cast<unsigned long long>(worst), worst_h);
  }
}

// The stored table is the reference's, and the library is the reference
// to the bit on random points over every operation's area, both ways,
// with heights: the sine, cosine and arctangent correctly rounded, every
// other operation in the order of the formulas.
TEST(DatumAgainstMpfr, StoredTableIsTheReferences) {
  const std::vector<datum_table::Row> stored =
      datum_table::Read(VORQUEN_DATUM_TABLE);
  const std::vector<datum_table::Row> inputs = datum_table::Inputs();
  ASSERT_EQ(stored.size(), inputs.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const datum_table::Row& r = stored[i];
    ASSERT_EQ(r.kind, inputs[i].kind);
    ASSERT_EQ(r.epsg, inputs[i].epsg);
    const datum::Helmert& t = datum::FindOperation(r.epsg)->to_wgs84;
    const datum::Geodetic in{r.in[0], r.in[1], r.in[2]};
    const bool to_datum = r.kind == 'W' || r.kind == 'w';
    const datum::Geodetic want = to_datum ? datum_reference::FromWgs84(t, in)
                                          : datum_reference::ToWgs84(t, in);
    EXPECT_EQ(Bits(r.out[0]), Bits(want.lon)) << datum_table::Format(r);
    EXPECT_EQ(Bits(r.out[1]), Bits(want.lat)) << datum_table::Format(r);
    EXPECT_EQ(Bits(r.out[2]), Bits(want.h)) << datum_table::Format(r);
  }
}

TEST(DatumAgainstMpfr, LibraryIsTheReferenceToTheBit) {
  std::mt19937_64 random(28407);
  int mismatches = 0;
  for (std::size_t k = 0; k < datum::kOperationCount; ++k) {
    const datum::Operation& op = datum::kOperations[k];
    const double east =
        op.area.east < op.area.west ? op.area.east + 360 : op.area.east;
    std::uniform_real_distribution<double> lon(op.area.west, east),
        lat(op.area.south, op.area.north), height(-500, 9000);
    for (int i = 0; i < 4000; ++i) {
      double L = lon(random);
      if (L > 180) L -= 360;
      const datum::Geodetic p{L, lat(random), height(random)};
      const datum::Geodetic pairs[2][2] = {
          {datum::FromWgs84(op.to_wgs84, p),
           datum_reference::FromWgs84(op.to_wgs84, p)},
          {datum::ToWgs84(op.to_wgs84, p),
           datum_reference::ToWgs84(op.to_wgs84, p)}};
      for (const auto& pair : pairs) {
        const bool same = Bits(pair[0].lon) == Bits(pair[1].lon) &&
                          Bits(pair[0].lat) == Bits(pair[1].lat) &&
                          Bits(pair[0].h) == Bits(pair[1].h);
        if (!same && ++mismatches <= 10) {
          ADD_FAILURE() << "EPSG:" << op.epsg << std::hexfloat << " " << p.lon
                        << " " << p.lat << " " << p.h;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
