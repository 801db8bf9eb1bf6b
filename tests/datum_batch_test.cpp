// The datum step's batch kernels, each forced in turn, against the
// per-point functions bit for bit: random points of the whole world at
// every height a caller may give, both directions, with and without
// heights, special values in every lane of a block, every length with
// conversion in place; and the share of ordinary points the vector lanes
// decide themselves, without which the kernels would give the right bits
// at the per-point functions' speed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "batch/kernel_blocks.hpp"
#include "datum/datum_step.hpp"
#include "datum/operations.hpp"
#include "kernels.hpp"
#include "points.hpp"
#include "ulp.hpp"

namespace {

namespace batch = vorquen::batch;
namespace datum = vorquen::datum;
using batch::Kernel;

// Shifts with rotations in both conventions and translations only, and
// one of the caller's own with a large scale and rotations.
std::vector<datum::Helmert> Shifts() {
  std::vector<datum::Helmert> shifts;
  for (const int epsg : {5044, 1303, 15918})
    shifts.push_back(datum::FindOperation(epsg)->to_wgs84);
  shifts.push_back(
      {-200, 300, 150, 10, -20, 30, 50, datum::Convention::kPositionVector});
  return shifts;
}

// Both directions, with heights and without (height 0 in), through the
// kernel and through the per-point functions; the first difference fails.
void ExpectSameAsPerPoint(const Kernel& kernel, const datum::Helmert& t,
                          const Points& p) {
  const std::size_t n = p.lon.size();
  for (const bool to_wgs84 : {true, false}) {
    for (const bool heights : {true, false}) {
      std::vector<double> lon(n), lat(n), h(n);
      (to_wgs84 ? batch::ToWgs84 : batch::FromWgs84)(
          kernel, t, n, p.lon.data(), p.lat.data(),
          heights ? p.h.data() : nullptr, lon.data(), lat.data(),
          heights ? h.data() : nullptr);
      for (std::size_t i = 0; i < n; ++i) {
        const datum::Geodetic in = {p.lon[i], p.lat[i], heights ? p.h[i] : 0};
        const datum::Geodetic e =
            (to_wgs84 ? datum::ToWgs84 : datum::FromWgs84)(t, in, heights);
        ASSERT_TRUE(Bits(lon[i]) == Bits(e.lon) &&
                    Bits(lat[i]) == Bits(e.lat) &&
                    (!heights || Bits(h[i]) == Bits(e.h)))
            << kernel.name << (to_wgs84 ? " to" : " from") << " WGS 84"
            << (heights ? " with heights" : "") << ", point " << i << " ("
            << in.lon << ", " << in.lat << ", " << in.h << "): " << lon[i]
            << ", " << lat[i] << ", " << h[i] << " instead of " << e.lon << ", "
            << e.lat << ", " << e.h;
      }
    }
  }
}

class DatumBatch : public ::testing::TestWithParam<const Kernel*> {};

TEST_P(DatumBatch, RandomPointsOfTheWorld) {
  std::mt19937_64 random(24);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90),
      polar(89.999, 90), height(-500, 9000), far(-6e6, 4e7);
  for (const datum::Helmert& t : Shifts()) {
    Points p;
    for (int i = 0; i < 100000; ++i) {
      const double b =
          i % 50 == 0 ? (i % 100 ? 1 : -1) * polar(random) : lat(random);
      p.Add(lon(random), b, i % 10 == 0 ? far(random) : height(random));
    }
    ExpectSameAsPerPoint(*GetParam(), t, p);
  }
}

TEST_P(DatumBatch, SpecialValuesInEveryLane) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double specials[][3] = {
      {nan, 55, 0},        {37, nan, 0},      {37, 55, nan},
      {inf, 55, 0},        {37, -inf, 0},     {37, 55, inf},
      {0.0, -0.0, 0},      {-0.0, 0.0, 0},    {37, 90, 0},
      {37, -90, 0},        {180, 55, 0},      {-180, 0, 0},
      {90, 0, 0},          {1e300, 55, 0},    {37, 1e300, 0},
      {5e-324, 1e-310, 0}, {37, 55, 1e300},   {37, 55, -6356000},
      {37, 55, -6378000},  {1e-20, 1e-20, 0}, {720.5, 55, 0},
  };
  const datum::Helmert t = Shifts()[0];
  const int lanes = 2 * batch::kBlock + 1;
  for (const auto& s : specials) {
    for (int lane = 0; lane < lanes; ++lane) {
      Points p;
      for (int j = 0; j < lanes; ++j) {
        if (j == lane) {
          p.Add(s[0], s[1], s[2]);
        } else {
          p.Add(30 + j * 0.5, 50 + j * 0.25, j * 10.0);
        }
      }
      ExpectSameAsPerPoint(*GetParam(), t, p);
    }
  }
}

// A longitude of many turns is reduced exactly before its sine and cosine:
// the bits of the longitude in [-180, 180] (worked out in exact integer
// arithmetic), in every lane, both directions.
TEST_P(DatumBatch, LongitudesOfManyTurnsAreReducedExactly) {
  const struct {
    double lon, reduced;
  } cases[] = {
      {395824185999397.6, 37.625},  // 37.625 + 1099511627776 turns
      {180.5, -179.5},
      {-540, 180},  // -1.5 turns: remainder() rounds the quotient to even
      {12345678901234.566, 154.56640625},
      {1152921504606846976.0, 136},     // 2^60
      {-1180591620717411303424.0, 56},  // -2^70
      {1e300, 0},
      {std::numeric_limits<double>::max(), 128},
  };
  for (const bool to_wgs84 : {true, false}) {
    Points turns, reduced;
    for (int j = 0; j < 2 * batch::kBlock + 1; ++j) {
      const auto& c = cases[j % (sizeof cases / sizeof cases[0])];
      turns.Add(c.lon, 50 + j * 0.25, j * 10.0);
      reduced.Add(c.reduced, 50 + j * 0.25, j * 10.0);
    }
    const std::size_t n = turns.lon.size();
    std::vector<double> lon(n), lat(n), h(n);
    (to_wgs84 ? batch::ToWgs84 : batch::FromWgs84)(
        *GetParam(), Shifts()[0], n, turns.lon.data(), turns.lat.data(),
        turns.h.data(), lon.data(), lat.data(), h.data());
    for (std::size_t i = 0; i < n; ++i) {
      const datum::Geodetic e = (to_wgs84 ? datum::ToWgs84 : datum::FromWgs84)(
          Shifts()[0], {reduced.lon[i], reduced.lat[i], reduced.h[i]}, true);
      ASSERT_TRUE(Bits(lon[i]) == Bits(e.lon) && Bits(lat[i]) == Bits(e.lat) &&
                  Bits(h[i]) == Bits(e.h))
          << turns.lon[i];
    }
  }
}

TEST_P(DatumBatch, EveryLengthUnalignedAndInPlace) {
  const datum::Helmert t = Shifts()[0];
  for (std::size_t n = 0; n <= 70; ++n) {
    for (std::size_t skew = 0; skew < 2; ++skew) {
      std::vector<double> lon(n + skew), lat(n + skew), h(n + skew);
      for (std::size_t i = 0; i < n; ++i) {
        lon[skew + i] = 20 + 0.7 * i;
        lat[skew + i] = 45 + 0.3 * i;
        h[skew + i] = 100.0 * i;
      }
      std::vector<double> u(lon), v(lat), w(h);
      batch::FromWgs84(*GetParam(), t, n, u.data() + skew, v.data() + skew,
                       w.data() + skew, u.data() + skew, v.data() + skew,
                       w.data() + skew);
      for (std::size_t i = skew; i < n + skew; ++i) {
        const datum::Geodetic e = datum::FromWgs84(t, {lon[i], lat[i], h[i]});
        ASSERT_EQ(Bits(u[i]), Bits(e.lon)) << n << " " << i;
        ASSERT_EQ(Bits(v[i]), Bits(e.lat)) << n << " " << i;
        ASSERT_EQ(Bits(w[i]), Bits(e.h)) << n << " " << i;
      }
    }
  }
  // No point reads nothing.
  batch::ToWgs84(*GetParam(), t, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr);
}

// The vector lanes decide nearly every ordinary point themselves: the
// rounding tests fail for about one sine, cosine or arctangent in two
// thousand, so far below 1% of the points go to the per-point functions.
TEST_P(DatumBatch, LanesDecideOrdinaryPoints) {
  const Kernel& kernel = *GetParam();
  if (!kernel.from_wgs84) GTEST_SKIP() << kernel.name << " has no lanes";
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-85, 85),
      height(-500, 9000);
  alignas(64) double a[batch::kBlock], b[batch::kBlock], c[batch::kBlock],
      r1[batch::kBlock], r2[batch::kBlock], r3[batch::kBlock];
  alignas(64) std::int64_t undecided[batch::kBlock];
  long points = 0, left = 0;
  for (const bool to_wgs84 : {true, false}) {
    for (int block = 0; block < 2000; ++block) {
      for (int j = 0; j < batch::kBlock; ++j) {
        a[j] = lon(random);
        b[j] = lat(random);
        c[j] = height(random);
      }
      (to_wgs84 ? kernel.to_wgs84 : kernel.from_wgs84)(
          Shifts()[0], block % 2 == 0, a, b, c, r1, r2, r3, undecided);
      for (int j = 0; j < batch::kBlock; ++j) left += undecided[j];
      points += batch::kBlock;
    }
  }
  EXPECT_LT(left, points / 100) << left << " of " << points << " undecided";
}

INSTANTIATE_TEST_SUITE_P(Kernels, DatumBatch, ::testing::ValuesIn(AllKernels()),
                         [](const auto& info) {
                           return std::string(info.param->name);
                         });

}  // namespace
