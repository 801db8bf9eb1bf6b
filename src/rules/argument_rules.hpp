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

#include <string>
#include <string_view>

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
// "a sequence of 3".
constexpr std::string_view kMustBe =
    "{function}(): {name} must be {expected}, not {value}";
constexpr std::string_view kElementMustBe =
    "{function}(): {name}[{index}] must be {element}, not {value}";
constexpr std::string_view kOutside =
    "{function}(): {name} {value} is outside {range}";
constexpr std::string_view kCountOfValues = "a sequence of {count}";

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
  return PlainText(kMustBe) && PlainText(kElementMustBe) &&
         PlainText(kOutside) && PlainText(kCountOfValues);
}
static_assert(PlainTable(), "the table's words go into JSON as they are");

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
            ",\"high\":" + message::Number(a.high) + ",\"range\":" +
            Text(message::Number(a.low) + ".." + message::Number(a.high) +
                 std::string(a.unit));
  }
  return text + "}";
}

}  // namespace json

// The table and the refusals' words as one JSON object, as the packages
// read them: {"arguments": [{"name": "zone", "takes": "zone", "calls":
// ["forward", "inverse"], "option": true, "none_is_absent": true,
// "expected": ..., "element": ..., "low": 1, "high": 60, "range":
// "1..60"}, ...], "words": {"must_be": ..., "element_must_be": ...,
// "outside": ..., "count_of_values": ...}}.
inline std::string TableJson() {
  std::string arguments;
  for (const Argument& a : kArguments) {
    arguments += (arguments.empty() ? "" : ",") + json::ArgumentJson(a);
  }
  return "{\"arguments\":[" + arguments +
         "],\"words\":{\"must_be\":" + json::Text(kMustBe) +
         ",\"element_must_be\":" + json::Text(kElementMustBe) +
         ",\"outside\":" + json::Text(kOutside) +
         ",\"count_of_values\":" + json::Text(kCountOfValues) + "}}";
}

}  // namespace vorquen::rules::arguments

#endif  // VORQUEN_RULES_ARGUMENT_RULES_HPP
