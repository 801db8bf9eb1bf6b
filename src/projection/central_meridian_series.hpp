// The two series computations behind the exported functions.  Internal: the
// library exports only vLBToXY and vXYToLB.
#ifndef VORQUEN_PROJECTION_CENTRAL_MERIDIAN_SERIES_HPP
#define VORQUEN_PROJECTION_CENTRAL_MERIDIAN_SERIES_HPP

#include <cstdint>

namespace vorquen::projection {

// Gauss-Krueger forward projection relative to the central meridian.
// dL: longitude difference from the central meridian, degrees; B: latitude,
// degrees.  Stores the northing x (metres from the equator) at x_out and the
// easting relative to the central meridian (metres, east positive, no prefix
// or false easting) at y_out.
void CoreLBToXY(double dL, double B, double* x_out, double* y_out);

// Gauss-Krueger inverse projection.  x: northing, metres; yr: easting
// relative to the central meridian, metres.  Stores longitude (with the
// zone's central meridian added back) and latitude, degrees.
void CoreXYToLB(std::int32_t zone, double x, double yr, double* L_out,
                double* B_out);

}  // namespace vorquen::projection

#endif  // VORQUEN_PROJECTION_CENTRAL_MERIDIAN_SERIES_HPP
