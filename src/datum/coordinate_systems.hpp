// EPSG's coordinate reference systems of the Krassovsky 1940 datums: the
// geographic system of each datum and its family of Gauss-Krueger zones,
// by their EPSG codes (PostGIS's SRIDs).  The one home of these codes: the
// SQL functions read a geometry's datum and zone from them, and the
// messages that name them build their ranges from this table.
#ifndef VORQUEN_DATUM_COORDINATE_SYSTEMS_HPP
#define VORQUEN_DATUM_COORDINATE_SYSTEMS_HPP

#include <cstdint>
#include <string>

#include "datum/operations.hpp"

namespace vorquen::datum {

// The datums of the Krassovsky 1940 ellipsoid that EPSG (and so PostGIS's
// SRIDs) names, their geographic SRIDs and their EPSG Gauss-Krueger families: SRID family + n
// for the zone offsets n = zone - 30 that EPSG has with this easting
// prefix (checked against projinfo: 28402..28430 "Pulkovo 1942 /
// Gauss-Kruger zone 2..30", 21413..21423 "Beijing 1954 / Gauss-Kruger
// zone 13..23").
//
// EPSG numbers two zones past 180 degrees for Pulkovo 1942 (used in
// Chukotka): 28431 and 28432, central meridians 183 and 189 (-177 and
// -171) with the eastings' prefixes 31 and 32.  They are zones 1 and 2 with
// 60 000 000 m added to the easting; here they are zones 61 and 62, the
// zone offsets n = 31 and 32 of their SRIDs.  (Adding 60 000 000 is exact:
// the easting stays within the same binary exponent, 2^24..2^25 m.)
struct ZoneSystems {
  SourceDatum datum;
  const char* name;  // as the datum step's options name it
  std::int32_t geographic, family, first_n, last_n;
  std::int32_t past_180;  // zones past 180 degrees EPSG numbers 31, 32...
};
inline constexpr ZoneSystems kZoneSystems[] = {
    {SourceDatum::kPulkovo1942, "pulkovo-1942", 4284, 28400, 2, 30, 2},
    {SourceDatum::kBeijing1954, "beijing-1954", 4214, 21400, 13, 23, 0}};

// The systems of a datum.
inline const ZoneSystems& SystemsOf(SourceDatum datum) {
  return kZoneSystems[datum == SourceDatum::kPulkovo1942 ? 0 : 1];
}
// WGS 84's geographic SRID, the other side of the datum step.
inline constexpr std::int32_t kWgs84Srid = 4326;

// Zones 61 and 62 past 180 degrees: the zone the rules convert in, and
// the easting added to theirs.
inline constexpr std::int32_t kZonesAround = 60;
inline constexpr double kEastingAround = 60000000;
inline std::int32_t RulesZone(std::int32_t zone) {
  return zone > kZonesAround ? zone - kZonesAround : zone;
}

// The datum of an SRID and, for a projected one, its zone (0 for a
// geographic SRID; 61 or 62 for EPSG's zones past 180); nothing for SRID 0
// or any other.
inline const ZoneSystems* SystemsOfSrid(std::int32_t srid, std::int32_t* zone) {
  for (const ZoneSystems& d : kZoneSystems) {
    *zone = 0;
    if (srid == d.geographic) return &d;
    if (srid >= d.family + d.first_n &&
        srid <= d.family + d.last_n + d.past_180) {
      *zone = srid - d.family + 30;
      return &d;
    }
  }
  return nullptr;
}

// The datum's SRID of a zone (0 where EPSG has none) or its geographic one.
inline std::int32_t ProjectedSrid(const ZoneSystems* datum, std::int32_t zone) {
  const std::int32_t n = zone - 30;
  return datum && n >= datum->first_n && n <= datum->last_n + datum->past_180
             ? datum->family + n
             : 0;
}

// The range of a family's zone SRIDs, as "28402..28432".
inline std::string ZoneSridRange(const ZoneSystems& systems) {
  return std::to_string(systems.family + systems.first_n) + ".." +
         std::to_string(systems.family + systems.last_n + systems.past_180);
}

}  // namespace vorquen::datum

#endif  // VORQUEN_DATUM_COORDINATE_SYSTEMS_HPP
