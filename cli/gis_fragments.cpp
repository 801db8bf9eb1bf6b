#include "gis_fragments.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "fields.hpp"
#include "messages.hpp"
#include "numbers.hpp"
#include "syntax.hpp"  // HasDecimalComma

namespace vorquen::cli {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsNumber(std::string_view text) {
  double value;
  return ParseNumber(text, &value) == NumberError::kNone;
}

// Whether `tuple` is a KML tuple: two or three numbers joined by commas,
// and not one number with a decimal comma ("37,6"), which blank-separated
// text with decimal commas has.
bool IsKmlTuple(std::string_view tuple) {
  const auto commas = std::count(tuple.begin(), tuple.end(), ',');
  if (commas < 1 || commas > 2 || HasDecimalComma(tuple)) return false;
  // Only what numbers are written with, before any is read: a name fails
  // here at its first letter but e.
  if (!std::all_of(tuple.begin(), tuple.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' ||
               c == '+' || c == 'e' || c == 'E';
      })) {
    return false;
  }
  for (std::size_t start = 0;;) {
    const std::size_t comma = tuple.find(',', start);
    if (!IsNumber(tuple.substr(start, comma - start))) return false;
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

// The tuples of a KML coordinate list (KML separates them by any
// whitespace), or -1 where `text` is not one: found without allocating,
// and given up at the first token that is not a tuple, since a CSV line
// with a blank in a field is looked at so, line after line.
int KmlTuples(std::string_view text) {
  int tuples = 0;
  for (std::size_t i = 0;;) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) return tuples;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (!IsKmlTuple(text.substr(start, i - start))) return -1;
    ++tuples;
  }
}

// The points of a WKT or GeoJSON text: the pieces between its brackets and
// commas that hold a digit (WKT: "37.6 55.7"; GeoJSON counts the
// positions, each a '[' followed by a number).
int WktPoints(std::string_view text) {
  int points = 0;
  bool digit = false;
  for (const char c : text) {
    if (c == '(' || c == ')' || c == ',') {
      points += digit;
      digit = false;
    }
    digit |= c >= '0' && c <= '9';
  }
  return points + digit;
}

int GeoJsonPositions(std::string_view text) {
  int positions = 0;
  for (std::size_t i = text.find('['); i != std::string_view::npos;
       i = text.find('[', i + 1)) {
    std::size_t k = i + 1;
    while (k < text.size() && IsBlank(text[k])) ++k;
    positions += k < text.size() && (text[k] == '-' || text[k] == '.' ||
                                     (text[k] >= '0' && text[k] <= '9'));
  }
  return positions;
}

// The upper-case word at the start of `text`, as WKT writes its types in
// either case.
std::string LeadingWord(std::string_view text) {
  std::string word;
  for (const char c : text) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return word;
}

// The WKT geometry types (ISO 19125 and SQL/MM), the words a WKT text
// starts with.
constexpr std::string_view kWktTypes[] = {"POINT",
                                          "LINESTRING",
                                          "POLYGON",
                                          "MULTIPOINT",
                                          "MULTILINESTRING",
                                          "MULTIPOLYGON",
                                          "GEOMETRYCOLLECTION",
                                          "CIRCULARSTRING",
                                          "COMPOUNDCURVE",
                                          "CURVEPOLYGON",
                                          "MULTICURVE",
                                          "MULTISURFACE",
                                          "POLYHEDRALSURFACE",
                                          "TIN",
                                          "TRIANGLE"};

// A WKT geometry, with PostGIS's "SRID=4326;" before it (EWKT): its type,
// then optionally Z, M or ZM, then '(' or EMPTY.
std::string Wkt(std::string_view text) {
  if (LeadingWord(text) == "SRID") {
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos) return {};
    text = Trim(text.substr(semicolon + 1));
  }
  const std::string type = LeadingWord(text);
  if (std::find(std::begin(kWktTypes), std::end(kWktTypes), type) ==
      std::end(kWktTypes)) {
    return {};
  }
  std::string_view rest = Trim(text.substr(type.size()));
  const std::string dimensions = LeadingWord(rest);
  if (dimensions == "Z" || dimensions == "M" || dimensions == "ZM")
    rest = Trim(rest.substr(dimensions.size()));
  if (rest.empty() || (rest.front() != '(' && LeadingWord(rest) != "EMPTY"))
    return {};
  return WktGeometry(type, WktPoints(rest));
}

// A GeoJSON object: '{' and a "type" member naming what it is ("Point",
// "Feature", ...).
std::string GeoJsonObject(std::string_view text) {
  if (text.front() != '{') return {};
  const std::size_t key = text.find("\"type\"");
  if (key == std::string_view::npos) return {};
  std::size_t i = key + 6;
  while (i < text.size() && (IsBlank(text[i]) || text[i] == ':')) ++i;
  if (i == text.size() || text[i] != '"') return {};
  const std::size_t end = text.find('"', i + 1);
  if (end == std::string_view::npos) return {};
  const std::string_view type = text.substr(i + 1, end - i - 1);
  if (type.empty() || !std::all_of(type.begin(), type.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
      })) {
    return {};
  }
  return GeoJsonGeometry(type, GeoJsonPositions(text));
}

// A GeoJSON coordinate array: brackets, commas, blanks and numbers,
// "[37.6,55.7]" or "[[37.6,55.7],[37.7,55.8]]".
std::string GeoJsonArray(std::string_view text) {
  if (text.front() != '[' || text.back() != ']') return {};
  int depth = 0;
  for (const char c : text) {
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    if (depth < 0 ||
        !(c == '[' || c == ']' || c == ',' || IsBlank(c) ||
          std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
          c == '+' || c == 'e' || c == 'E')) {
      return {};
    }
  }
  return depth == 0 ? GeoJsonCoordinates(GeoJsonPositions(text))
                    : std::string();
}

// A KML <coordinates> element, or a line with its start or end tag: the
// text between the tags counted where it is a list of tuples (the tag on
// a line of its own has none).
std::string KmlElement(std::string_view text) {
  const std::size_t tag = text.find("coordinates>");
  if (tag == std::string_view::npos || text.front() != '<') return {};
  std::string_view inside = text.substr(tag + 12);
  inside = Trim(inside.substr(0, inside.find("</")));
  const int tuples = KmlTuples(inside);
  return KmlCoordinateList(tuples > 0 ? tuples : -1);
}

}  // namespace

bool IsKmlList(std::string_view line) {
  // A list's first blank ends its first tuple, so comes before the line's
  // third comma; in a CSV line with a blank in a field (a name, as "Red
  // Square") it mostly comes later. Found by memchr, so that such a CSV,
  // every line of which is looked at, is not read again character by
  // character.
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return false;
  std::size_t comma = line.find(',');
  for (int k = 0; k < 2 && comma < blank; ++k)
    comma = line.find(',', comma + 1);
  return comma > blank && KmlTuples(line) >= 2;
}

std::string GisFragment(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty()) return {};
  if (const int tuples = KmlTuples(text); tuples >= 2)
    return KmlCoordinateList(tuples);
  for (auto recognise : {KmlElement, GeoJsonObject, GeoJsonArray, Wkt}) {
    std::string fragment = recognise(text);
    if (!fragment.empty()) return fragment;
  }
  return {};
}

}  // namespace vorquen::cli
