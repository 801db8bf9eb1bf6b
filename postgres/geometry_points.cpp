// The message for a refused vertex of a geometry (geometry_points.hpp).
#include "geometry_points.hpp"

#include <string>

#include "refusal_messages.hpp"

namespace vorquen::postgres {

bool GeometryPoints::Refuse(rules::Refusal refusal, double X, double Y,
                            double Z) {
  refused_ = true;
  // The zone it was refused in: none yet for the first vertex of a
  // geometry without one.
  constexpr std::string_view outside = "the outside_area argument";
  const std::optional<std::int32_t> zone = GivenZone(RulesZone(zone_));
  const std::string why =
      wgs84_     ? (forward_
                        ? rules::ExplainForwardFromWgs84(X, Y, step_, zone, limits_,
                                                         kOptionNames, outside, Z)
                        : rules::ExplainInverseToWgs84(Y, X, step_, zone, limits_,
                                                       kOptionNames, outside))
      : forward_ ? rules::ExplainForward(X, Y, zone, limits_, kOptionNames)
                 : rules::ExplainInverse(Y, X, zone, limits_, kOptionNames);
  char what[sizeof error_];
  std::snprintf(what, sizeof what, "point (%.17g %.17g): %s", X, Y,
                why.c_str());
  return Fail(what, rules::SqlState(refusal));
}

}  // namespace vorquen::postgres
