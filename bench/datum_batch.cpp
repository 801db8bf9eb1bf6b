// The datum step over arrays against PROJ's own pipeline, on the same
// 1 000 000 WGS 84 points of Russia (30..60 E, 42..62 N), in one run:
//   - Vorquen: vBatchFromWgs84 by EPSG:5044, two-dimensional;
//   - PROJ: the operation EPSG:4326 to EPSG:4284 as proj_create_crs_to_crs
//     chooses it (EPSG:5044 here), axis order normalized, over the whole
//     array with proj_trans_generic (PROJ's fastest path).
// Both report items_per_second; bench/datum.sh prints the ratio.
#include <benchmark/benchmark.h>
#include <proj.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "vorquen_datum.h"

namespace {

constexpr std::size_t kPoints = 1000000;

struct Points {
  std::vector<double> lon, lat;
};

const Points& Data() {
  static const Points p = [] {
    Points p;
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> lon(30, 60), lat(42, 62);
    for (std::size_t i = 0; i < kPoints; ++i) {
      p.lon.push_back(lon(rng));
      p.lat.push_back(lat(rng));
    }
    return p;
  }();
  return p;
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void VorquenDatum_FromWgs84(benchmark::State& state) {
  const Points& p = Data();
  vDatumShift gost;
  if (!vDatumOperation(5044, &gost)) throw std::runtime_error("EPSG:5044");
  std::vector<double> lon(kPoints), lat(kPoints);
  for (auto _ : state) {
    vBatchFromWgs84(kPoints, &gost, p.lon.data(), p.lat.data(), nullptr,
                    lon.data(), lat.data(), nullptr);
    benchmark::DoNotOptimize(lon.data());
  }
  Finish(state);
}

void ProjPipeline_FromWgs84(benchmark::State& state) {
  const Points& p = Data();
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* chosen = proj_create_crs_to_crs(ctx, "EPSG:4326", "EPSG:4284", nullptr);
  PJ* pj = chosen ? proj_normalize_for_visualization(ctx, chosen) : nullptr;
  if (!pj) throw std::runtime_error("PROJ has no EPSG:4326 to EPSG:4284");
  std::vector<double> lon(kPoints), lat(kPoints);
  for (auto _ : state) {
    lon = p.lon;
    lat = p.lat;
    proj_trans_generic(pj, PJ_FWD, lon.data(), sizeof(double), kPoints,
                       lat.data(), sizeof(double), kPoints, nullptr, 0, 0,
                       nullptr, 0, 0);
    benchmark::DoNotOptimize(lon.data());
  }
  // proj_create_crs_to_crs keeps every candidate and picks one per point
  // by its area; the label names the object it made.
  if (const char* name = proj_get_name(pj)) state.SetLabel(name);
  proj_destroy(pj);
  proj_destroy(chosen);
  proj_context_destroy(ctx);
  Finish(state);
}

}  // namespace

BENCHMARK(VorquenDatum_FromWgs84)->Unit(benchmark::kMillisecond);
BENCHMARK(ProjPipeline_FromWgs84)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
