// The shared table of refusals (tests/data/refusal_cases.json) as the C++
// tests read it: each case's point and options, and its text with the
// {placeholders} for the options' names filled in as a surface spells
// them.
#ifndef VORQUEN_TESTS_REFUSAL_CASES_HPP
#define VORQUEN_TESTS_REFUSAL_CASES_HPP

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json_value.hpp"

namespace refusal_cases {

struct Case {
  bool forward = true;
  double a = 0, b = 0;
  std::optional<std::int32_t> zone;
  std::optional<double> max_offset, height;
  bool without_prefix = false;
  std::optional<std::string> datum;
  std::optional<long long> operation;
  std::string sqlstate;  // empty where SQL has no such call
  std::string message;   // with its {placeholders}

  bool Finite() const { return std::isfinite(a) && std::isfinite(b); }
};

inline std::vector<Case> Cases() {
  const json_test::Value table = json_test::ReadFile(VORQUEN_REFUSAL_CASES);
  std::vector<Case> cases;
  for (const json_test::Value& c : table["cases"].items) {
    Case k;
    k.forward = c["direction"].text == "fwd";
    k.a = c["point"].items.at(0).number;
    k.b = c["point"].items.at(1).number;
    if (c.Has("zone")) k.zone = static_cast<std::int32_t>(c["zone"].number);
    if (c.Has("max_offset")) k.max_offset = c["max_offset"].number;
    if (c.Has("height")) k.height = c["height"].number;
    if (c.Has("easting_without_prefix"))
      k.without_prefix = c["easting_without_prefix"].boolean;
    if (c.Has("datum")) k.datum = c["datum"].text;
    if (c.Has("operation"))
      k.operation = static_cast<long long>(c["operation"].number);
    if (c.Has("sqlstate")) k.sqlstate = c["sqlstate"].text;
    k.message = c["message"].text;
    cases.push_back(k);
  }
  return cases;
}

// text with each {name} replaced as names says.
inline std::string Filled(std::string text,
                          const std::map<std::string, std::string>& names) {
  for (const auto& [name, spelled] : names) {
    const std::string mark = "{" + name + "}";
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + spelled.size())) {
      text.replace(at, mark.size(), spelled);
    }
  }
  return text;
}

}  // namespace refusal_cases

#endif  // VORQUEN_TESTS_REFUSAL_CASES_HPP
