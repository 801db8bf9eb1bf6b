// The C interface of the datum step (vorquen_datum.h).
#include <cmath>
#include <cstddef>
#include <limits>

#include "datum/datum_step.hpp"
#include "datum/operations.hpp"
#include "vorquen_datum.h"

namespace vorquen::datum {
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
}  // namespace vorquen::datum

namespace datum = vorquen::datum;
using datum::Transform;

extern "C" {

VORQUEN_BATCH_API int vDatumOperation(int32_t epsg, vDatumShift* shift) {
  const datum::Operation* op = datum::FindOperation(epsg);
  if (!op) return 0;
  const datum::Helmert& h = op->to_wgs84;
  *shift = {h.tx,
            h.ty,
            h.tz,
            h.rx,
            h.ry,
            h.rz,
            h.ds,
            !datum::RotatesOrScales(h) ? V_DATUM_GEOCENTRIC_TRANSLATIONS
            : h.convention == datum::Convention::kPositionVector
                ? V_DATUM_POSITION_VECTOR
                : V_DATUM_COORDINATE_FRAME};
  return 1;
}

VORQUEN_BATCH_API int vDatumCovers(int32_t epsg, double lon, double lat) {
  const datum::Operation* op = datum::FindOperation(epsg);
  return op && datum::Contains(op->area, lon, lat);
}

VORQUEN_BATCH_API void vBatchFromWgs84(size_t n, const vDatumShift* shift,
                                       const double* lon, const double* lat,
                                       const double* h, double* lon_out,
                                       double* lat_out, double* h_out) {
  Transform(datum::FromWgs84Many, n, shift, lon, lat, h, lon_out, lat_out,
            h_out);
}

VORQUEN_BATCH_API void vBatchToWgs84(size_t n, const vDatumShift* shift,
                                     const double* lon, const double* lat,
                                     const double* h, double* lon_out,
                                     double* lat_out, double* h_out) {
  Transform(datum::ToWgs84Many, n, shift, lon, lat, h, lon_out, lat_out, h_out);
}

}  // extern "C"
