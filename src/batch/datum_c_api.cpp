// The C interface of the datum step over arrays (vorquen_datum.h):
// the caller's shift checked and taken as the datum step takes it, then
// the batch drivers.
#include <cstddef>
#include <limits>

#include "batch/datum_blocks.hpp"
#include "datum/datum_step.hpp"
#include "vorquen_datum.h"

namespace vorquen::batch {
namespace {

// The shift as the datum step takes it, or false for a method it does not
// know (or translations only with rotations or a scale).
bool FromShift(const vDatumShift& s, datum::Helmert* h) {
  *h = {s.tx,
        s.ty,
        s.tz,
        s.rx,
        s.ry,
        s.rz,
        s.ds,
        s.method == V_DATUM_COORDINATE_FRAME
            ? datum::Convention::kCoordinateFrame
            : datum::Convention::kPositionVector};
  switch (s.method) {
    case V_DATUM_POSITION_VECTOR:
    case V_DATUM_COORDINATE_FRAME:
      return true;
    case V_DATUM_GEOCENTRIC_TRANSLATIONS:
      return !datum::RotatesOrScales(*h);
    default:
      return false;
  }
}

using Many = void (*)(const datum::Helmert&, std::size_t, const double*,
                      const double*, const double*, double*, double*, double*);

void Transform(Many step, std::size_t n, const vDatumShift* shift,
               const double* lon, const double* lat, const double* h,
               double* lon_out, double* lat_out, double* h_out) {
  datum::Helmert helmert;
  if (FromShift(*shift, &helmert)) {
    step(helmert, n, lon, lat, h, lon_out, lat_out, h_out);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    lon_out[i] = lat_out[i] = std::numeric_limits<double>::quiet_NaN();
    if (h_out) h_out[i] = lon_out[i];
  }
}

}  // namespace
}  // namespace vorquen::batch

namespace batch = vorquen::batch;
using batch::Transform;

extern "C" {

VORQUEN_BATCH_API void vBatchFromWgs84(size_t n, const vDatumShift* shift,
                                       const double* lon, const double* lat,
                                       const double* h, double* lon_out,
                                       double* lat_out, double* h_out) {
  Transform(batch::FromWgs84Many, n, shift, lon, lat, h, lon_out, lat_out,
            h_out);
}

VORQUEN_BATCH_API void vBatchToWgs84(size_t n, const vDatumShift* shift,
                                     const double* lon, const double* lat,
                                     const double* h, double* lon_out,
                                     double* lat_out, double* h_out) {
  Transform(batch::ToWgs84Many, n, shift, lon, lat, h, lon_out, lat_out, h_out);
}

}  // extern "C"
