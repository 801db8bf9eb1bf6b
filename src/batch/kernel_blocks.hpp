// The batch kernel's blocks, one set per instruction set (see
// batch/kernel/projection_kernel.cpp): each converts kBlock points of
// contiguous arrays and marks the points it could not decide; the caller
// converts those again with the scalar functions.  zone_offset holds the zone
// offset n = zone - 30 of each point (projection/zone_convention.hpp); n in the
// functions over arrays is the number of points.
#ifndef VORQUEN_BATCH_KERNEL_BLOCKS_HPP
#define VORQUEN_BATCH_KERNEL_BLOCKS_HPP

#include <cstddef>
#include <cstdint>

#include "datum/datum_step.hpp"

namespace vorquen::batch {

// Points per block: four AVX-512 vectors, enough independent work to hide
// the latency of the table gathers and the dividers (measured: 16 is about
// a tenth slower).
constexpr int kBlock = 32;
// A block takes about the time of five points converted one by one
// (measured for the forward and inverse conversions and the datum step:
// 32 lanes of 8, 12 and 27 ns against 55, 100 and 190 ns a point), so
// fewer points than that go point by point: a caller converting one point
// at a time (a database row) never pays for 31 empty lanes.
constexpr int kFewestForBlock = 5;

// A kernel; the baseline has none (forward, inverse null) and converts
// point by point.
struct Kernel {
  const char* name;
  // Whether this processor runs it.
  bool (*runs)();
  void (*forward)(const double* zone_offset, const double* L, const double* B,
                  double* x, double* y, std::int64_t* undecided);
  // The forward points left undecided, again, with the meridian arc's
  // second check.
  void (*forward_retry)(const double* zone_offset, const double* L,
                        const double* B, double* x, double* y,
                        std::int64_t* undecided);
  void (*inverse)(const double* zone_offset, const double* x, const double* y,
                  double* L, double* B, std::int64_t* undecided);
  // The datum step (datum/datum_step.hpp) to and from WGS 84 by the shift t,
  // heights out only where with_height (h_out is written either way).
  using DatumBlock = void (*)(const datum::Helmert& t, bool with_height,
                              const double* lon, const double* lat,
                              const double* h, double* lon_out, double* lat_out,
                              double* h_out, std::int64_t* undecided);
  DatumBlock to_wgs84, from_wgs84;
};

#define VORQUEN_BATCH_DECLARE(isa)                                           \
  namespace isa {                                                            \
  void ForwardBlock(const double* zone_offset, const double* L,              \
                    const double* B, double* x, double* y,                   \
                    std::int64_t* undecided);                                \
  void ForwardRetryBlock(const double* zone_offset, const double* L,         \
                         const double* B, double* x, double* y,              \
                         std::int64_t* undecided);                           \
  void InverseBlock(const double* zone_offset, const double* x,              \
                    const double* y, double* L, double* B,                   \
                    std::int64_t* undecided);                                \
  void ToWgs84Block(const datum::Helmert& t, bool with_height,               \
                    const double* lon, const double* lat, const double* h,   \
                    double* lon_out, double* lat_out, double* h_out,         \
                    std::int64_t* undecided);                                \
  void FromWgs84Block(const datum::Helmert& t, bool with_height,             \
                      const double* lon, const double* lat, const double* h, \
                      double* lon_out, double* lat_out, double* h_out,       \
                      std::int64_t* undecided);                              \
  }
VORQUEN_BATCH_DECLARE(avx512)
VORQUEN_BATCH_DECLARE(avx2)
VORQUEN_BATCH_DECLARE(simd128)
#undef VORQUEN_BATCH_DECLARE

// The kernels this build has, best first; the last is the baseline, the
// per-point functions in a loop, which every machine runs
// (batch/kernel_choice.cpp).
struct KernelList {
  const Kernel* kernels;
  int count;
};
KernelList Kernels();

// The environment variable that forces a kernel, for testing: its value
// is a kernel's name ("avx512", "avx2", "simd128", "baseline").
inline constexpr char kForceKernelVariable[] = "VORQUEN_FORCE_KERNEL";

// The kernel named `forced` where the build has it and this processor runs
// it; otherwise (no name, an unknown one, or a kernel this processor does
// not run) the first kernel this processor runs.  Never an error: what
// was chosen is the name vBatchKernel() reports.
const Kernel& Choose(const char* forced);

// The kernel of the public functions: Choose() of VORQUEN_FORCE_KERNEL's
// value, once, at the first call.
const Kernel& Selected();

// The batch conversions through a given kernel (the public functions use
// Selected(); the tests force each kernel in turn).
void Forward(const Kernel& kernel, std::size_t n, const std::int32_t* zone,
             std::ptrdiff_t zone_stride, const double* L, const double* B,
             double* x, double* y);
void Inverse(const Kernel& kernel, std::size_t n, const std::int32_t* zone,
             std::ptrdiff_t zone_stride, const double* x, const double* y,
             double* L, double* B);
// The datum step over arrays through a given kernel, as
// batch::ToWgs84Many and batch::FromWgs84Many (which use Selected()).
void ToWgs84(const Kernel& kernel, const datum::Helmert& t, std::size_t n,
             const double* lon, const double* lat, const double* h,
             double* lon_out, double* lat_out, double* h_out);
void FromWgs84(const Kernel& kernel, const datum::Helmert& t, std::size_t n,
               const double* lon, const double* lat, const double* h,
               double* lon_out, double* lat_out, double* h_out);

}  // namespace vorquen::batch

#endif  // VORQUEN_BATCH_KERNEL_BLOCKS_HPP
