// The C++ side of the PostgreSQL extension: the zone rules (shared with
// the command-line tool) behind a C interface, and the datums that SRIDs
// name.  The geometries are in ewkb_transform.cpp and stored_geometry.cpp.

#include "vorquen_bridge.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "geometry_points.hpp"
#include "rules/argument_rules.hpp"
#include "rules/datum_choice.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/srid_messages.hpp"
#include "rules/zone_rules.hpp"

namespace {

namespace rules = vorquen::rules;
using rules::Refusal;
using vorquen::postgres::GivenZone;
using vorquen::postgres::kOptionNames;
using vorquen::postgres::RulesLimits;

}  // namespace

// Gives the extension's C code access to the C++ zone and datum rules through plain numbers and
// text buffers that the caller owns. Limits start from the defaults here, and a conversion then
// runs through ByRules, which either fills the results or reports why the point is refused. For
// WGS 84, the number from vorquen_srid_datum goes into vorquen_datum_operation. Reasons are copied
// into the caller's buffers, so the C side raises its error only after the C++ strings are
// destroyed.
extern "C" VorquenLimits vorquen_default_limits(void) {
  const rules::Limits l;
  // Filled by position, so the order must follow VorquenLimits. The zeros mean no datum operation,
  // no use outside its area, and SRIDs not deciding.
  return {l.max_offset, l.easting_without_prefix, 0, 0, 0};
}

namespace {

// Returns 1 for an empty reason, 0 with the reason in error otherwise.
int NoReason(const std::string& why, char* error, std::size_t error_size) {
  if (why.empty()) return 1;
  // The reason is passed as an argument, not as the format, so a percent sign in it stays literal.
  // A reason longer than the buffer is cut but still ends in a NUL.
  std::snprintf(error, error_size, "%s", why.c_str());
  return 0;
}

}  // namespace

extern "C" int vorquen_valid_max_offset(double max_offset, char* error,
                                        std::size_t error_size) {
  return NoReason(rules::arguments::Outside("max_offset", max_offset), error,
                  error_size);
}

extern "C" int vorquen_valid_zone(std::int32_t zone, char* error,
                                  std::size_t error_size) {
  // Zone 0 is refused here although the conversions take it as "choose"; given_zone in the glue
  // yields 0 only when the argument is absent.
  return NoReason(rules::arguments::Outside("zone", zone), error, error_size);
}

extern "C" void vorquen_srid_error(VorquenSridError kind, std::int32_t a,
                                   std::int32_t b, char* error,
                                   std::size_t error_size, char* hint,
                                   std::size_t hint_size) {
  namespace srid = rules::srid;
  // The order of a and b depends on the kind: for another datum, a is the target and b the
  // geometry's SRID. The last branch also takes any kind not tested before it.
  const srid::Words words =
      kind == VORQUEN_SRID_NEEDS_TARGET ? srid::NeedsTarget()
      : kind == VORQUEN_SRID_NOT_A_ZONE ? srid::NotAZone(a)
      : kind == VORQUEN_SRID_OPERATION_NEEDS_WGS84
          ? srid::OperationNeedsWgs84(a, b)
      : kind == VORQUEN_SRID_NOT_KRASSOVSKY ? srid::NotKrassovsky(a)
                                            : srid::OtherDatum(a, b);
  std::snprintf(error, error_size, "%s", words.message.c_str());
  // An empty hint leaves just a NUL, which refuse_srids tests to omit the hint.
  std::snprintf(hint, hint_size, "%s", words.hint.c_str());
}

namespace {

// One point by the rules (Convert), with Explain's message when refused.
template <
    Refusal (*Convert)(double, double, std::optional<std::int32_t>,
                       const rules::Limits&, std::int32_t*, double*, double*),
    std::string (*Explain)(double, double, std::optional<std::int32_t>,
                           const rules::Limits&, const rules::OptionNames&)>
int ByRules(double a, double b, std::int32_t zone, VorquenLimits limits,
            std::int32_t* zone_out, double* r1, double* r2, char* sqlstate,
            char* error, std::size_t error_size) {
  const rules::Limits l = RulesLimits(limits);
  const Refusal r = Convert(a, b, GivenZone(zone), l, zone_out, r1, r2);
  // The explanation is built only after a refusal, from the same inputs and limits, so accepted
  // points don't pay for the text.
  if (r == Refusal::kNone) return 1;
  vorquen::postgres::Report(
      rules::SqlState(r),
      Explain(a, b, GivenZone(zone), l, kOptionNames).c_str(), sqlstate, error,
      error_size);
  return 0;
}

}  // namespace

extern "C" int vorquen_rules_forward(double lon, double lat, std::int32_t zone,
                                     VorquenLimits limits,
                                     std::int32_t* zone_out, double* x,
                                     double* y, char* sqlstate, char* error,
                                     std::size_t error_size) {
  // The two template arguments must belong to the same direction, or a refusal would be explained
  // by the other conversion's rules.
  return ByRules<rules::Forward, rules::ExplainForward>(
      lon, lat, zone, limits, zone_out, x, y, sqlstate, error, error_size);
}

extern "C" int vorquen_rules_inverse(double x, double y, std::int32_t zone,
                                     VorquenLimits limits,
                                     std::int32_t* zone_out, double* lon,
                                     double* lat, char* sqlstate, char* error,
                                     std::size_t error_size) {
  return ByRules<rules::Inverse, rules::ExplainInverse>(
      x, y, zone, limits, zone_out, lon, lat, sqlstate, error, error_size);
}

extern "C" std::int32_t vorquen_rules_zone_of_longitude(
    double lon, char* error, std::size_t error_size) {
  // The result is ignored because the zone itself signals failure. For a valid longitude the
  // buffer stays unwritten, so callers may read it only when the zone is 0.
  NoReason(rules::ExplainZoneOfLongitude(lon), error, error_size);
  return rules::ZoneOfAnyLongitude(lon);
}

extern "C" std::int32_t vorquen_rules_zone_of_easting(double y, char* error,
                                                      std::size_t error_size) {
  NoReason(rules::ExplainZoneOfEasting(y), error, error_size);
  return rules::ZoneOfAnyEasting(y);
}

extern "C" int vorquen_srid_datum(std::int32_t srid, std::int32_t* zone) {
  const vorquen::datum::ZoneSystems* d =
      vorquen::datum::SystemsOfSrid(srid, zone);
  // The number is the table position plus one, leaving 0 for no match: the second entry gives 1 +
  // 1 = 2. Reordering kZoneSystems would therefore change the numbers the header promises.
  return d ? static_cast<int>(d - vorquen::datum::kZoneSystems) + 1 : 0;
}

extern "C" int vorquen_datum_operation(int datum, const std::int32_t* operation,
                                       int outside_area, std::int32_t* epsg,
                                       char* error, std::size_t error_size) {
  rules::DatumRequest request;
  // Undoes that numbering, so datum 2 reads entry 1. Datum 0 has no entry; wgs84_transform refuses
  // it before calling.
  request.datum = vorquen::datum::kZoneSystems[datum - 1].name;
  // NULL leaves the operation unset, which selects the datum's default; a pointer to 0 counts as
  // an explicit request.
  if (operation) request.operation = *operation;
  request.outside_area = outside_area != 0;
  // No parameters of one's own in SQL: the helmert name stays empty.
  const rules::DatumChoice choice = rules::ChooseDatumStep(
      request,
      {"the SRID's datum", "operation", "", "", "the outside_area argument"});
  // Must come before choice.step is read; on refusal *epsg keeps its old value.
  if (!NoReason(choice.error, error, error_size)) return 0;
  *epsg = choice.step->operation->epsg;
  return 1;
}
