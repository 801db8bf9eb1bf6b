// The shared table of refusals (tests/data/refusal_cases.json) against
// the rules themselves: each case refused, with the SQLSTATE its refusal
// maps to and, word for word, the table's text, the options named by
// their placeholders.  The same table is read by the tool's test
// (cli_refusal_cases_test.cpp), Python's, SQL's and the npm package's.
#include "refusal_cases.hpp"

#include <gtest/gtest.h>

#include <string>

#include "rules/datum_choice.hpp"
#include "rules/datum_rules.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules.hpp"

namespace {

namespace rules = vorquen::rules;
using refusal_cases::Case;

// The options by their placeholders, so that the rules' words come out as
// the table writes them.
constexpr rules::OptionNames kPlaceholders{
    "{max_offset}", "{easting_without_prefix}", "{zone}"};
constexpr rules::DatumOptionNames kDatumPlaceholders{
    "{datum}", "{operation}", "{helmert}", "{convention}", "{outside_area}"};

// A case's refusal by the rules: its SQLSTATE (empty for a refusal of the
// options, which no Refusal names) and text.
struct Refused {
  std::string sqlstate, text;
};

Refused ByTheRules(const Case& c) {
  rules::Limits limits;
  if (c.max_offset) limits.max_offset = *c.max_offset;
  limits.easting_without_prefix = c.without_prefix;
  rules::DatumRequest request;
  if (c.datum) request.datum = *c.datum;
  request.operation = c.operation;
  const rules::DatumChoice choice =
      rules::ChooseDatumStep(request, kDatumPlaceholders);
  if (!choice.error.empty()) return {"", choice.error};
  std::int32_t zone;
  double r1, r2;
  if (!choice.step) {
    if (c.height) {
      return {"",
              rules::message::HeightNeedsStep("{height}", kDatumPlaceholders)};
    }
    const rules::Refusal r =
        c.forward ? rules::Forward(c.a, c.b, c.zone, limits, &zone, &r1, &r2)
                  : rules::Inverse(c.a, c.b, c.zone, limits, &zone, &r1, &r2);
    return {
        rules::SqlState(r),
        c.forward
            ? rules::ExplainForward(c.a, c.b, c.zone, limits, kPlaceholders)
            : rules::ExplainInverse(c.a, c.b, c.zone, limits, kPlaceholders)};
  }
  const double h = c.height.value_or(0);
  const rules::DatumStep& step = *choice.step;
  const rules::Refusal r =
      c.forward ? rules::ForwardFromWgs84(c.a, c.b, step, c.zone, limits, &zone,
                                          &r1, &r2, h)
                : rules::InverseToWgs84(c.a, c.b, step, c.zone, limits, &zone,
                                        &r1, &r2, h);
  return {rules::SqlState(r),
          c.forward ? rules::ExplainForwardFromWgs84(
                          c.a, c.b, step, c.zone, limits, kPlaceholders,
                          kDatumPlaceholders.outside_area, h)
                    : rules::ExplainInverseToWgs84(
                          c.a, c.b, step, c.zone, limits, kPlaceholders,
                          kDatumPlaceholders.outside_area, h)};
}

TEST(RefusalCases, TheRulesGiveTheTablesTexts) {
  const std::vector<Case> cases = refusal_cases::Cases();
  ASSERT_GE(cases.size(), 15u);
  for (const Case& c : cases) {
    SCOPED_TRACE((c.forward ? "fwd " : "inv ") + rules::message::Number(c.a) +
                 " " + rules::message::Number(c.b));
    const Refused r = ByTheRules(c);
    EXPECT_EQ(r.text, c.message);
    // An option's refusal is SQL's invalid parameter value.
    EXPECT_EQ(r.sqlstate.empty() ? "22023" : r.sqlstate,
              c.sqlstate.empty() ? "22023" : c.sqlstate);
  }
}

}  // namespace
