// Per-point cost of the two conversions against the peers, on the same
// 1 000 000 random in-zone points (zone 50: |L - 117| <= 3 deg,
// |B| <= 84 deg), all in one run:
//   - Vorquen through the shared library's exports, and the batch library
//     (libVorquenBatch) on the whole array;
//   - PROJ tmerc (default algorithm and +approx) on the Krassovsky ellipsoid,
//     batch transform of the whole array (PROJ's fastest path);
//   - GeographicLib TransverseMercator and TransverseMercatorExact
//     (a = 6378245, f = 1/298.3, k0 = 1);
//   - the floor: one sincos and one sqrt per point, the least a projection
//     of this kind must compute, per call (glibc's scalar functions) and
//     in vectors (libmvec, the widest width the processor has).
// Every benchmark reports items_per_second; bench/per_call.sh prints ratios.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <GeographicLib/TransverseMercator.hpp>
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "points.hpp"
#include "vector_floor.hpp"
#include "vorquen.h"
#include "vorquen_batch.h"

namespace {

using namespace bench;

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kPoints);
}

// Times `convert(i)` (which returns a sum of its results, so that nothing
// is optimised away) over all points.
template <class Convert>
void OverPoints(benchmark::State& state, Convert convert) {
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < kPoints; ++i) sum += convert(i);
    benchmark::DoNotOptimize(sum);
  }
  Finish(state);
}

void Vorquen_Forward(benchmark::State& state) {
  const Points& p = Data();
  OverPoints(state, [&p](std::size_t i) {
    double x, y;
    vLBToXY(kZone, p.L[i], p.B[i], &x, &y);
    return x + y;
  });
}

void Vorquen_Inverse(benchmark::State& state) {
  const Points& p = Data();
  OverPoints(state, [&p](std::size_t i) {
    double L, B;
    vXYToLB(kZone, p.x[i], p.y[i], &L, &B);
    return L + B;
  });
}

// The batch library over the whole array.
void VorquenBatch_Forward(benchmark::State& state) {
  const Points& p = Data();
  std::vector<double> x(kPoints), y(kPoints);
  const std::int32_t zone = kZone;
  for (auto _ : state) {
    vBatchLBToXY(kPoints, &zone, 0, p.L.data(), p.B.data(), x.data(), y.data());
    benchmark::DoNotOptimize(x.data());
  }
  state.SetLabel(vBatchKernel());
  Finish(state);
}

void VorquenBatch_Inverse(benchmark::State& state) {
  const Points& p = Data();
  std::vector<double> L(kPoints), B(kPoints);
  const std::int32_t zone = kZone;
  for (auto _ : state) {
    vBatchXYToLB(kPoints, &zone, 0, p.x.data(), p.y.data(), L.data(), B.data());
    benchmark::DoNotOptimize(L.data());
  }
  state.SetLabel(vBatchKernel());
  Finish(state);
}

// The vector floor (libmvec), where the processor has AVX2 or AVX-512.
void Floor_Vector(benchmark::State& state) {
  const Points& p = Data();
  if (VectorFloorWidth() == 0) {
    state.SkipWithError("no AVX2: no vector floor");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(VectorFloor(p.B.data(), kPoints));
  }
  state.SetLabel(std::to_string(VectorFloorWidth()) + " lanes");
  Finish(state);
}

// One sincos and one sqrt per point: the prime-vertical radius at B and the
// trigonometry of B itself are the least any series or exact method needs.
void Floor_SincosSqrt(benchmark::State& state) {
  const Points& p = Data();
  OverPoints(state, [&p](std::size_t i) {
    const double b = p.B[i] * 0.017453292519943295;
    const double s = std::sin(b), c = std::cos(b);
    return c / std::sqrt(1 - 0.0066934216229659 * s * s);
  });
}

class Proj {
 public:
  explicit Proj(const char* def) : ctx_(proj_context_create()) {
    pj_ = proj_create(ctx_, def);
    if (!pj_) throw std::runtime_error("PROJ rejects the definition");
  }
  ~Proj() {
    proj_destroy(pj_);
    proj_context_destroy(ctx_);
  }
  Proj(const Proj&) = delete;
  Proj& operator=(const Proj&) = delete;
  PJ* get() const { return pj_; }

 private:
  PJ_CONTEXT* ctx_;
  PJ* pj_;
};

// PROJ's input in its own units: radians forward, metres (east, north)
// inverse.
std::vector<PJ_COORD> ProjInput(PJ_DIRECTION dir) {
  const Points& p = Data();
  std::vector<PJ_COORD> in(kPoints);
  for (std::size_t i = 0; i < kPoints; ++i) {
    in[i] = dir == PJ_FWD
                ? proj_coord(proj_torad(p.L[i]), proj_torad(p.B[i]), 0, 0)
                : proj_coord(p.y[i], p.x[i], 0, 0);
  }
  return in;
}

// proj_trans_array on the whole array: PROJ's fastest path.
void ProjBatch(benchmark::State& state, const char* def, PJ_DIRECTION dir) {
  Proj proj(def);
  const std::vector<PJ_COORD> in = ProjInput(dir);
  std::vector<PJ_COORD> work;
  for (auto _ : state) {
    work = in;
    proj_trans_array(proj.get(), dir, kPoints, work.data());
    benchmark::DoNotOptimize(work.data());
  }
  Finish(state);
}

// proj_trans point by point, as a caller converting one point at a time.
void ProjPerPoint(benchmark::State& state, const char* def, PJ_DIRECTION dir) {
  Proj proj(def);
  const std::vector<PJ_COORD> in = ProjInput(dir);
  for (auto _ : state) {
    double sum = 0;
    for (const PJ_COORD& c : in) {
      const PJ_COORD r = proj_trans(proj.get(), dir, c);
      sum += r.xy.x + r.xy.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  Finish(state);
}

constexpr char kTmerc[] =
    "+proj=tmerc +ellps=krass +lon_0=117 +x_0=20500000 +k_0=1";
constexpr char kTmercApprox[] =
    "+proj=tmerc +approx +ellps=krass +lon_0=117 +x_0=20500000 +k_0=1";

void Proj_Tmerc_Forward(benchmark::State& s) { ProjBatch(s, kTmerc, PJ_FWD); }
void Proj_Tmerc_Inverse(benchmark::State& s) { ProjBatch(s, kTmerc, PJ_INV); }
void Proj_TmercPerPoint_Forward(benchmark::State& s) {
  ProjPerPoint(s, kTmerc, PJ_FWD);
}
void Proj_TmercPerPoint_Inverse(benchmark::State& s) {
  ProjPerPoint(s, kTmerc, PJ_INV);
}
void Proj_TmercApprox_Forward(benchmark::State& s) {
  ProjBatch(s, kTmercApprox, PJ_FWD);
}
void Proj_TmercApprox_Inverse(benchmark::State& s) {
  ProjBatch(s, kTmercApprox, PJ_INV);
}

template <class TM>
void GeographicLibForward(benchmark::State& state) {
  const Points& p = Data();
  const TM tm(6378245, 1 / 298.3, 1);
  OverPoints(state, [&](std::size_t i) {
    double e, n;
    tm.Forward(kCentralMeridian, p.B[i], p.L[i], e, n);
    return e + n;
  });
}

template <class TM>
void GeographicLibInverse(benchmark::State& state) {
  const Points& p = Data();
  const TM tm(6378245, 1 / 298.3, 1);
  OverPoints(state, [&](std::size_t i) {
    double lat, lon;
    tm.Reverse(kCentralMeridian, p.y[i] - kPrefix - kFalseEasting, p.x[i], lat,
               lon);
    return lat + lon;
  });
}

using GeographicLib::TransverseMercator;
using GeographicLib::TransverseMercatorExact;

}  // namespace

BENCHMARK(Floor_SincosSqrt)->Unit(benchmark::kMillisecond);
BENCHMARK(Floor_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(VorquenBatch_Forward)->Unit(benchmark::kMillisecond);
BENCHMARK(VorquenBatch_Inverse)->Unit(benchmark::kMillisecond);
BENCHMARK(Vorquen_Forward)->Unit(benchmark::kMillisecond);
BENCHMARK(Vorquen_Inverse)->Unit(benchmark::kMillisecond);
BENCHMARK(Proj_Tmerc_Forward)->Unit(benchmark::kMillisecond);
BENCHMARK(Proj_Tmerc_Inverse)->Unit(benchmark::kMillisecond);
BENCHMARK(Proj_TmercPerPoint_Forward)->Unit(benchmark::kMillisecond);
BENCHMARK(Proj_TmercPerPoint_Inverse)->Unit(benchmark::kMillisecond);
BENCHMARK(Proj_TmercApprox_Forward)->Unit(benchmark::kMillisecond);
BENCHMARK(Proj_TmercApprox_Inverse)->Unit(benchmark::kMillisecond);
BENCHMARK(GeographicLibForward<TransverseMercator>)
    ->Name("GeographicLib_TransverseMercator_Forward")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GeographicLibInverse<TransverseMercator>)
    ->Name("GeographicLib_TransverseMercator_Inverse")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GeographicLibForward<TransverseMercatorExact>)
    ->Name("GeographicLib_TransverseMercatorExact_Forward")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(GeographicLibInverse<TransverseMercatorExact>)
    ->Name("GeographicLib_TransverseMercatorExact_Inverse")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
