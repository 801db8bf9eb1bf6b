// The C interface of the datum step (vorquen_datum.h): the operations
// table.  The step over arrays is the batch layer's (batch/datum_c_api.cpp).
#include <cstdint>

#include "datum/datum_step.hpp"
#include "datum/operations.hpp"
#include "vorquen_datum.h"

namespace datum = vorquen::datum;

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

}  // extern "C"
