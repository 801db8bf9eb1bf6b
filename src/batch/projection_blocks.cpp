// The batch functions: blocks of points through the chosen kernel
// (batch/kernel_choice.cpp), and every point the kernel leaves undecided
// through the per-point functions, so that each result is theirs to the bit.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "batch/kernel_blocks.hpp"
#include "projection/zone_convention.hpp"
#include "vorquen.h"
#include "vorquen_batch.h"

namespace vorquen::batch {
namespace {

// Whether n doubles at p and n doubles at q share no memory (std::less
// orders any two pointers).
bool Apart(const double* p, const double* q, std::size_t n) {
  const std::less<const double*> before;
  return !before(p, q + n) || !before(q, p + n);
}

using Block = void (*)(const double*, const double*, const double*, double*,
                       double*, std::int64_t*);
using Point = void (*)(std::int32_t, double, double, double*, double*);

// Up to kBlock points on their way through a kernel: copies of their
// inputs (so that outputs may alias inputs, as the kernel's arrays may
// not), their results, and where the results go.  Unused lanes hold
// zeros.
struct Lanes {
  alignas(64) double zone_offset[kBlock], in1[kBlock], in2[kBlock],
      out1[kBlock], out2[kBlock];
  alignas(64) std::int64_t undecided[kBlock];
  std::int32_t zone[kBlock];
  std::size_t index[kBlock];
  int count = 0;

  void Add(std::size_t i, std::int32_t z, double a, double b) {
    index[count] = i;
    zone[count] = z;
    zone_offset[count] = projection::ZoneOffset(z);
    in1[count] = a;
    in2[count] = b;
    ++count;
  }
  void Pad() {
    for (int j = count; j < kBlock; ++j) zone_offset[j] = in1[j] = in2[j] = 0;
  }
  void Convert(Block block) {
    Pad();
    block(zone_offset, in1, in2, out1, out2, undecided);
  }
};

// The conversion of n points: each block through `block`; the points it
// leaves undecided through `retry` (collected until a block is full), and
// what is still undecided, or everything where there is no kernel,
// through the per-point function.
class Run {
 public:
  Run(Block block, Block retry, Point point, double* r1, double* r2)
      : block_(block), retry_(retry), point_(point), r1_(r1), r2_(r2) {}

  void Over(std::size_t n, const std::int32_t* zone, std::ptrdiff_t zone_stride,
            const double* a, const double* b) {
    if (!block_) {
      PointByPoint(0, n, zone, zone_stride, a, b);
      return;
    }
    // No point, nothing read: not even the zone (n = 0 may come with a
    // null or dangling zone pointer).
    if (n == 0) return;
    // Where no output shares memory with an input or the other output,
    // the kernel reads and writes the caller's arrays for every whole
    // block; otherwise (a conversion in place) each block goes through
    // copies in `lanes`.
    const bool apart = Apart(r1_, a, n) && Apart(r1_, b, n) &&
                       Apart(r2_, a, n) && Apart(r2_, b, n) &&
                       Apart(r1_, r2_, n);
    Lanes lanes;
    // One zone for all: its lanes filled once.
    if (zone_stride == 0) {
      for (int j = 0; j < kBlock; ++j) {
        lanes.zone[j] = *zone;
        lanes.zone_offset[j] = projection::ZoneOffset(*zone);
      }
    }
    for (std::size_t start = 0; start < n; start += kBlock) {
      const int count = n - start < kBlock ? int(n - start) : kBlock;
      if (count < kFewestForBlock) {
        PointByPoint(start, n, zone, zone_stride, a, b);
        break;
      }
      if (zone_stride != 0) {
        for (int j = 0; j < count; ++j) {
          lanes.zone[j] = zone[std::ptrdiff_t(start + j) * zone_stride];
          lanes.zone_offset[j] = projection::ZoneOffset(lanes.zone[j]);
        }
      }
      const bool direct = apart && count == kBlock;
      if (direct) {
        block_(lanes.zone_offset, a + start, b + start, r1_ + start,
               r2_ + start, lanes.undecided);
      } else {
        std::memcpy(lanes.in1, a + start, count * sizeof(double));
        std::memcpy(lanes.in2, b + start, count * sizeof(double));
        lanes.count = count;
        lanes.Convert(block_);
        // Every result out at once; the undecided lanes' are written
        // again once decided (their inputs are in `lanes`, should the
        // outputs overwrite them).
        std::memcpy(r1_ + start, lanes.out1, count * sizeof(double));
        std::memcpy(r2_ + start, lanes.out2, count * sizeof(double));
      }
      std::int64_t any_undecided = 0;
      for (int j = 0; j < kBlock; ++j) any_undecided |= lanes.undecided[j];
      if (!any_undecided) continue;
      for (int j = 0; j < count; ++j) {
        if (!lanes.undecided[j]) continue;
        lanes.index[j] = start + j;
        if (direct) {
          lanes.in1[j] = a[start + j];
          lanes.in2[j] = b[start + j];
        }
        if (retry_) {
          pending_.Add(start + j, lanes.zone[j], lanes.in1[j], lanes.in2[j]);
          if (pending_.count == kBlock) Retry();
        } else {
          Store(lanes, j);
        }
      }
    }
    if (pending_.count) Retry();
  }

 private:
  // Points first..last-1 through the per-point function.
  void PointByPoint(std::size_t first, std::size_t last,
                    const std::int32_t* zone, std::ptrdiff_t zone_stride,
                    const double* a, const double* b) {
    for (std::size_t i = first; i < last; ++i) {
      point_(zone[std::ptrdiff_t(i) * zone_stride], a[i], b[i], &r1_[i],
             &r2_[i]);
    }
  }

  // Lane j's result, from the per-point function where it is undecided.
  void Store(Lanes& lanes, int j) {
    if (lanes.undecided[j]) {
      point_(lanes.zone[j], lanes.in1[j], lanes.in2[j], &lanes.out1[j],
             &lanes.out2[j]);
    }
    r1_[lanes.index[j]] = lanes.out1[j];
    r2_[lanes.index[j]] = lanes.out2[j];
  }
  void Retry() {
    pending_.Convert(retry_);
    for (int j = 0; j < pending_.count; ++j) Store(pending_, j);
    pending_.count = 0;
  }

  Block block_, retry_;
  Point point_;
  double *r1_, *r2_;
  Lanes pending_;
};

}  // namespace

void Forward(const Kernel& kernel, std::size_t n, const std::int32_t* zone,
             std::ptrdiff_t zone_stride, const double* L, const double* B,
             double* x, double* y) {
  Run(kernel.forward, kernel.forward_retry, vLBToXY, x, y)
      .Over(n, zone, zone_stride, L, B);
}

void Inverse(const Kernel& kernel, std::size_t n, const std::int32_t* zone,
             std::ptrdiff_t zone_stride, const double* x, const double* y,
             double* L, double* B) {
  Run(kernel.inverse, nullptr, vXYToLB, L, B).Over(n, zone, zone_stride, x, y);
}

}  // namespace vorquen::batch

using vorquen::batch::Selected;

extern "C" VORQUEN_BATCH_API void vBatchLBToXY(std::size_t n,
                                               const std::int32_t* zone,
                                               std::ptrdiff_t zone_stride,
                                               const double* L, const double* B,
                                               double* x, double* y) {
  vorquen::batch::Forward(Selected(), n, zone, zone_stride, L, B, x, y);
}

extern "C" VORQUEN_BATCH_API void vBatchXYToLB(std::size_t n,
                                               const std::int32_t* zone,
                                               std::ptrdiff_t zone_stride,
                                               const double* x, const double* y,
                                               double* L, double* B) {
  vorquen::batch::Inverse(Selected(), n, zone, zone_stride, x, y, L, B);
}
