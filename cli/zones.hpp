// Choosing the zone of a point when no --zone is given.
#ifndef VORQUEN_CLI_ZONES_HPP
#define VORQUEN_CLI_ZONES_HPP

#include <cmath>
#include <cstdint>
#include <optional>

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

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_ZONES_HPP
