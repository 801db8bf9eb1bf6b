/*
 * Stores the notation that --angles names, then checks it against the direction and --decimals,
 * which must be set by then; both steps return an empty string on success, else the message.
 */
#include "angle_options.hpp"

#include "kinds.hpp"
#include "options.hpp"
#include "rules/angles.hpp"

namespace vorquen::cli {

std::string SetAngles(OptionsBeingRead& read, std::string_view,
                      std::string_view* value) {
  if (!value || (*value != "dms" && *value != "ddmmss" && *value != "decimal"))
    return "--angles takes dms, ddmmss or decimal";
  // Decimal is the fall-through: the test above lets only three words by, so a new notation must
  // be added in both places.
  read.options.angles = *value == "dms"      ? AngleNotation::kDms
                        : *value == "ddmmss" ? AngleNotation::kDdMmSs
                                             : AngleNotation::kDecimal;
  return {};
}

std::string CheckAngles(const Options& o) {
  const bool forward = o.direction == Direction::kForward;
  if (o.angles == AngleNotation::kDdMmSs && !forward)
    return "--angles ddmmss is for fwd, which reads angles";
  // Decimal passes in either direction and ddmmss only with fwd, so everything below concerns dms
  // alone.
  if (o.angles != AngleNotation::kDms) return {};
  // fwd reads degrees, minutes and seconds by their marks, whatever the
  // option: blank-separated triplets are not read (yet) as one angle.
  if (forward) {
    return "--angles dms is for inv, which writes angles; fwd reads "
           "degrees, minutes and seconds by their marks (55°45′21.3″N, "
           "55:45:21.3)";
  }
  // Unset decimals pass, and only the upper bound is tested here.
  if (o.decimals && *o.decimals > rules::angles::kMostSecondsDecimals) {
    return "--decimals with --angles dms takes a number from 0 to " +
           std::to_string(rules::angles::kMostSecondsDecimals) +
           " (decimals of seconds)";
  }
  return {};
}

}  // namespace vorquen::cli
