// The message for a refused vertex of a geometry (geometry_points.hpp).
#include "geometry_points.hpp"

#include <string>

#include "rules/refusal_messages.hpp"
#include "rules/srid_messages.hpp"

namespace vorquen::postgres {

bool GeometryPoints::Refuse(rules::Refusal refusal, double X, double Y,
                            double Z) {
  refused_ = true;
  // The zone it was refused in: none yet for the first vertex of a
  // geometry without one.
  constexpr std::string_view outside = "the outside_area argument";
  const rules::OptionNames& names = by_srids_ ? kBySridNames : kOptionNames;
  const std::optional<std::int32_t> zone = GivenZone(RulesZone(zone_));
  // Inverse in EPSG's zones past 180 degrees: the easting of zone 1 or 2.
  const double E = zone_ > kZonesAround ? X - kEastingAround : X;
  const std::string why =
      wgs84_     ? (forward_ ? rules::ExplainForwardFromWgs84(
                                   X, Y, step_, zone, limits_, names, outside, Z)
                             : rules::ExplainInverseToWgs84(
                                   Y, E, step_, zone, limits_, names, outside, Z))
      : forward_ ? rules::ExplainForward(X, Y, zone, limits_, names)
                 : rules::ExplainInverse(Y, E, zone, limits_, names);
  // EPSG's zones past 180 degrees are zones 1 and 2 to the rules, whose
  // words then speak of the easting E they read: say which that is.
  const std::string read_as =
      forward_ || zone_ <= kZonesAround
          ? ""
          : rules::srid::ReadAs(X, ProjectedSrid(datum_, zone_), E,
                                RulesZone(zone_));
  const std::string what = rules::srid::AtPoint(X, Y, read_as + why);
  return Fail(what.c_str(), rules::SqlState(refusal));
}

}  // namespace vorquen::postgres
