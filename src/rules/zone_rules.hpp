// The zone rules of the command-line tool and of every binding: choosing
// the zone of a point when none is given, and which points are refused.
// (The library itself converts any input in any zone.)
//
// One rule for every surface: a result is given only where it is good.
//   Forward: the longitude is taken within +-180 degrees of the zone's
//   central meridian L0; the point is refused when it lies farther than the
//   limit from L0, or when its easting would leave the zone's million (more
//   than 500 000 m from L0, so that the millions no longer name the zone).
//   Inverse: the easting's millions must name the zone (and without a
//   given zone they must carry a prefix: zone 30's million, the digits of
//   an easting stored without one, names no zone any Krassovsky-datum
//   system uses); eastings read without a prefix name no zone, so their
//   given zone must be one that such a system uses (zones 3..31, 168 W to
//   6 E, have none: a number there is taken for the Pulkovo 1942 and
//   Beijing 1954 count, whose zone 7 is zone 37, as a prefixed easting's
//   millions or a forward point's longitude would show); the result must
//   be a point the forward rules accept in the same zone (|B| <= 90,
//   within the limit of L0, its easting inside the zone's million) and
//   whose forward conversion lands within kMapBackTolerance of the input.
//   That last check is what catches the inverse series diverging near the
//   poles.  Longitudes come out in [-180, 180).
//
// Glossary (one meaning per name):
//   zone  1..60, counted like UTM zones;  n = zone - 30, the zone offset
//   L0    the zone's central meridian, 6n - 3 degrees
//   L, B  longitude and latitude, degrees
//   dL    L - L0, degrees
//   x     northing, metres from the equator
//   y     zone-prefixed easting, n*1000000 + E + 500000, metres
//   E     easting relative to the central meridian, metres
#ifndef VORQUEN_RULES_ZONE_RULES_HPP
#define VORQUEN_RULES_ZONE_RULES_HPP

#include <cmath>
#include <cstdint>
#include <optional>

#include "projection/zone_convention.hpp"
#include "vorquen.h"

namespace vorquen::rules {

// --- zones
// --------------------------------------------------------------------

// floor(v), by conversion to a 64-bit integer where v is below 2^52
// (from there on every double is an integer): several times cheaper than
// the floor() call of baseline x86-64, and the same value but for the
// sign of a zero.
inline double Floor(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;  // 2^52, NaN, inf
  const double t = static_cast<double>(static_cast<long long>(v));
  return t > v ? t - 1 : t;
}

// floor(v / d) for a positive integer d, exact: the quotient is taken
// with the rounded reciprocal (a multiplication is several times cheaper
// than a division), so the integer it floors to may be one off either
// way; it is checked against v by exact products.
inline double FloorDivide(double v, double d) {
  double q = Floor(v * (1 / d));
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

// The zone convention is the projection's (projection/zone_convention.hpp):
// n = zone - 30, L0 = 6n - 3, the prefix n 1000000.
using projection::CentralMeridian;
using projection::RelativeEasting;
using projection::ZonePrefix;

// Zone of a longitude in [-180, 180): floor((L + 180) / 6) + 1, that is the
// zone of offset floor(L / 6) + 1, so 114 <= L < 120 is zone 50 and -180
// is zone 1.
inline std::int32_t ZoneOfLongitude(double wrapped) {
  return static_cast<std::int32_t>(
             FloorDivide(wrapped, projection::kZoneWidth)) +
         projection::kZoneOfOffsetZero + 1;
}

// Zone of a zone-prefixed easting: the offset floor(y / 1000000), zone
// floor(y / 1000000) + 30, so 20585396 is zone 50.  Nothing when that is
// outside 1..60.
inline std::optional<std::int32_t> ZoneOfEasting(double y) {
  const double n = FloorDivide(y, projection::kZonePrefixPerOffset);
  if (!(n >= -29 && n <= 30)) return std::nullopt;
  return static_cast<std::int32_t>(n) + projection::kZoneOfOffsetZero;
}

// The zones of the Krassovsky-datum systems.  EPSG defines transverse
// Mercator systems on the Krassovsky 1940 ellipsoid (EPSG:7024: Pulkovo
// 1942 and its realisations, Pulkovo 1995, Beijing 1954, New Beijing,
// Hanoi 1972, ...) at central meridians from 9 E eastward across 180
// degrees to 168 W, and at none between: zones 32..60 have their
// Gauss-Krueger systems (from EPSG:3833 "Pulkovo 1942(58) /
// Gauss-Kruger zone 2", 9 E), zones 1 and 2 those past 180 degrees
// (EPSG:28431 and 28432, and EPSG:2521 and 2522 without the prefix, 177 W
// and 171 W), and zones 3..31 (168 W to 6 E) none (proj.db, EPSG v10.076).
constexpr std::int32_t kFirstZoneWithoutSystems = 3;
constexpr std::int32_t kLastZoneWithoutSystems = 31;
constexpr bool ZoneWithoutSystems(std::int32_t zone) {
  return zone >= kFirstZoneWithoutSystems && zone <= kLastZoneWithoutSystems;
}

// The zone here of a zone number as Pulkovo 1942 and Beijing 1954 count
// them, from 1 at 0..6 E (their zone 20 is zone 50, their 31 and 32, past
// 180 degrees, zones 1 and 2); none for a number beyond their last, 32.
constexpr std::int32_t kLastPulkovoZone = 32;
inline std::optional<std::int32_t> ZoneOfPulkovoNumber(std::int32_t number) {
  if (number < 1 || number > kLastPulkovoZone) return std::nullopt;
  return (number + 29) % 60 + 1;
}

// Whether a zone-prefixed easting lies in the zone's million, that is
// within [-500 000, 500 000) m of the central meridian.
inline bool EastingInZone(double y, std::int32_t zone) {
  const double low = ZonePrefix(zone);
  return y >= low && y < low + projection::kZonePrefixPerOffset;
}

// The longitude taken within +-180 degrees of L0: L brought into
// [-180, 180), then moved by a whole turn where that is nearer to L0.  So
// 179 lies 2 degrees and -179 (taken as 181) 4 degrees from zone 60's 177.
inline double LongitudeNear(double L, double L0) {
  const double w = WrapLongitude(L);
  if (w - L0 >= 180) return w - 360;
  if (w - L0 < -180) return w + 360;
  return w;
}

// The northing of the poles: the meridian arc from the equator to 90
// degrees, as the forward conversion gives it (about 10 002 137.5 m).  A
// northing beyond it has its footpoint past the pole.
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

// How far past a pole the inverse conversion puts a point within about a
// centimetre of it, degrees of latitude.  Its angle factor scales every
// angle by 1 + 1.1e-9 and the series add their own error: the pole's
// northing comes back as 90.000000118 degrees.  Such a latitude is the
// pole, within the inverse's accuracy; anything beyond this bound is the
// series diverging.
constexpr double kPoleExcess = 2e-7;

// An inverse latitude at most kPoleExcess past a pole brought onto it, so
// that every point the forward conversion gives near a pole converts back.
inline double OntoThePole(double B) {
  return std::fabs(B) > 90 && std::fabs(B) <= 90 + kPoleExcess
             ? std::copysign(90.0, B)
             : B;
}

// --- limits
// -------------------------------------------------------------------

// The default limit on |dL|, degrees.  Within 4.5 degrees of the central
// meridian the truncation of the series in the longitude difference stays
// below 1.6 mm (0.1 mm inside the zone's own 3 degrees), so the forward
// conversion is within 2 mm of the exact transverse Mercator projection
// of the same ellipsoid and the inverse within 11 mm on the ground (most
// of that the inverse angle factor); beyond it the truncation grows to
// about a centimetre at 6 degrees.  4.5 degrees leaves 1.5 degrees of
// overlap with each neighbouring zone.
constexpr double kDefaultMaxOffset = 4.5;
// The widest limit that can be asked for, a zone and a half: up to 9
// degrees from L0 the forward series stay within 1.2 cm of the exact
// projection at every latitude (measured against PROJ's exact transverse
// Mercator; the tests check it), while at 12 degrees they are 9 cm off,
// at 20 degrees a metre, and farther out they give any answer at all,
// some with an easting inside the zone's million.  (Near the poles the
// series are Taylor polynomials of sin l and cos l in disguise.)
constexpr double kWidestMaxOffset = 9;
// How close the forward conversion of an inverse result must come back to
// the input, metres.  Within the default limit the round trip (inverse,
// then forward) is off by at most 1.3 cm, nearly all of it the two angle
// factors' unequal truncations of pi at the pole's northing; 5 cm still
// takes every point within 6 degrees of L0, and is 10^7 times smaller than
// the divergence near the poles that it is there to catch.
constexpr double kMapBackTolerance = 0.05;

struct Limits {
  double max_offset = kDefaultMaxOffset;  // degrees, 0..kWidestMaxOffset
  // Inverse with a given zone: the eastings carry no zone prefix (500 000 m
  // on the central meridian); each is read as ZonePrefix(zone) + y.
  bool easting_without_prefix = false;
};

inline bool ValidMaxOffset(double degrees) {
  return degrees >= 0 && degrees <= kWidestMaxOffset;
}

// --- refusals
// -----------------------------------------------------------------

// Why a point is refused; one list for every surface.
enum class Refusal {
  kNone,
  kNotFinite,           // an input is NaN or infinite
  kLatitude,            // forward: |B| > 90
  kFarFromZone,         // the point lies farther than the limit from L0
  kEastingLeavesZone,   // forward: |E| would reach 500 000 m; inverse: the
                        // result's forward easting leaves the zone
  kNoEastingZone,       // inverse: floor(y / 1000000) + 30 outside 1..60
  kEastingOfOtherZone,  // inverse: the millions name another zone
  kNoEastingPrefix,     // inverse without a zone: the millions name zone 30
  kZoneWithoutSystems,  // inverse without prefix: the given zone has no
                        // Krassovsky-datum system (ZoneWithoutSystems)
  kBeyondThePole,       // inverse: |x| > the pole's northing
  kNoMapBack,           // inverse: the result is not finite, |B| > 90, or
                        // its forward conversion lands too far away
  kOutsideArea,         // the datum step: outside its operation's area of
                        // use (datum_rules.hpp)
  kHeightOutOfRange,    // the datum step: a height beyond kHeightLimit
                        // (datum_rules.hpp)
};

// The SQLSTATE of a refusal: "invalid parameter value" for a value that is
// no number, "numeric value out of range" for every other refused point.
inline const char* SqlState(Refusal r) {
  return r == Refusal::kNotFinite ? "22023" : "22003";
}

// --- forward
// ------------------------------------------------------------------

// A forward point before conversion: the zone (given, or that of the
// longitude brought into [-180, 180)) and the longitude to convert, taken
// within +-180 degrees of the zone's L0.
struct ForwardPoint {
  Refusal refusal;
  std::int32_t zone;
  double L;
};
inline ForwardPoint CheckForward(double L, double B,
                                 std::optional<std::int32_t> zone,
                                 const Limits& limits) {
  if (!std::isfinite(L) || !std::isfinite(B))
    return {Refusal::kNotFinite, 0, L};
  if (!(std::fabs(B) <= 90)) return {Refusal::kLatitude, 0, L};
  const std::int32_t z = zone ? *zone : ZoneOfLongitude(WrapLongitude(L));
  const double L0 = CentralMeridian(z);
  const double near = LongitudeNear(L, L0);
  if (!(std::fabs(near - L0) <= limits.max_offset))
    return {Refusal::kFarFromZone, z, near};
  return {Refusal::kNone, z, near};
}

// The conversions by these rules: a refused point gives its Refusal and
// no result; an accepted one its zone and the library's two results.
inline Refusal Forward(double L, double B, std::optional<std::int32_t> zone,
                       const Limits& limits, std::int32_t* zone_out, double* x,
                       double* y) {
  const ForwardPoint p = CheckForward(L, B, zone, limits);
  if (p.refusal != Refusal::kNone) return p.refusal;
  double px, py;
  vLBToXY(p.zone, p.L, B, &px, &py);
  if (!EastingInZone(py, p.zone)) return Refusal::kEastingLeavesZone;
  *zone_out = p.zone;
  *x = px;
  *y = py;
  return Refusal::kNone;
}

// --- inverse
// ------------------------------------------------------------------

// Where the inverse series are known to map back: per 500 km band of |x|,
// the |E| up to which the round trip (inverse, then forward) was measured
// to stay within half of kMapBackTolerance, on a grid of 500 northings per
// band and every 50 m of easting, rounded down to the kilometre.  Up to
// 4000 km (36 degrees) every easting of a zone qualifies; towards the
// pole the meridians converge and the safe easting shrinks (a degree of
// longitude is 111 km times cos B); the last bands, from 85.5 degrees,
// always take the full check.  The tests compare this shortcut with the
// full check on dense grids along every band edge, the zone edges and
// near both poles.
constexpr double kKnownGoodEasting[] = {
    500000, 500000, 500000, 500000, 500000, 500000, 500000,
    500000, 464000, 428000, 392000, 355000, 316000, 277000,
    236000, 194000, 151000, 106000, 59000,  0,      0};
constexpr double kBandHeight = 500000;

inline bool KnownToMapBack(double x, double E) {
  constexpr int kBands = sizeof kKnownGoodEasting / sizeof kKnownGoodEasting[0];
  const double ax = std::fabs(x);
  if (!(ax < kBands * kBandHeight)) return false;
  // The band by truncation (ax >= 0; cheaper than floor() on baseline
  // x86-64).  A northing within a rounding of a band's lower edge may be
  // counted in the band below: the table holds up to and including each
  // upper edge.
  const int band = static_cast<int>(ax * (1 / kBandHeight));
  return std::fabs(E) <= kKnownGoodEasting[band];
}

// The full check on an inverse result (L, B) of (x, y): where its forward
// conversion in the zone lands.
struct MapBack {
  bool in_zone;  // the forward easting lies in the zone's million
  bool close;    // and within kMapBackTolerance of (x, y)
};
inline MapBack MapBackOf(std::int32_t zone, double x, double y, double L,
                         double B) {
  double fx, fy;
  vLBToXY(zone, L, B, &fx, &fy);
  return {EastingInZone(fy, zone),
          std::hypot(fx - x, fy - y) <= kMapBackTolerance};
}

// The zone whose million holds the eastings written without a prefix
// (500 000 m on the central meridian).  It is one of the zones without a
// Krassovsky-datum system (the zone from 6 degrees W to Greenwich), so
// without a given zone such an easting is taken for a prefix left out,
// not read as zone 30.
constexpr std::int32_t kUnprefixedZone = projection::kZoneOfOffsetZero;
static_assert(ZoneWithoutSystems(kUnprefixedZone));

// An inverse point before conversion: the zone (given, or from the
// easting's millions) and the zone-prefixed easting to convert.
struct InversePoint {
  Refusal refusal;
  std::int32_t zone;
  double y;
};
inline InversePoint CheckInverse(double x, double y,
                                 std::optional<std::int32_t> zone,
                                 const Limits& limits) {
  if (!std::isfinite(x) || !std::isfinite(y))
    return {Refusal::kNotFinite, 0, y};
  std::int32_t z;
  if (zone) {
    z = *zone;
    if (limits.easting_without_prefix) {
      // Nothing in a prefix-less easting names its zone, so the given zone
      // is all there is to check: one without any Krassovsky-datum system
      // is taken for a zone number of the Pulkovo 1942 and Beijing 1954
      // count (their zone 7 is zone 37), which a prefixed easting or the
      // longitude of a forward point would show to be another zone.
      if (ZoneWithoutSystems(z)) return {Refusal::kZoneWithoutSystems, z, y};
      // Without a prefix the easting is read as the zone's prefix plus y:
      // the same double the user would get by adding the prefix first.
      y = ZonePrefix(z) + y;
    }
    if (!EastingInZone(y, z)) return {Refusal::kEastingOfOtherZone, z, y};
  } else {
    const std::optional<std::int32_t> named = ZoneOfEasting(y);
    if (!named) return {Refusal::kNoEastingZone, 0, y};
    z = *named;
    if (z == kUnprefixedZone) return {Refusal::kNoEastingPrefix, z, y};
  }
  if (!NorthingWithinPoles(x)) return {Refusal::kBeyondThePole, z, y};
  return {Refusal::kNone, z, y};
}

// The checks of an inverse result (L, B) of (x, y) in the zone.
inline Refusal CheckInverseResult(std::int32_t zone, double x, double y,
                                  double L, double B, const Limits& limits) {
  if (!std::isfinite(L) || !(std::fabs(B) <= 90)) return Refusal::kNoMapBack;
  const double L0 = CentralMeridian(zone);
  if (!(std::fabs(L - L0) <= limits.max_offset)) return Refusal::kFarFromZone;
  // E as the library forms it.  Within the tolerance of the zone's edge
  // the result may convert forward to an easting just outside the zone's
  // million, which the forward rules refuse: the forward conversion is
  // taken there to be sure, as it is where the map-back is not known.
  const double E = RelativeEasting(zone, y);
  const bool near_edge =
      !(std::fabs(E) < projection::kFalseEasting - kMapBackTolerance);
  if (!near_edge && KnownToMapBack(x, E)) return Refusal::kNone;
  const MapBack back = MapBackOf(zone, x, y, L, B);
  if (!back.close) return Refusal::kNoMapBack;
  if (!back.in_zone) return Refusal::kEastingLeavesZone;
  return Refusal::kNone;
}

inline Refusal Inverse(double x, double y, std::optional<std::int32_t> zone,
                       const Limits& limits, std::int32_t* zone_out, double* L,
                       double* B) {
  const InversePoint p = CheckInverse(x, y, zone, limits);
  if (p.refusal != Refusal::kNone) return p.refusal;
  double pL, pB;
  vXYToLB(p.zone, x, p.y, &pL, &pB);
  pB = OntoThePole(pB);
  if (const Refusal r = CheckInverseResult(p.zone, x, p.y, pL, pB, limits);
      r != Refusal::kNone) {
    return r;
  }
  *zone_out = p.zone;
  *L = WrapLongitude(pL);
  *B = pB;
  return Refusal::kNone;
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

#endif  // VORQUEN_RULES_ZONE_RULES_HPP
