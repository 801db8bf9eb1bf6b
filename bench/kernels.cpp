// The batch conversions through each kernel this processor runs (the
// public functions take the first), on the benchmarks' points: what a
// port with fewer lanes, such as the WebAssembly package's 128-bit kernel
// (bench/web.sh), is measured against.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "batch/kernel_blocks.hpp"
#include "points.hpp"

namespace {

void Convert(benchmark::State& state, const vorquen::batch::Kernel* kernel,
             bool forward) {
  const bench::Points& p = bench::Data();
  std::vector<double> r1(bench::kPoints), r2(bench::kPoints);
  const std::int32_t zone = bench::kZone;
  for (auto _ : state) {
    if (forward) {
      vorquen::batch::Forward(*kernel, bench::kPoints, &zone, 0, p.L.data(),
                              p.B.data(), r1.data(), r2.data());
    } else {
      vorquen::batch::Inverse(*kernel, bench::kPoints, &zone, 0, p.x.data(),
                              p.y.data(), r1.data(), r2.data());
    }
    benchmark::DoNotOptimize(r1.data());
  }
  state.SetItemsProcessed(state.iterations() * bench::kPoints);
}

}  // namespace

// Kernel_<name>_Forward and Kernel_<name>_Inverse for every kernel.
int main(int argc, char** argv) {
  const vorquen::batch::KernelList list = vorquen::batch::Kernels();
  for (int k = 0; k < list.count; ++k) {
    const vorquen::batch::Kernel* kernel = &list.kernels[k];
    if (!kernel->runs()) continue;
    for (const bool forward : {true, false}) {
      const std::string name = std::string("Kernel_") + kernel->name +
                               (forward ? "_Forward" : "_Inverse");
      benchmark::RegisterBenchmark(name.c_str(), Convert, kernel, forward)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
