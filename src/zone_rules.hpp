// The zone rules of the command-line tool and of every binding: choosing
// the zone of a point when none is given, and which points are refused.
// (The library itself converts any input in any zone.)
#ifndef VORQUEN_ZONE_RULES_HPP
#define VORQUEN_ZONE_RULES_HPP

#include <cmath>
#include <cstdint>
#include <optional>

#include "vorquen.h"

namespace vorquen::rules {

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

// Why a point is refused.
enum class Refusal {
  kNone,
  kNotFinite,      // an input is NaN or infinite
  kLatitude,       // |B| > 90 (forward)
  kNoEastingZone,  // floor(y / 1000000) + 30 outside 1..60 (inverse)
  kBeyondThePole,  // |x| > the pole's northing (inverse)
};

// A forward point: the zone (given, or from the longitude brought into
// [-180, 180)) and the longitude to convert (wrapped when the zone was
// chosen from it, as it is otherwise).
struct ForwardPoint {
  Refusal refusal;
  std::int32_t zone;
  double L;
};
inline ForwardPoint CheckForward(double L, double B,
                                 std::optional<std::int32_t> zone) {
  if (!std::isfinite(L) || !std::isfinite(B))
    return {Refusal::kNotFinite, 0, L};
  if (!(std::fabs(B) <= 90)) return {Refusal::kLatitude, 0, L};
  if (zone) return {Refusal::kNone, *zone, L};
  const double wrapped = WrapLongitude(L);
  return {Refusal::kNone, ZoneOfLongitude(wrapped), wrapped};
}

// An inverse point: the zone (given, or from the easting's millions).
struct InversePoint {
  Refusal refusal;
  std::int32_t zone;
};
inline InversePoint CheckInverse(double x, double y,
                                 std::optional<std::int32_t> zone) {
  if (!std::isfinite(x) || !std::isfinite(y)) return {Refusal::kNotFinite, 0};
  if (!zone) zone = ZoneOfEasting(y);
  if (!zone) return {Refusal::kNoEastingZone, 0};
  if (!NorthingWithinPoles(x)) return {Refusal::kBeyondThePole, 0};
  return {Refusal::kNone, *zone};
}

// The conversions by these rules: a refused point gives its Refusal and
// no result; an accepted one its zone and the library's two results.
inline Refusal Forward(double L, double B, std::optional<std::int32_t> zone,
                       std::int32_t* zone_out, double* x, double* y) {
  const ForwardPoint p = CheckForward(L, B, zone);
  if (p.refusal == Refusal::kNone) {
    *zone_out = p.zone;
    vLBToXY(p.zone, p.L, B, x, y);
  }
  return p.refusal;
}
inline Refusal Inverse(double x, double y, std::optional<std::int32_t> zone,
                       std::int32_t* zone_out, double* L, double* B) {
  const InversePoint p = CheckInverse(x, y, zone);
  if (p.refusal == Refusal::kNone) {
    *zone_out = p.zone;
    vXYToLB(p.zone, x, y, L, B);
  }
  return p.refusal;
}

// The zone of any double, 0 where there is none (NaN or infinity; for an
// easting also a zone outside 1..60): what the bindings report.
inline std::int32_t ZoneOfAnyLongitude(double L) {
  return std::isfinite(L) ? ZoneOfLongitude(WrapLongitude(L)) : 0;
}
inline std::int32_t ZoneOfAnyEasting(double y) {
  return std::isfinite(y) ? ZoneOfEasting(y).value_or(0) : 0;
}

}  // namespace vorquen::rules

#endif  // VORQUEN_ZONE_RULES_HPP
