#include "line_converter.hpp"

#include <cstdint>

#include "rules/datum_rules.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules_blocks.hpp"

namespace vorquen::cli {

void LineConverter::ConvertMany(std::size_t n, const double* u, const double* v,
                                const double* h, rules::Refusal* refusal,
                                double* r1, double* r2, double* h_out) const {
  std::int32_t zones[rules::kBatchChunk];
  const std::int32_t* given = options_.zone ? &*options_.zone : nullptr;
  if (options_.datum) {
    // WGS 84 in or out: the datum step, with the zone rules on the point it
    // gives.
    (options_.direction == Direction::kForward ? rules::ForwardFromWgs84Many
                                               : rules::InverseToWgs84Many)(
        n, u, v, *options_.datum, given, 0, options_.limits, refusal, zones, r1,
        r2, heights_ ? h : nullptr, heights_ ? h_out : nullptr);
    return;
  }
  (options_.direction == Direction::kForward ? rules::ForwardMany
                                             : rules::InverseMany)(
      n, u, v, given, 0, options_.limits, refusal, zones, r1, r2);
}

std::string LineConverter::Refused(double u, double v, double h) const {
  if (options_.datum) {
    return options_.direction == Direction::kForward
               ? rules::ExplainForwardFromWgs84(
                     u, v, *options_.datum, options_.zone, options_.limits,
                     options_.spelling.rules, options_.spelling.outside_area, h)
               : rules::ExplainInverseToWgs84(
                     u, v, *options_.datum, options_.zone, options_.limits,
                     options_.spelling.rules, options_.spelling.outside_area,
                     h);
  }
  return options_.direction == Direction::kForward
             ? rules::ExplainForward(u, v, options_.zone, options_.limits,
                                     options_.spelling.rules)
             : rules::ExplainInverse(u, v, options_.zone, options_.limits,
                                     options_.spelling.rules);
}

}  // namespace vorquen::cli
