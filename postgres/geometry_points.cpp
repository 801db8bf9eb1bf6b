// The message for a refused vertex of a geometry (geometry_points.hpp).
#include "geometry_points.hpp"

#include <string>

#include "refusal_messages.hpp"

namespace vorquen::postgres {

bool GeometryPoints::Refuse(rules::Refusal refusal, double X, double Y) {
  refused_ = true;
  // The zone it was refused in: none yet for the first vertex of a
  // geometry without one.
  const std::string why =
      forward_
          ? rules::ExplainForward(X, Y, GivenZone(zone_), limits_, kOptionNames)
          : rules::ExplainInverse(Y, X, GivenZone(zone_), limits_,
                                  kOptionNames);
  char what[sizeof error_];
  std::snprintf(what, sizeof what, "point (%.17g %.17g): %s", X, Y,
                why.c_str());
  return Fail(what, rules::SqlState(refusal));
}

}  // namespace vorquen::postgres
