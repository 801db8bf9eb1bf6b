// The batch kernels, each forced in turn (every kernel this processor
// runs), against the per-point functions bit for bit: the stored table of
// expected outputs, random points inside and far outside their zones,
// special values in every lane of a block, every array length up to 64
// with unaligned starts, conversion in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "batch/kernel_blocks.hpp"
#include "kernels.hpp"
#include "rules/zone_rules.hpp"
#include "rules/zone_rules_blocks.hpp"
#include "ulp.hpp"
#include "vorquen.h"
#include "vorquen_batch.h"

namespace {

using vorquen::batch::Kernel;

// Points with their zones, converted both ways by one kernel and by the
// per-point functions; the first difference fails the test.
struct Points {
  std::vector<std::int32_t> zone;
  std::vector<double> a, b;
  void Add(std::int32_t z, double u, double v) {
    zone.push_back(z);
    a.push_back(u);
    b.push_back(v);
  }
};

void ExpectSameAsPerPoint(const Kernel& kernel, bool forward, const Points& p,
                          std::ptrdiff_t zone_stride = 1) {
  const std::size_t n = p.a.size();
  std::vector<double> r1(n), r2(n);
  (forward ? vorquen::batch::Forward : vorquen::batch::Inverse)(
      kernel, n, p.zone.data(), zone_stride, p.a.data(), p.b.data(), r1.data(),
      r2.data());
  for (std::size_t i = 0; i < n; ++i) {
    double e1, e2;
    const std::int32_t zone = p.zone[zone_stride ? i : 0];
    (forward ? vLBToXY : vXYToLB)(zone, p.a[i], p.b[i], &e1, &e2);
    ASSERT_TRUE(Bits(r1[i]) == Bits(e1) && Bits(r2[i]) == Bits(e2))
        << kernel.name << (forward ? " forward" : " inverse") << " point " << i
        << " zone " << zone << " (" << p.a[i] << ", " << p.b[i]
        << "): " << r1[i] << ", " << r2[i] << " instead of " << e1 << ", "
        << e2;
  }
}

// n points (zone[i], a[i], b[i]) converted forward or inverse as the batch
// functions take them, into r1 and r2.
using Conversion = std::function<void(bool forward, std::size_t n,
                                      const std::int32_t* zone, const double* a,
                                      const double* b, double* r1, double* r2)>;

// The stored table of expected outputs through `convert`: every result
// its stored bits.
void ExpectStoredTable(const Conversion& convert) {
  std::ifstream table(VORQUEN_POINTS_TABLE);
  ASSERT_TRUE(table) << VORQUEN_POINTS_TABLE;
  Points forward, inverse;
  std::vector<std::uint64_t> expected_f, expected_i;
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream row(line);
    std::string tag;
    std::int32_t zone;
    std::uint64_t bits[4];
    row >> tag >> zone >> std::hex >> bits[0] >> bits[1] >> bits[2] >> bits[3];
    double v[4];
    for (int k = 0; k < 4; ++k) v[k] = FromBits(bits[k]);
    const bool is_forward = tag == "F" || tag == "f";
    (is_forward ? forward : inverse).Add(zone, v[0], v[1]);
    auto& expected = is_forward ? expected_f : expected_i;
    expected.push_back(bits[2]);
    expected.push_back(bits[3]);
  }
  ASSERT_GT(forward.a.size(), 1000u);
  for (const bool is_forward : {true, false}) {
    const Points& p = is_forward ? forward : inverse;
    const auto& expected = is_forward ? expected_f : expected_i;
    std::vector<double> r1(p.a.size()), r2(p.a.size());
    convert(is_forward, p.a.size(), p.zone.data(), p.a.data(), p.b.data(),
            r1.data(), r2.data());
    for (std::size_t i = 0; i < p.a.size(); ++i) {
      ASSERT_EQ(Bits(r1[i]), expected[2 * i]) << i;
      ASSERT_EQ(Bits(r2[i]), expected[2 * i + 1]) << i;
    }
  }
}

class Batch : public ::testing::TestWithParam<const Kernel*> {};

TEST_P(Batch, StoredTable) {
  const Kernel& kernel = *GetParam();
  ExpectStoredTable([&kernel](bool forward, std::size_t n,
                              const std::int32_t* zone, const double* a,
                              const double* b, double* r1, double* r2) {
    (forward ? vorquen::batch::Forward : vorquen::batch::Inverse)(
        kernel, n, zone, 1, a, b, r1, r2);
  });
}

TEST_P(Batch, RandomPointsInsideAndFarOutsideTheirZones) {
  std::mt19937_64 random(15);
  std::uniform_int_distribution<std::int32_t> zones(1, 60);
  std::uniform_real_distribution<double> near(-3.5, 3.5), far(-200, 200),
      lat(-90, 90), polar(89.9, 90);
  Points forward;
  for (int i = 0; i < 1000000; ++i) {
    const std::int32_t zone = zones(random);
    const double L0 = 6.0 * (zone - 30) - 3;
    const double B =
        i % 10 == 0 ? (i % 20 ? 1 : -1) * polar(random) : lat(random);
    forward.Add(zone, L0 + (i % 8 ? near(random) : far(random)), B);
  }
  ExpectSameAsPerPoint(*GetParam(), true, forward);
  // The inverse of those results (every kind of northing, the poles'
  // included), and of random plane points.
  Points inverse;
  std::uniform_real_distribution<double> north(-1.1e7, 1.1e7),
      east(-600000, 600000);
  for (std::size_t i = 0; i < forward.a.size(); ++i) {
    double x, y;
    vLBToXY(forward.zone[i], forward.a[i], forward.b[i], &x, &y);
    const std::int32_t zone = forward.zone[i];
    if (i % 2) {
      inverse.Add(zone, x, y);
    } else {
      inverse.Add(zone, north(random),
                  (zone - 30) * 1e6 + 500000 + east(random));
    }
  }
  ExpectSameAsPerPoint(*GetParam(), false, inverse);
}

TEST_P(Batch, SpecialValuesInEveryLane) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double pole;
  {
    double y;
    vLBToXY(31, 3, 90, &pole, &y);
  }
  const double specials[][2] = {
      {nan, 40},        {118, nan},        {inf, 40},
      {118, -inf},      {0.0, -0.0},       {-0.0, 0.0},
      {117, 90},        {117, -90},        {1e300, 40},
      {118, 1e300},     {5e-324, 1e-310},  {118, 4.9e-324},
      {pole, 20500000}, {-pole, 20500000}, {std::nextafter(pole, 0.0), 2e7},
      {1e7, 20500000},  {2e7, 20500000},   {0, 0},
  };
  for (const double* s : specials) {
    for (int lane = 0; lane < 2 * vorquen::batch::kBlock + 1; ++lane) {
      Points p;
      for (int j = 0; j < 2 * vorquen::batch::kBlock + 1; ++j) {
        if (j == lane) {
          p.Add(50, s[0], s[1]);
        } else {
          p.Add(50, 117.5 + j * 0.01, 40 + j * 0.5);
        }
      }
      ExpectSameAsPerPoint(*GetParam(), true, p);
      ExpectSameAsPerPoint(*GetParam(), false, p);
    }
  }
  // Zones at the ends of 32 bits, as the per-point functions take them.
  Points zones;
  for (const std::int32_t z :
       {INT32_MIN, INT32_MIN + 29, -1, 0, 29, 30, 31, 61, INT32_MAX}) {
    zones.Add(z, 118, 40);
    zones.Add(z, 4e6, 2e7);
  }
  ExpectSameAsPerPoint(*GetParam(), true, zones);
  ExpectSameAsPerPoint(*GetParam(), false, zones);
}

// n = 0 does nothing and reads nothing: null arrays and a null zone, one
// zone for all or one each (the vector kernels once read the one zone
// before looking at n).
TEST_P(Batch, NoPointReadsNothing) {
  for (const std::ptrdiff_t stride : {0, 1}) {
    vorquen::batch::Forward(*GetParam(), 0, nullptr, stride, nullptr, nullptr,
                            nullptr, nullptr);
    vorquen::batch::Inverse(*GetParam(), 0, nullptr, stride, nullptr, nullptr,
                            nullptr, nullptr);
  }
}

TEST_P(Batch, EveryLengthUnalignedOneZoneAndInPlace) {
  std::mt19937_64 random(64);
  std::uniform_real_distribution<double> dL(-3, 3), lat(-85, 85);
  for (std::size_t n = 0; n <= 64; ++n) {
    for (std::size_t skew = 0; skew < 3; ++skew) {
      // Inputs and outputs start skew doubles into their arrays.
      std::vector<double> a(n + skew), b(n + skew);
      for (std::size_t i = 0; i < n; ++i) {
        a[skew + i] = 117 + dL(random);
        b[skew + i] = lat(random);
      }
      const std::int32_t zone = 50;
      std::vector<double> x(n + skew), y(n + skew);
      vorquen::batch::Forward(*GetParam(), n, &zone, 0, a.data() + skew,
                              b.data() + skew, x.data() + skew,
                              y.data() + skew);
      // In place: the results over the inputs.
      std::vector<double> u(a), v(b);
      vorquen::batch::Forward(*GetParam(), n, &zone, 0, u.data() + skew,
                              v.data() + skew, u.data() + skew,
                              v.data() + skew);
      for (std::size_t i = skew; i < n + skew; ++i) {
        double ex, ey;
        vLBToXY(zone, a[i], b[i], &ex, &ey);
        ASSERT_EQ(Bits(x[i]), Bits(ex)) << n << " " << i;
        ASSERT_EQ(Bits(y[i]), Bits(ey)) << n << " " << i;
        ASSERT_EQ(Bits(u[i]), Bits(ex)) << n << " " << i;
        ASSERT_EQ(Bits(v[i]), Bits(ey)) << n << " " << i;
      }
      vorquen::batch::Inverse(*GetParam(), n, &zone, 0, x.data() + skew,
                              y.data() + skew, x.data() + skew,
                              y.data() + skew);
      for (std::size_t i = skew; i < n + skew; ++i) {
        double ex, ey, eL, eB;
        vLBToXY(zone, a[i], b[i], &ex, &ey);
        vXYToLB(zone, ex, ey, &eL, &eB);
        ASSERT_EQ(Bits(x[i]), Bits(eL)) << n << " " << i;
        ASSERT_EQ(Bits(y[i]), Bits(eB)) << n << " " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Batch, ::testing::ValuesIn(AllKernels()),
                         [](const auto& info) {
                           return std::string(info.param->name);
                         });

// The zone rules over arrays: every refusal and every result that the
// per-point rules give, on points of every kind (inside, at the edge of and
// beyond the zone's reach, other zones' eastings, near the poles), in
// given and automatic zones.
TEST(ZoneRulesMany, SameAsPointByPoint) {
  namespace rules = vorquen::rules;
  std::mt19937_64 random(14);
  std::uniform_real_distribution<double> dL(-6, 6), lat(-91, 91),
      north(-1.0003e7, 1.0003e7), east(-700000, 700000);
  std::uniform_int_distribution<std::int32_t> zones(1, 60);
  const std::size_t n = rules::kBatchChunk;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::int32_t> zone(n);
    std::vector<double> a(n), b(n), c(n), d(n);
    for (std::size_t i = 0; i < n; ++i) {
      zone[i] = zones(random);
      a[i] = 6.0 * (zone[i] - 30) - 3 + dL(random) + (i % 7 ? 0 : 360);
      b[i] = lat(random);
      c[i] = i % 3 ? north(random) : (i % 2 ? 1 : -1) * 1.0002e7;
      d[i] = (zone[i] - 30) * 1e6 + 500000 + east(random);
    }
    rules::Limits limits;
    limits.max_offset = round % 4 ? 4.5 : 8;
    for (const bool given : {true, false}) {
      const std::int32_t* z = given ? zone.data() : nullptr;
      for (const bool forward : {true, false}) {
        std::vector<rules::Refusal> refusal(n);
        std::vector<std::int32_t> zone_out(n, -1);
        std::vector<double> r1(n, -1), r2(n, -1);
        (forward ? rules::ForwardMany : rules::InverseMany)(
            n, forward ? a.data() : c.data(), forward ? b.data() : d.data(), z,
            1, limits, refusal.data(), zone_out.data(), r1.data(), r2.data());
        for (std::size_t i = 0; i < n; ++i) {
          std::int32_t ez = -1;
          double e1 = -1, e2 = -1;
          const std::optional<std::int32_t> zi = rules::ZoneAt(z, 1, i);
          const rules::Refusal expected =
              forward ? rules::Forward(a[i], b[i], zi, limits, &ez, &e1, &e2)
                      : rules::Inverse(c[i], d[i], zi, limits, &ez, &e1, &e2);
          ASSERT_EQ(refusal[i], expected) << round << " " << i;
          ASSERT_EQ(zone_out[i], ez) << round << " " << i;
          ASSERT_EQ(Bits(r1[i]), Bits(e1)) << round << " " << i;
          ASSERT_EQ(Bits(r2[i]), Bits(e2)) << round << " " << i;
        }
      }
    }
  }
}

// Every kernel this processor runs can be forced; any other name (none,
// an unknown one, a kernel of the build this processor does not run)
// leaves the choice to the processor: the first kernel that runs, which
// the baseline at the end of the list always does.
TEST(KernelChoice, ForcesEveryKernelThisProcessorRunsAndNothingElse) {
  using vorquen::batch::Choose;
  const std::vector<const Kernel*> runnable = AllKernels();
  for (const Kernel* kernel : runnable) {
    EXPECT_EQ(&Choose(kernel->name), kernel) << kernel->name;
  }
  const Kernel* best = runnable.front();
  for (const char* other : {static_cast<const char*>(nullptr), "", "sse2",
                            "AVX2", "avx2 ", "avx", "baseline2"}) {
    EXPECT_EQ(&Choose(other), best) << (other ? other : "(none)");
  }
  const vorquen::batch::KernelList all = vorquen::batch::Kernels();
  for (int k = 0; k < all.count; ++k) {
    if (!all.kernels[k].runs()) {
      EXPECT_EQ(&Choose(all.kernels[k].name), best) << all.kernels[k].name;
    }
  }
  const Kernel& last = all.kernels[all.count - 1];
  EXPECT_STREQ(last.name, "baseline");
  EXPECT_TRUE(last.runs());
}

// The shared library's functions convert through the kernel that
// VORQUEN_FORCE_KERNEL forces where this processor runs it, else through
// the first it runs, say which, and give the stored table's bits either
// way.  The tests run this once as it is and once with each kernel of the
// build forced (and an unknown name: batch.forced-kernel.*).
TEST(BatchLibrary, PublicFunctionsUseTheChosenKernel) {
  const char* forced = std::getenv(vorquen::batch::kForceKernelVariable);
  const std::vector<const Kernel*> runnable = AllKernels();
  const Kernel* expected = runnable.front();
  for (const Kernel* kernel : runnable) {
    if (forced && std::string(forced) == kernel->name) expected = kernel;
  }
  const std::string name = vBatchKernel();
  EXPECT_EQ(name, expected->name) << "forced: " << (forced ? forced : "unset");
  ExpectStoredTable([](bool forward, std::size_t n, const std::int32_t* zone,
                       const double* a, const double* b, double* r1,
                       double* r2) {
    (forward ? vBatchLBToXY : vBatchXYToLB)(n, zone, 1, a, b, r1, r2);
  });
  std::printf("batch kernel on this processor: %s (%s %s)\n", name.c_str(),
              vorquen::batch::kForceKernelVariable, forced ? forced : "unset");
}

}  // namespace
