// The message for a refused vertex of a geometry (geometry_points.hpp).
#include "geometry_points.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "refusal_messages.hpp"

namespace vorquen::postgres {

namespace {

// A vertex's coordinate as %.17g prints it, NaN as "nan" whatever its sign
// bit (glibc would print "-nan").
std::string Coordinate(double v) {
  if (std::isnan(v)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

}  // namespace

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
  char what[sizeof error_];
  std::snprintf(what, sizeof what, "point (%s %s): %s", Coordinate(X).c_str(),
                Coordinate(Y).c_str(), why.c_str());
  return Fail(what, rules::SqlState(refusal));
}

}  // namespace vorquen::postgres
