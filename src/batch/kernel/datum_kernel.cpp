// The datum step's batch kernel: blocks of points through the geocentric
// conversion, the Helmert transformation and Bowring's latitude lane by
// lane without branches, so that the compiler turns each block loop into
// vector code.  Compiled once per instruction set, as
// batch/kernel/projection_kernel.cpp.
//
// Every lane gives exactly the bits of datum::ToWgs84 / datum::FromWgs84
// or reports that it cannot decide them: the arithmetic is the per-point
// code's own formulas (datum/datum_step.hpp); the sines, cosines and
// arctangents take their fast paths (batch/kernel/lane_functions.hpp), whose
// results are defined by correct rounding, so a lane whose rounding tests pass
// has the one right answer. Lanes whose tests fail, whose arguments are out of
// the ordinary (NaN, infinities, longitudes beyond +-180 degrees, which the
// per-point functions reduce first, the poles' zero arctangent arguments) or
// whose results are NaN are undecided and converted again by the per-point
// functions.
//
// Symbols: as in datum/datum_step.hpp.
#include <cmath>
#include <cstdint>

#include "batch/kernel/lane_functions.hpp"
#include "batch/kernel_blocks.hpp"
#include "datum/datum_step.hpp"
#include "numerics/ieee_double.hpp"

namespace vorquen::batch::VORQUEN_BATCH_ISA {
namespace {

// Geodetic on the ellipsoid `from` to geodetic on `to`, through the
// Helmert transformation t forward (to WGS 84) or reverse (from it).
template <bool kForward, bool kWithHeight>
void DatumLanes(const datum::Helmert& t, const datum::Ellipsoid& from,
                const datum::Ellipsoid& to, const double* __restrict lon,
                const double* __restrict lat, const double* __restrict h,
                double* __restrict lon_out, double* __restrict lat_out,
                double* __restrict h_out, std::int64_t* __restrict undecided) {
  using namespace datum;
  // Copies, so that the compiler knows the stores below leave them alone.
  const Helmert shift = t;
  const Rotation r = RotationOf(shift);
  const double m = ScaleOf(shift);
  const Ellipsoid source = from, target = to;
  for (int j = 0; j < kBlock; ++j) {
    const LaneSineCosine phi = SinCosLane(lat[j] * kRadiansPerDegree);
    const LaneSineCosine lam = SinCosLane(lon[j] * kRadiansPerDegree);
    const Geocentric c =
        GeocentricOf(source, phi.sin, phi.cos, lam.sin, lam.cos, h[j]);
    const Geocentric moved = kForward ? HelmertForward(shift, r, m, c)
                                      : HelmertReverse(shift, r, m, c);
    const LatitudeTangent tangent = BowringLatitude(target, moved);
    const LaneAngle L = Atan2Lane(moved.Y, moved.X);
    const LaneAngle B = Atan2Lane(tangent.num, tangent.den);
    const double lon_j = ToDegrees(L.angle), lat_j = ToDegrees(B.angle);
    lon_out[j] = lon_j;
    lat_out[j] = lat_j;
    Flag numbers = ((lon_j == lon_j) + (lat_j == lat_j) == 2) ? 1 : 0;
    if constexpr (kWithHeight) {
      const double h_j = HeightAt(target, tangent, moved.Z);
      h_out[j] = h_j;
      numbers &= (h_j == h_j) ? 1 : 0;
    } else {
      h_out[j] = 0;
    }
    const Flag within_turn = std::fabs(lon[j]) <= 180 ? 1 : 0;
    undecided[j] = 1 - (phi.decided & lam.decided & L.decided & B.decided &
                        numbers & within_turn);
  }
}

template <bool kForward>
void Datum(const datum::Helmert& t, bool with_height, const double* lon,
           const double* lat, const double* h, double* lon_out, double* lat_out,
           double* h_out, std::int64_t* undecided) {
  const datum::Ellipsoid& from = kForward ? datum::kKrassovsky : datum::kWgs84;
  const datum::Ellipsoid& to = kForward ? datum::kWgs84 : datum::kKrassovsky;
  if (with_height) {
    DatumLanes<kForward, true>(t, from, to, lon, lat, h, lon_out, lat_out,
                               h_out, undecided);
  } else {
    DatumLanes<kForward, false>(t, from, to, lon, lat, h, lon_out, lat_out,
                                h_out, undecided);
  }
}

}  // namespace

void ToWgs84Block(const datum::Helmert& t, bool with_height, const double* lon,
                  const double* lat, const double* h, double* lon_out,
                  double* lat_out, double* h_out, std::int64_t* undecided) {
  Datum<true>(t, with_height, lon, lat, h, lon_out, lat_out, h_out, undecided);
}

void FromWgs84Block(const datum::Helmert& t, bool with_height,
                    const double* lon, const double* lat, const double* h,
                    double* lon_out, double* lat_out, double* h_out,
                    std::int64_t* undecided) {
  Datum<false>(t, with_height, lon, lat, h, lon_out, lat_out, h_out, undecided);
}

}  // namespace vorquen::batch::VORQUEN_BATCH_ISA
