// The library's sine, cosine and arctangent as the batch kernels' lanes
// take them: the fast paths for every lane, without branches, so that the
// compiler turns a loop over lanes into vector code; a lane whose result
// the fast path cannot decide says so, and its caller converts that point
// again with the per-point functions.  Included only by the kernels, which
// are compiled once per instruction set (VORQUEN_BATCH_ISA names it).
//
// Symbols: as in sin_cos.hpp and arctangent.hpp.
#ifndef VORQUEN_BATCH_KERNEL_LANE_FUNCTIONS_HPP
#define VORQUEN_BATCH_KERNEL_LANE_FUNCTIONS_HPP

#include <cmath>
#include <cstdint>

#include "numerics/arctangent.hpp"
#include "numerics/exact_arithmetic.hpp"
#include "numerics/ieee_double.hpp"
#include "numerics/sin_cos.hpp"

#ifndef VORQUEN_BATCH_ISA
#error \
    "batch/kernel/lane_functions.hpp belongs to the batch kernels (VORQUEN_BATCH_ISA)"
#endif

namespace vorquen::batch::VORQUEN_BATCH_ISA {
namespace {

namespace arctangent = numerics::arctangent;
namespace sin_cos = numerics::sin_cos;
using numerics::DoubleDouble;
using numerics::RoundsUniquely;

// Lane flags are 64-bit integers (0 or 1), the width of the doubles
// beside them: the vectorizer handles those where it gives up on bools.
using Flag = std::int64_t;

struct LaneSineCosine {
  double sin, cos;
  Flag decided;
};

// Ziv's test for a sine or cosine y of the fast path, as a lane flag.
VORQUEN_ALWAYS_INLINE inline Flag RoundedLane(const DoubleDouble& y,
                                              double reduction_error,
                                              double* out) {
  const double bound =
      sin_cos::kRelativeError * std::fabs(y.hi) + reduction_error;
  return RoundsUniquely(y, bound, out) ? 1 : 0;
}

// sin x and cos x by the fast path of sin_cos.hpp for any lane, without
// branches.  An argument beyond the fast reduction (or NaN, infinite) is
// replaced by 0 so that the table index stays in range, and undecided.
VORQUEN_ALWAYS_INLINE inline LaneSineCosine SinCosLane(double x) {
  using namespace sin_cos;
  const double magnitude = std::fabs(x);
  const bool reducible = magnitude <= kFastReductionLimit;
  const double xr = reducible ? x : 0.0;
  const Reduction reduced = Reduce(xr);
  DoubleDouble s, c;
  SinCosReduced(reduced.r.hi, reduced.r.lo, &s, &c);
  // With k = 0 the reduction is exact (r = x).
  const double reduction_error =
      reduced.k == 0 ? 0.0 : ReductionError(reduced.r);
  DoubleDouble sin_x, cos_x;
  InQuadrant(reduced.q, s, c, &sin_x, &cos_x);
  LaneSineCosine out;
  const Flag sin_decided = RoundedLane(sin_x, reduction_error, &out.sin);
  const Flag cos_decided = RoundedLane(cos_x, reduction_error, &out.cos);
  out.decided = (reducible ? 1 : 0) & sin_decided & cos_decided;
  // Below 2^-27: sin x = x, cos x = 1 (see kTiny).
  const bool tiny = magnitude < kTiny;
  out.sin = tiny ? x : out.sin;
  out.cos = tiny ? 1.0 : out.cos;
  out.decided = tiny ? 1 : out.decided;
  return out;
}

struct LaneAngle {
  double angle;
  Flag decided;
};

// atan2(y, x) by the series in double (arctangent::AngleFast) for any
// lane, without the scaling Atan2 does: a lane is decided only where that
// scaling could not change a bit (the larger magnitude b within 2^-400 ..
// 2^400, the ratio at least 2^-200; so neither is zero, infinite or NaN)
// and Ziv's test passes.  Other lanes compute 1/1 so that the table index
// stays in range.  With both magnitudes non-zero, y < 0 is Atan2's sign
// bit of y and x < 0 its sign bit of x.
VORQUEN_ALWAYS_INLINE inline LaneAngle Atan2Lane(double y, double x) {
  const double ay = std::fabs(y), ax = std::fabs(x);
  const bool swapped = ay > ax;
  const double a = swapped ? ax : ay, b = swapped ? ay : ax;
  const bool plain = b >= 0x1p-400 && b <= 0x1p400 && a >= b * 0x1p-200;
  double angle;
  const bool rounded = arctangent::AngleFast(plain ? a : 1.0, plain ? b : 1.0,
                                             swapped, x < 0, &angle);
  return {y < 0 ? -angle : angle, (plain && rounded) ? 1 : 0};
}

}  // namespace
}  // namespace vorquen::batch::VORQUEN_BATCH_ISA

#endif  // VORQUEN_BATCH_KERNEL_LANE_FUNCTIONS_HPP
