// The datum step over arrays: the bits of datum::ToWgs84 and
// datum::FromWgs84 point by point, through the batch kernel where the
// processor has one (datum_blocks.cpp).
#ifndef VORQUEN_BATCH_DATUM_BLOCKS_HPP
#define VORQUEN_BATCH_DATUM_BLOCKS_HPP

#include <cstddef>

#include "datum/datum_step.hpp"

namespace vorquen::batch {

// Point i from lon[i], lat[i] and h[i] (0 where h is
// null) to lon_out[i], lat_out[i] and h_out[i] (no height where h_out is
// null).  Outputs may be the inputs.
void ToWgs84Many(const datum::Helmert& to_wgs84, std::size_t n,
                 const double* lon, const double* lat, const double* h,
                 double* lon_out, double* lat_out, double* h_out);
void FromWgs84Many(const datum::Helmert& to_wgs84, std::size_t n,
                   const double* lon, const double* lat, const double* h,
                   double* lon_out, double* lat_out, double* h_out);

}  // namespace vorquen::batch

#endif  // VORQUEN_BATCH_DATUM_BLOCKS_HPP
