// The words of SQL's refusals of SRIDs (vorquen_transform and the
// geometry functions), the one surface whose data carry them: PostGIS
// names a geometry's datum and zone by the SRID, and the functions refuse
// an SRID that is no Krassovsky 1940 system, or not the one the other
// arguments ask for.  The points themselves are refused in the zone
// rules' and the datum step's words (refusal_messages.hpp,
// datum_rules.hpp).
#ifndef VORQUEN_RULES_SRID_MESSAGES_HPP
#define VORQUEN_RULES_SRID_MESSAGES_HPP

#include <cstdint>
#include <string>
#include <string_view>

#include "datum/coordinate_systems.hpp"
#include "rules/datum_choice.hpp"
#include "rules/refusal_messages.hpp"

namespace vorquen::rules::srid {

// EPSG's Gauss-Krueger systems of the datums, by their SRIDs
// (datum/coordinate_systems.hpp): "Pulkovo 1942 (28402..28432) or Beijing
// 1954 (21413..21423)".
inline std::string ZoneSrids() {
  std::string text;
  for (const datum::ZoneSystems& systems : datum::kZoneSystems) {
    if (!text.empty()) text += " or ";
    text += std::string(message::DatumName(systems.datum)) + " (" +
            datum::ZoneSridRange(systems) + ")";
  }
  return text;
}

// The datums' geographic SRIDs ("4284 or 4214"), or with no member their
// zone SRIDs ("28402..28432 or 21413..21423").
inline std::string Listed(std::int32_t datum::ZoneSystems::*member) {
  std::string text;
  for (const datum::ZoneSystems& systems : datum::kZoneSystems) {
    if (!text.empty()) text += " or ";
    text += member ? std::to_string(systems.*member)
                   : datum::ZoneSridRange(systems);
  }
  return text;
}

// A message and the hint SQL gives with it (empty for none).
struct Words {
  std::string message, hint;
};

inline std::string Srid(std::int32_t srid) {
  return "SRID " + std::to_string(srid);
}

// vorquen_transform of WGS 84 without a target.
inline Words NeedsTarget() {
  return {
      "a WGS 84 geometry (SRID 4326) needs the target SRID of a "
      "Gauss-Krueger zone",
      "vorquen_transform(geom, 28420) for zone 20 of Pulkovo 1942, by "
      "EPSG:5044"};
}

// vorquen_transform to or from WGS 84 of another SRID than a zone's.
inline Words NotAZone(std::int32_t srid) {
  return {Srid(srid) + " is not a Gauss-Krueger zone of " + ZoneSrids(),
          "vorquen_transform moves WGS 84 to and from those zones; use "
          "ST_Transform for other systems"};
}

// vorquen_transform with an operation but no WGS 84 side.
inline Words OperationNeedsWgs84(std::int32_t source, std::int32_t target) {
  return {
      "an operation is for WGS 84 (SRID 4326) to or from a Gauss-Krueger "
      "zone, not from " +
          Srid(source) + " to " + std::to_string(target),
      ""};
}

// vorquen_transform of a geometry of another datum.
inline Words NotKrassovsky(std::int32_t srid) {
  return {"geometry " + Srid(srid) + " is not a Krassovsky 1940 one",
          "vorquen_transform takes SRID " +
              Listed(&datum::ZoneSystems::geographic) +
              " (longitude and latitude), " + Listed(nullptr) +
              " (Gauss-Krueger); give others a zone with "
              "vorquen_forward_geometry or vorquen_inverse_geometry"};
}

// vorquen_transform to a system of another datum than the geometry's.
inline Words OtherDatum(std::int32_t target, std::int32_t source) {
  return {Srid(target) + " is not a system of the datum of the geometry's " +
              Srid(source),
          "Nothing here shifts datums: use ST_Transform."};
}

// The geometry functions' refusals of the geometry's own SRID.
inline std::string NoSuchOperation() { return "no such datum operation"; }
inline std::string NotWgs84(std::int32_t srid) {
  return "geometry " + Srid(srid) + " is not 4326 (WGS 84)";
}
inline std::string NotAZoneOfTheOperation(std::int32_t srid) {
  return "geometry " + Srid(srid) +
         " is not a Gauss-Krueger zone of the operation's datum";
}
inline std::string NotAKrassovskyDatum(std::int32_t srid) {
  std::string geographic;
  for (const datum::ZoneSystems& systems : datum::kZoneSystems) {
    geographic += std::to_string(systems.geographic) + " (" +
                  std::string(message::DatumName(systems.datum)) + "), ";
  }
  return "geometry " + Srid(srid) +
         " is not a Krassovsky 1940 datum: give SRID " +
         geographic.substr(0, geographic.size() - 2) +
         " or 0; convert other data with ST_Transform(geom, " +
         std::to_string(datum::kZoneSystems[0].geographic) +
         ") first (nothing here shifts datums)";
}
inline std::string NotAZoneNorZero(std::int32_t srid) {
  return "geometry " + Srid(srid) + " is not a Gauss-Krueger zone of " +
         ZoneSrids() + ", nor 0";
}

// A given zone against the zone of the geometry's SRID, with the Pulkovo
// 1942 and Beijing 1954 count where the given zone is the SRID's in it
// (28407 is their zone 7).
inline std::string ZoneContradictsSrid(std::int32_t given, std::int32_t srid,
                                       std::int32_t zone) {
  std::string text = "zone " + std::to_string(given) + " contradicts " +
                     Srid(srid) + ", which is zone " + std::to_string(zone);
  if (ZoneOfPulkovoNumber(given) == zone)
    text += "; " + message::PulkovoNumbering(given);
  return text;
}

// A refused vertex, named by its first two ordinates: "point (37.6 55.7):
// why".
inline std::string AtPoint(double X, double Y, const std::string& why) {
  return "point (" + message::Number(X) + " " + message::Number(Y) +
         "): " + why;
}

// An easting of EPSG's zones past 180 degrees, which the rules read in
// zone 1 or 2: "easting 31100000 of SRID 28431 is read as easting
// -28900000 of zone 1: ", before the rules' words about the easting they
// read.
inline std::string ReadAs(double X, std::int32_t srid, double E,
                          std::int32_t zone) {
  return "easting " + message::Number(X) + " of " + Srid(srid) +
         " is read as easting " + message::Number(E) + " of zone " +
         std::to_string(zone) + ": ";
}

}  // namespace vorquen::rules::srid

#endif  // VORQUEN_RULES_SRID_MESSAGES_HPP
