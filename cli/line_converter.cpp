/*
 * Hands points to the zone rules, many at once for their results and one at a time for the wording
 * of a refusal. Both paths branch on the same two options, datum and direction, so a refusal is
 * explained by the counterpart of the rules that gave it. LineConverter passes on its stored
 * options and the reader's heights flag, and keeps no state between calls.
 */
#include "line_converter.hpp"

#include <cstdint>

#include "rules/datum_rules.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules_blocks.hpp"

namespace vorquen::cli {

void ConvertPoints(const Options& options, bool heights, std::size_t n,
                   const double* u, const double* v, const double* h,
                   rules::Refusal* refusal, double* r1, double* r2,
                   double* h_out, std::int32_t* zone_out) {
  // Takes the zones when the caller wants none; its fixed size is one reason n must not exceed
  // kBatchChunk.
  std::int32_t own_zones[rules::kBatchChunk];
  std::int32_t* zones = zone_out ? zone_out : own_zones;
  // Null when the options name no zone; otherwise it points into options, not at a copy.
  const std::int32_t* given = options.zone ? &*options.zone : nullptr;
  if (options.datum) {
    // WGS 84 in or out: the datum step, with the zone rules on the point it
    // gives.
    (options.direction == Direction::kForward ? rules::ForwardFromWgs84Many
                                              : rules::InverseToWgs84Many)(
        n, u, v, *options.datum, given, 0, options.limits, refusal, zones, r1,
        r2, heights ? h : nullptr, heights ? h_out : nullptr);
    // Only the datum step is given heights: without one, h is not read and h_out stays unwritten.
    return;
  }
  (options.direction == Direction::kForward ? rules::ForwardMany
                                            : rules::InverseMany)(
      n, u, v, given, 0, options.limits, refusal, zones, r1, r2);
}

// Works from the point alone, not from its refusal code, so pass the same values that were
// converted.
std::string RefusalOf(const Options& options, double u, double v, double h) {
  if (options.datum) {
    return options.direction == Direction::kForward
               ? rules::ExplainForwardFromWgs84(
                     u, v, *options.datum, options.zone, options.limits,
                     options.spelling.rules, options.spelling.outside_area, h)
               : rules::ExplainInverseToWgs84(
                     u, v, *options.datum, options.zone, options.limits,
                     options.spelling.rules, options.spelling.outside_area, h);
  }
  return options.direction == Direction::kForward
             ? rules::ExplainForward(u, v, options.zone, options.limits,
                                     options.spelling.rules)
             : rules::ExplainInverse(u, v, options.zone, options.limits,
                                     options.spelling.rules);
}

void LineConverter::ConvertMany(std::size_t n, const double* u, const double* v,
                                const double* h, rules::Refusal* refusal,
                                double* r1, double* r2, double* h_out) const {
  ConvertPoints(options_, heights_, n, u, v, h, refusal, r1, r2, h_out);
}

std::string LineConverter::Refused(double u, double v, double h) const {
  return RefusalOf(options_, u, v, h);
}

}  // namespace vorquen::cli
