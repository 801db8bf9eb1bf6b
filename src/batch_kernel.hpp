// The batch kernel's blocks, one set per instruction set (see
// batch_kernel.cpp): each converts kBlock points of contiguous arrays and
// marks the points it could not decide; the caller converts those again
// with the scalar functions.  n is the zone offset (zone - 30) per point.
#ifndef VORQUEN_BATCH_KERNEL_HPP
#define VORQUEN_BATCH_KERNEL_HPP

#include <cstddef>
#include <cstdint>

namespace vorquen::batch {

// Points per block: four AVX-512 vectors, enough independent work to hide
// the latency of the table gathers and the dividers (measured: 16 is about
// a tenth slower).
constexpr int kBlock = 32;

// A kernel; the baseline has none (forward, inverse null) and converts
// point by point.
struct Kernel {
  const char* name;
  void (*forward)(const double* n, const double* L, const double* B, double* x,
                  double* y, std::int64_t* undecided);
  // The forward points left undecided, again, with the meridian arc's
  // second check.
  void (*forward_retry)(const double* n, const double* L, const double* B,
                        double* x, double* y, std::int64_t* undecided);
  void (*inverse)(const double* n, const double* x, const double* y, double* L,
                  double* B, std::int64_t* undecided);
};

#define VORQUEN_BATCH_DECLARE(isa)                                          \
  namespace isa {                                                           \
  void ForwardBlock(const double* n, const double* L, const double* B,      \
                    double* x, double* y, std::int64_t* undecided);         \
  void ForwardRetryBlock(const double* n, const double* L, const double* B, \
                         double* x, double* y, std::int64_t* undecided);    \
  void InverseBlock(const double* n, const double* x, const double* y,      \
                    double* L, double* B, std::int64_t* undecided);         \
  }
VORQUEN_BATCH_DECLARE(avx512)
VORQUEN_BATCH_DECLARE(avx2)
#undef VORQUEN_BATCH_DECLARE

// The kernels this build has, best first; the last is the baseline, the
// per-point functions in a loop, which every machine runs.
// Kernels() lists those this processor can run; Selected() is the first.
struct KernelList {
  const Kernel* kernels;
  int count;
};
KernelList Kernels();
const Kernel& Selected();

// The batch conversions through a given kernel (the public functions use
// Selected(); the tests force each kernel in turn).
void Forward(const Kernel& kernel, std::size_t n, const std::int32_t* zone,
             std::ptrdiff_t zone_stride, const double* L, const double* B,
             double* x, double* y);
void Inverse(const Kernel& kernel, std::size_t n, const std::int32_t* zone,
             std::ptrdiff_t zone_stride, const double* x, const double* y,
             double* L, double* B);

}  // namespace vorquen::batch

#endif  // VORQUEN_BATCH_KERNEL_HPP
