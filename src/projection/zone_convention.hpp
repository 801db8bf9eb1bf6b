// The 6-degree zone convention: zone number to offset, central meridian and
// easting prefix, and the zone-prefixed easting to and from the easting
// relative to the central meridian.  The one statement of it: the exported
// functions, the batch kernel and the rules (rules/zone_rules.hpp) all take
// it from here.
//
// Glossary (one meaning per name):
//   zone  counted like UTM zones (1..60 for the rules; the library converts
//         in any)
//   n     the zone offset, zone - 30, as a double (the batch kernel's lanes
//         hold it so)
//   L0    the zone's central meridian, 6n - 3 degrees
//   dL    longitude difference from L0, degrees
//   y     zone-prefixed easting, (n 1000000 + E) + 500000, metres
//   E     easting relative to the central meridian, metres
#ifndef VORQUEN_PROJECTION_ZONE_CONVENTION_HPP
#define VORQUEN_PROJECTION_ZONE_CONVENTION_HPP

#include <cstdint>

namespace vorquen::projection {

// The zone whose offset is 0: zone 30, from 6 degrees W to Greenwich, so
// that zone 31 (n = 1) is the first 6-degree zone east of Greenwich.
constexpr std::int32_t kZoneOfOffsetZero = 30;

// Zone offset n = zone - 30.  The subtraction is done in double, where it
// is exact for every 32-bit zone, so zones near INT32_MIN get the true
// offset instead of wrapping around.
inline double ZoneOffset(std::int32_t zone) {
  return static_cast<double>(zone) - kZoneOfOffsetZero;
}

// Easting prefix: the zone offset carried in the millions of the easting.
constexpr double kZonePrefixPerOffset = 1000000;
// False easting added to every relative easting, metres: half the zone's
// million, so that E from -500 000 m to 500 000 m keeps to it.
constexpr double kFalseEasting = 500000;
// Width of a zone in degrees, and half of it: L0 = 6n - 3.
constexpr double kZoneWidth = 6;
constexpr double kHalfZoneWidth = 3;

// Each function of the offset n below is the one formula, in the one
// order of operations, that every caller uses (every result bit depends
// on it); the functions of a zone take n = ZoneOffset(zone) first.

// L0 = n 6 - 3 (exact for every zone).
inline double CentralMeridianAtOffset(double zone_offset) {
  return zone_offset * kZoneWidth - kHalfZoneWidth;
}
inline double CentralMeridian(std::int32_t zone) {
  return CentralMeridianAtOffset(ZoneOffset(zone));
}

// The prefix n 1000000 (exact for every zone).
inline double PrefixAtOffset(double zone_offset) {
  return zone_offset * kZonePrefixPerOffset;
}
inline double ZonePrefix(std::int32_t zone) {
  return PrefixAtOffset(ZoneOffset(zone));
}

// y = (n 1000000 + E) + 500000, added in that order.
inline double PrefixedEastingAtOffset(double zone_offset, double E) {
  return (PrefixAtOffset(zone_offset) + E) + kFalseEasting;
}

// E = (y - n 1000000) - 500000, subtracted in that order.
inline double RelativeEastingAtOffset(double zone_offset, double y) {
  return (y - PrefixAtOffset(zone_offset)) - kFalseEasting;
}
inline double RelativeEasting(std::int32_t zone, double y) {
  return RelativeEastingAtOffset(ZoneOffset(zone), y);
}

// L = (dL + n 6) - 3: the inverse direction adds the central meridian back
// in two steps, not as dL + L0 (which rounds differently).
inline double LongitudeAtOffset(double zone_offset, double dL) {
  return (dL + zone_offset * kZoneWidth) - kHalfZoneWidth;
}

}  // namespace vorquen::projection

#endif  // VORQUEN_PROJECTION_ZONE_CONVENTION_HPP
