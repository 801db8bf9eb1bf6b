// The library evaluates the series faster than the straightforward way
// (multiple-angle identities with a rounding check, a correctly rounded
// fourth power); its answers must be identical to the bit to the
// straightforward evaluation, as the README promises.  Random points inside
// the zone and far outside it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "reference.hpp"
#include "ulp.hpp"
#include "vorquen.h"

namespace {

struct Tally {
  long calls = 0, differing = 0;
  std::uint64_t worst = 0;
  void Add(double fast, double ref) {
    const std::uint64_t d = UlpDistance(fast, ref);
    ++calls;
    if (d) ++differing;
    if (d > worst) worst = d;
  }
};

// Inside the zone: |dL| <= 3.5 deg, |B| <= 89 deg, |easting| <= 400 km,
// |x| <= 9900 km.  Far outside: |dL| <= 60 deg, |B| <= 180 deg, easting to
// 6000 km, x to 30000 km.
struct Range {
  const char* name;
  double dL, B, yr, x;
};
const Range kRanges[] = {
    // clang-format off
    {"in-zone", 3.5, 89,  4e5, 9.9e6},
    {"far",     60,  180, 6e6, 3e7},
    // clang-format on
};

class FastPath : public ::testing::TestWithParam<Range> {};

TEST_P(FastPath, IdenticalToTheStraightforwardEvaluation) {
  const Range r = GetParam();
  std::mt19937_64 rng(0x5eed);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> zone_of(1, 60);
  Tally fx, fy, iL, iB;
  for (int i = 0; i < 300000; ++i) {
    const std::int32_t zone = zone_of(rng);
    const double n = zone - 30;
    const double L = (6 * n - 3) + r.dL * unit(rng), B = r.B * unit(rng);
    const double x = r.x * unit(rng);
    const double y = (n * 1e6 + 5e5) + r.yr * unit(rng);
    double a, b, ra, rb;
    vLBToXY(zone, L, B, &a, &b);
    reference::LBToXY(zone, L, B, &ra, &rb);
    fx.Add(a, ra);
    fy.Add(b, rb);
    vXYToLB(zone, x, y, &a, &b);
    reference::XYToLB(zone, x, y, &ra, &rb);
    iL.Add(a, ra);
    iB.Add(b, rb);
  }
  const struct {
    const char* what;
    const Tally& t;
  } rows[] = {
      // clang-format off
      {"forward x", fx},
      {"forward y", fy},
      {"inverse L", iL},
      {"inverse B", iB},
      // clang-format on
  };
  for (const auto& row : rows) {
    std::printf("%s %s: %ld of %ld differ, worst %llu ulp\n", r.name, row.what,
                row.t.differing, row.t.calls,
                static_cast<unsigned long long>(row.t.worst));
    EXPECT_EQ(row.t.differing, 0) << r.name << " " << row.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, FastPath, ::testing::ValuesIn(kRanges), [](const auto& info) {
      return std::string(info.param.name[0] == 'i' ? "InZone" : "FarOutside");
    });

}  // namespace

namespace {

// Magnitudes no survey has, where the shortcuts' error bounds and range
// guards must send the evaluation down the straightforward path.
TEST(FastPath, ExtremeInputsMatchTheStraightforwardEvaluation) {
  const double values[] = {0.0,    -0.0,   5e-324, -1e-310, 1e-200,
                           1e-9,   89.999, 90,     -90,     90.000001,
                           1e5,    -1e10,  1e17,   1e300,   -1.7e308,
                           3.5e15, 1e7,    -2e7,   2.5e8};
  for (std::int32_t zone : {1, 31, 60, -2000000000}) {
    for (double a : values) {
      for (double b : values) {
        double x, y, rx, ry;
        vLBToXY(zone, a, b, &x, &y);
        reference::LBToXY(zone, a, b, &rx, &ry);
        EXPECT_EQ(UlpDistance(x, rx), 0u) << zone << " L " << a << " B " << b;
        EXPECT_EQ(UlpDistance(y, ry), 0u) << zone << " L " << a << " B " << b;
        vXYToLB(zone, a, b, &x, &y);
        reference::XYToLB(zone, a, b, &rx, &ry);
        EXPECT_EQ(UlpDistance(x, rx), 0u) << zone << " x " << a << " y " << b;
        EXPECT_EQ(UlpDistance(y, ry), 0u) << zone << " x " << a << " y " << b;
      }
    }
  }
}

}  // namespace
