// Choosing the zone of a point when no --zone is given.
#ifndef VORQUEN_CLI_ZONES_HPP
#define VORQUEN_CLI_ZONES_HPP

#include <cmath>
#include <cstdint>
#include <optional>

#include "vorquen.h"

namespace vorquen::cli {

// floor(v / d) for a positive integer d, exact: the quotient is rounded,
// so the integer it floors to is checked against v by exact products.
inline double FloorDivide(double v, double d) {
  double q = std::floor(v / d);
  if (q * d > v) {
    q -= 1;
  } else if ((q + 1) * d <= v) {
    q += 1;
  }
  return q;
}

// Longitude brought into [-180, 180), exactly: remainder() is exact and
// gives [-180, 180]; 180 itself becomes -180.
inline double WrapLongitude(double L) {
  if (L >= -180 && L < 180) return L;
  const double r = std::remainder(L, 360.0);
  return r == 180 ? -180 : r;
}

// Zone of a longitude in [-180, 180): floor((L + 180) / 6) + 1, so
// 114 <= L < 120 is zone 50 and -180 is zone 1.
inline std::int32_t ZoneOfLongitude(double wrapped) {
  return static_cast<std::int32_t>(FloorDivide(wrapped, 6)) + 31;
}

// Zone of a zone-prefixed easting: floor(y / 1000000) + 30, so 20585396 is
// zone 50.  Nothing when that is outside 1..60.
inline std::optional<std::int32_t> ZoneOfEasting(double y) {
  const double n = FloorDivide(y, 1000000);
  if (!(n >= -29 && n <= 30)) return std::nullopt;
  return static_cast<std::int32_t>(n) + 30;
}

// The northing of the poles: the meridian arc from the equator to 90
// degrees, as the forward conversion gives it (about 10 002 137.5 m).  A
// northing beyond it has its footpoint past the pole; the inverse series
// would answer a latitude beyond 90 degrees that the forward conversion
// refuses, so the tool treats it as bad input.
inline double PoleNorthing() {
  static const double x = [] {
    double north, east;
    vLBToXY(31, 3, 90, &north, &east);
    return north;
  }();
  return x;
}
inline bool NorthingWithinPoles(double x) {
  return std::fabs(x) <= PoleNorthing();
}

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_ZONES_HPP
