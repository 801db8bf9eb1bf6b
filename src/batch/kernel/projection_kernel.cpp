// The batch kernel: blocks of points converted lane by lane without
// branches, so that the compiler turns each block loop into vector code.
// This file is compiled once per instruction set (the build defines
// VORQUEN_BATCH_ISA and the target flags); batch/projection_blocks.cpp picks
// one at run time.
//
// Every lane gives exactly the bits of vLBToXY / vXYToLB or reports that it
// cannot decide them.  The arithmetic is the scalar code's own (the series
// stages of forward_series.hpp and inverse_series.hpp, in their reference
// order, with no contraction into fused multiply-adds); only the decisions
// differ:
//   - the sine and cosine take the fast path for every lane (the argument
//     reduction runs with k = 0 where none is needed, which is exact);
//     their results are defined by correct rounding, so a lane whose
//     rounding test passes has the one right answer, and a lane whose test
//     fails (or whose argument is beyond the fast reduction, NaN or
//     infinite) is undecided;
//   - the meridian arc takes its first multiple-angle check, and the
//     lanes it leaves open are retried together with its second; the
//     footpoint latitude takes its first check and the inverse brackets
//     their widened check only; where those leave the answer open the
//     lane is undecided;
//   - the pole guard, NaN results (which the exports make canonical) and
//     everything else out of the ordinary are undecided.
// Undecided lanes are converted again by the scalar functions.
//
// Symbols: as in sin_cos.hpp, forward_series.hpp, inverse_series.hpp and
// zone_convention.hpp; zone_offset[j] the zone offset n of lane j.
#include <cmath>
#include <cstdint>

#include "batch/kernel/lane_functions.hpp"
#include "batch/kernel_blocks.hpp"
#include "numerics/exact_arithmetic.hpp"
#include "numerics/ieee_double.hpp"
#include "numerics/multiple_angles.hpp"
#include "numerics/sin_cos.hpp"
#include "projection/forward_series.hpp"
#include "projection/inverse_series.hpp"
#include "projection/krassovsky_constants.hpp"
#include "projection/zone_convention.hpp"

namespace vorquen::batch::VORQUEN_BATCH_ISA {
namespace {

using numerics::FromAngle;
using numerics::FromDoubleAngle;
using numerics::kFromAngleBounds;
using numerics::kFromDoubleAngleBounds;
using projection::CentralMeridianAtOffset;
using projection::kDegToRad;
using projection::kRadToDeg;
using projection::LongitudeAtOffset;
using projection::PrefixedEastingAtOffset;
using projection::RelativeEastingAtOffset;

// The forward lanes; the meridian arc from sin b and cos b (the first
// check of MeridianArc), or, retrying lanes that check left open, from the
// sine and cosine of 2b (its second).
template <bool kFromDoubleAngle>
VORQUEN_ALWAYS_INLINE inline void ForwardLanes(
    const double* __restrict zone_offset, const double* __restrict L,
    const double* __restrict B, double* __restrict x, double* __restrict y,
    std::int64_t* __restrict undecided) {
  using namespace projection::forward_series;
  for (int j = 0; j < kBlock; ++j) {
    const double dL = L[j] - CentralMeridianAtOffset(zone_offset[j]);
    const double b = B[j] * kDegToRad;
    const double l = dL * kDegToRad;
    const LaneSineCosine at_b = SinCosLane(b);
    const SeriesTerms terms = Series(at_b.sin, at_b.cos, l);
    double X;
    Flag arc;
    if constexpr (kFromDoubleAngle) {
      const LaneSineCosine at_2b = SinCosLane(b + b);
      arc = MeridianArcWithin(b, FromDoubleAngle(at_2b.sin, at_2b.cos),
                              kFromDoubleAngleBounds, &X)
                ? at_2b.decided
                : 0;
    } else {
      arc = MeridianArcWithin(b, FromAngle(at_b.sin, at_b.cos),
                              kFromAngleBounds, &X)
                ? 1
                : 0;
    }
    const double xj = X + terms.northing_terms;
    const double yj = PrefixedEastingAtOffset(zone_offset[j], terms.y);
    x[j] = xj;
    y[j] = yj;
    const Flag numbers = ((xj == xj) + (yj == yj) == 2) ? 1 : 0;
    undecided[j] = 1 - (at_b.decided & arc & numbers);
  }
}

}  // namespace

void ForwardBlock(const double* __restrict zone_offset,
                  const double* __restrict L, const double* __restrict B,
                  double* __restrict x, double* __restrict y,
                  std::int64_t* __restrict undecided) {
  ForwardLanes<false>(zone_offset, L, B, x, y, undecided);
}

void ForwardRetryBlock(const double* __restrict zone_offset,
                       const double* __restrict L, const double* __restrict B,
                       double* __restrict x, double* __restrict y,
                       std::int64_t* __restrict undecided) {
  ForwardLanes<true>(zone_offset, L, B, x, y, undecided);
}

void InverseBlock(const double* __restrict zone_offset,
                  const double* __restrict x, const double* __restrict y,
                  double* __restrict L, double* __restrict B,
                  std::int64_t* __restrict undecided) {
  using namespace projection::inverse_series;
  for (int j = 0; j < kBlock; ++j) {
    const double yr = RelativeEastingAtOffset(zone_offset[j], y[j]);
    const double beta = x[j] * F0;
    const LaneSineCosine at_2beta = SinCosLane(beta + beta);
    double Bf;
    const Flag footpoint =
        FootpointLatitudeWithin(beta,
                                FromDoubleAngle(at_2beta.sin, at_2beta.cos),
                                kFromDoubleAngleBounds, &Bf)
            ? 1
            : 0;
    const LaneSineCosine at_Bf = SinCosLane(Bf);
    const double sf = at_Bf.sin, cf = at_Bf.cos;
    // The pole guard's lanes (and NaN) go to the scalar code: cf + 1 == 1
    // is |cf| <= 2^-53 (and not NaN).
    const Flag series = std::fabs(cf) > 0x1p-53 ? 1 : 0;
    const Footpoint f = AtFootpoint(sf, cf, yr);
    Brackets brackets;
    const Flag within =
        SeriesBracketsWithin(f.t2, f.eta2, f.D2, &brackets) ? 1 : 0;
    const LatitudeAndDifference r = Finish(Bf, cf, yr, f, brackets);
    const double Lj = LongitudeAtOffset(zone_offset[j], r.l * kRadToDeg);
    L[j] = Lj;
    B[j] = r.B;
    const Flag numbers = ((Lj == Lj) + (r.B == r.B) == 2) ? 1 : 0;
    undecided[j] = 1 - (at_2beta.decided & footpoint & at_Bf.decided & series &
                        within & numbers);
  }
}

}  // namespace vorquen::batch::VORQUEN_BATCH_ISA
