// Which batch kernel converts: each kernel with its predicate "this
// processor runs it", the first whose predicate holds chosen, and
// VORQUEN_FORCE_KERNEL to force another for testing.
#include <cstdlib>
#include <cstring>

#include "batch/kernel_blocks.hpp"
#include "vorquen_batch.h"

namespace vorquen::batch {
namespace {

#if defined(VORQUEN_BATCH_X86_64)
// AVX-512 needs F, DQ and VL: the kernel's compile flags (src/build.mk).
bool RunsAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vl");
}
bool RunsAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif
#if defined(VORQUEN_BATCH_SIMD128)
// A WebAssembly module with SIMD instructions loads only where the engine
// has them: the kernel is there whenever the module runs.
bool RunsSimd128() { return true; }
#endif
// The per-point functions run on every processor.
bool RunsBaseline() { return true; }

// Best first; the baseline last.
constexpr Kernel kAll[] = {
#if defined(VORQUEN_BATCH_X86_64)
    {"avx512", RunsAvx512, avx512::ForwardBlock, avx512::ForwardRetryBlock,
     avx512::InverseBlock, avx512::ToWgs84Block, avx512::FromWgs84Block},
    {"avx2", RunsAvx2, avx2::ForwardBlock, avx2::ForwardRetryBlock,
     avx2::InverseBlock, avx2::ToWgs84Block, avx2::FromWgs84Block},
#endif
#if defined(VORQUEN_BATCH_SIMD128)
    {"simd128", RunsSimd128, simd128::ForwardBlock, simd128::ForwardRetryBlock,
     simd128::InverseBlock, simd128::ToWgs84Block, simd128::FromWgs84Block},
#endif
    {"baseline", RunsBaseline, nullptr, nullptr, nullptr, nullptr, nullptr},
};
constexpr int kCount = sizeof kAll / sizeof kAll[0];

}  // namespace

KernelList Kernels() { return {kAll, kCount}; }

const Kernel& Choose(const char* forced) {
  const Kernel* best = nullptr;
  for (const Kernel& kernel : kAll) {
    if (!kernel.runs()) continue;
    if (forced && std::strcmp(forced, kernel.name) == 0) return kernel;
    if (!best) best = &kernel;
  }
  return *best;  // the baseline runs everywhere
}

const Kernel& Selected() {
  static const Kernel& chosen = Choose(std::getenv(kForceKernelVariable));
  return chosen;
}

}  // namespace vorquen::batch

extern "C" VORQUEN_BATCH_API const char* vBatchKernel(void) {
  return vorquen::batch::Selected().name;
}
