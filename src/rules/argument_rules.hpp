// The arguments of the packages' conversions (Python's forward() and
// inverse(), the npm package's forward, inverse, fromWgs84 and toWgs84):
// their names, what each takes, and the words of their refusals, in one
// table that both packages read from their modules (Python's
// _vorquen._ARGUMENTS, the web glue's vwArguments), so that an option
// means the same on each and is refused in the same words.
//
// What a value is (a number, a string, a boolean) is each language's own
// question and each package answers it; the table says which of those each
// argument takes.  The rules are strict: a boolean is a boolean (not 1, not
// "yes"), a number a number (not the string "4"), and an option the
// caller leaves out takes its default; None (Python) or null (JavaScript)
// stands for an option left out only where the option's default is none.
// Which datum step the options make, and the words for a value of the
// right type that makes none, are ChooseDatumStep's (datum_choice.hpp).
#ifndef VORQUEN_RULES_ARGUMENT_RULES_HPP
#define VORQUEN_RULES_ARGUMENT_RULES_HPP

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "rules/datum_choice.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules.hpp"

namespace vorquen::rules::arguments {

// What an argument takes.
enum class Takes {
  kCoordinates,   // real numbers: one, or one per point
  kZone,          // an integer zone, or one per point
  kDegrees,       // a number within a range
  kBoolean,       // a boolean
  kText,          // a string, which ChooseDatumStep reads
  kCode,          // an integer EPSG code
  kSevenNumbers,  // seven numbers, the Helmert parameters TX..DS
};

// The conversions that take an argument.
enum Calls : unsigned {
  kForward = 1,     // forward(): the zone rules from longitude, latitude
  kInverse = 2,     // inverse(): the zone rules from x, y
  kDatumAlone = 4,  // the datum step alone (the npm package's fromWgs84..)
  kEvery = kForward | kInverse | kDatumAlone,
};

struct Argument {
  std::string_view name;
  Takes takes;
  unsigned calls;
  bool option;          // an option, not the coordinates a call begins with
  bool none_is_absent;  // None or null stands for the option left out
  std::string_view expected;  // "<name> must be <expected>"
  std::string_view element;   // the same for one value of an array
  double low = 0, high = 0;   // the range of a number (low < high)
  std::string_view unit = "";
};

// Zones count like UTM's: sixty of 6 degrees around the globe.
constexpr double kFirstZone = 1, kLastZone = 60;

constexpr std::string_view kRealNumbers = "real numbers (integers or floats)";

// In the order of Python's signatures, which the package's tests hold to
// it: forward(lon, lat, zone, *, height, max_offset, datum, ...).
constexpr Argument kArguments[] = {
    {"lon", Takes::kCoordinates, kForward | kDatumAlone, false, false,
     kRealNumbers, "a number"},
    {"lat", Takes::kCoordinates, kForward | kDatumAlone, false, false,
     kRealNumbers, "a number"},
    {"x", Takes::kCoordinates, kInverse, false, false, kRealNumbers,
     "a number"},
    {"y", Takes::kCoordinates, kInverse, false, false, kRealNumbers,
     "a number"},
    {"zone", Takes::kZone, kForward | kInverse, true, true,
     "an integer 1..60 or an array of them", "an integer 1..60", kFirstZone,
     kLastZone},
    {"height", Takes::kCoordinates, kEvery, true, true, kRealNumbers,
     "a number"},
    {"max_offset", Takes::kDegrees, kForward | kInverse, true, false,
     "a number of degrees", "", 0, kWidestMaxOffset, " degrees"},
    {"easting_without_prefix", Takes::kBoolean, kInverse, true, false,
     "a boolean", ""},
    {"datum", Takes::kText, kEvery, true, true,
     "'pulkovo-1942' or 'beijing-1954'", ""},
    {"operation", Takes::kCode, kEvery, true, true, "an EPSG code (an integer)",
     ""},
    {"helmert", Takes::kSevenNumbers, kEvery, true, true,
     "seven numbers TX, TY, TZ, RX, RY, RZ, DS (metres, arc-seconds, parts "
     "per million)",
     "a number"},
    {"convention", Takes::kText, kEvery, true, true,
     "'position-vector' or 'coordinate-frame'", ""},
    {"outside_area", Takes::kBoolean, kEvery, true, false, "a boolean", ""},
    {"errcheck", Takes::kBoolean, kEvery, true, false, "a boolean", ""},
};

// The refusals' words, {placeholders} filled in by the packages: the
// function, the argument's name, its words from the table, the value in
// the language's own notation (Python's repr) and an element's index.
// A sequence of the wrong length is named by its count of values:
// "a sequence of 3".  A number outside its range is refused in the same
// words by SQL, which names no function (Outside below).
constexpr std::string_view kMustBe =
    "{function}(): {name} must be {expected}, not {value}";
constexpr std::string_view kElementMustBe =
    "{function}(): {name}[{index}] must be {element}, not {value}";
constexpr std::string_view kCall = "{function}(): ";
constexpr std::string_view kOutside = "{name} {value} is outside {range}";
constexpr std::string_view kCountOfValues = "a sequence of {count}";
// An option that needs a zone, as the package spells it
// ("easting_without_prefix=True"); the words of a height without a datum
// step are HeightNeedsStep's (datum_choice.hpp).
constexpr std::string_view kNeedsZone = "{function}(): {name} needs a zone";
// errcheck's error: the first refused point by its index in the result
// and its coordinates as the language writes them ("lon=118.0,
// lat=40.0"), the given zone (" in zone 20", or nothing), and why the
// rules refuse it.
constexpr std::string_view kRefusedPoint =
    "{function}(): point {index} ({values}){in_zone}: {why}";
constexpr std::string_view kInZone = " in zone {zone}";
// What the library's own functions (Python's lb_to_xy, the npm package's
// lbToXy, ...) take for a zone, as kMustBe's {expected}: any zone the C
// functions take, nothing checked.
constexpr std::string_view kLibraryZone = "a 32-bit integer";

// Whether text goes into a JSON string as it is: no quote, backslash or
// control character.
constexpr bool PlainText(std::string_view text) {
  for (const char c : text) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      return false;
    }
  }
  return true;
}
constexpr bool PlainTable() {
  for (const Argument& a : kArguments) {
    if (!PlainText(a.name) || !PlainText(a.expected) || !PlainText(a.element) ||
        !PlainText(a.unit)) {
      return false;
    }
  }
  return PlainText(kMustBe) && PlainText(kElementMustBe) && PlainText(kCall) &&
         PlainText(kOutside) && PlainText(kCountOfValues) &&
         PlainText(kNeedsZone) && PlainText(kRefusedPoint) &&
         PlainText(kInZone) && PlainText(kLibraryZone);
}
static_assert(PlainTable(), "the table's words go into JSON as they are");

// The argument of the table by its name.
constexpr const Argument& Named(std::string_view name) {
  for (const Argument& a : kArguments) {
    if (a.name == name) return a;
  }
  return kArguments[0];  // not reached for the names above
}

// words with each {key} replaced by its text.
inline std::string Fill(
    std::string_view words,
    std::initializer_list<std::pair<std::string_view, std::string_view>>
        values) {
  std::string text(words);
  for (const auto& [key, value] : values) {
    const std::string mark = "{" + std::string(key) + "}";
    for (std::size_t at = text.find(mark); at != std::string::npos;
         at = text.find(mark, at + value.size())) {
      text.replace(at, mark.size(), value);
    }
  }
  return text;
}

// The range of a number argument of the table: "1..60", "0..9 degrees".
inline std::string RangeOf(const Argument& a) {
  return message::Number(a.low) + ".." + message::Number(a.high) +
         std::string(a.unit);
}

// Why a number argument (named as the table names it) is refused, or
// empty where it lies in its range: "zone 61 is outside 1..60", the value
// as the zone rules write numbers (SQL's words; the packages write the
// value in their own notation).
inline std::string Outside(std::string_view name, double value) {
  const Argument& a = Named(name);
  if (value >= a.low && value <= a.high) return {};
  return Fill(kOutside, {{"name", a.name},
                         {"value", message::Number(value)},
                         {"range", RangeOf(a)}});
}

namespace json {

// A JSON string of the table's words (PlainText).
inline std::string Text(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Takes' names, in its order.
constexpr std::string_view kTakesNames[] = {"coordinates",  "zone", "degrees",
                                            "boolean",      "text", "code",
                                            "seven numbers"};

inline std::string CallNames(unsigned calls) {
  std::string names;
  const auto add = [&](Calls call, std::string_view name) {
    if (!(calls & call)) return;
    names += (names.empty() ? "" : ",") + Text(name);
  };
  add(kForward, "forward");
  add(kInverse, "inverse");
  add(kDatumAlone, "datum alone");
  return "[" + names + "]";
}

inline std::string ArgumentJson(const Argument& a) {
  std::string text =
      "{\"name\":" + Text(a.name) +
      ",\"takes\":" + Text(kTakesNames[static_cast<int>(a.takes)]) +
      ",\"calls\":" + CallNames(a.calls) +
      ",\"option\":" + (a.option ? "true" : "false") +
      ",\"none_is_absent\":" + (a.none_is_absent ? "true" : "false") +
      ",\"expected\":" + Text(a.expected) + ",\"element\":" + Text(a.element);
  if (a.low < a.high) {
    text += ",\"low\":" + message::Number(a.low) +
            ",\"high\":" + message::Number(a.high) +
            ",\"range\":" + Text(RangeOf(a));
  }
  return text + "}";
}

}  // namespace json

// The table and the refusals' words as one JSON object, as the packages
// read them: {"arguments": [{"name": "zone", "takes": "zone", "calls":
// ["forward", "inverse"], "option": true, "none_is_absent": true,
// "expected": ..., "element": ..., "low": 1, "high": 60, "range":
// "1..60"}, ...], "words": {"must_be": ..., "element_must_be": ...,
// "outside": ..., "count_of_values": ..., "needs_zone": ...,
// "refused_point": ..., "in_zone": ..., "library_zone": ...,
// "height_needs_step": ...}}.
inline std::string TableJson() {
  std::string arguments;
  for (const Argument& a : kArguments) {
    arguments += (arguments.empty() ? "" : ",") + json::ArgumentJson(a);
  }
  return "{\"arguments\":[" + arguments +
         "],\"words\":{\"must_be\":" + json::Text(kMustBe) +
         ",\"element_must_be\":" + json::Text(kElementMustBe) +
         ",\"outside\":" +
         json::Text(std::string(kCall) + std::string(kOutside)) +
         ",\"count_of_values\":" + json::Text(kCountOfValues) +
         ",\"needs_zone\":" + json::Text(kNeedsZone) +
         ",\"refused_point\":" + json::Text(kRefusedPoint) +
         ",\"in_zone\":" + json::Text(kInZone) +
         ",\"library_zone\":" + json::Text(kLibraryZone) +
         ",\"height_needs_step\":" +
         json::Text(
             std::string(kCall) +
             message::HeightNeedsStep(
                 "{name}", {"{datum}", "{operation}", "{helmert}", "", ""})) +
         "}}";
}

}  // namespace vorquen::rules::arguments

#endif  // VORQUEN_RULES_ARGUMENT_RULES_HPP
