// The 6-degree zone convention: zone number to offset, central meridian and
// easting prefix.
#ifndef VORQUEN_PROJECTION_ZONE_CONVENTION_HPP
#define VORQUEN_PROJECTION_ZONE_CONVENTION_HPP

#include <cstdint>

namespace vorquen::projection {

// Zone offset n = zone - 30, counted like UTM zones (zone 31 -> n = 1, the
// first 6-degree zone east of Greenwich).  The subtraction is done in double,
// where it is exact for every 32-bit zone, so zones near INT32_MIN get the
// true offset instead of wrapping around.
inline double ZoneOffset(std::int32_t zone) {
  return static_cast<double>(zone) - 30.0;
}

// Easting prefix: the zone offset carried in the millions of the easting.
constexpr double ZonePrefixPerOffset = 1000000;
// False easting added to every relative easting, metres.
constexpr double FalseEasting = 500000;
// Width of a zone in degrees; the central meridian is n*6 - 3.
constexpr double ZoneWidth = 6;
constexpr double HalfZoneWidth = 3;

}  // namespace vorquen::projection

#endif  // VORQUEN_PROJECTION_ZONE_CONVENTION_HPP
