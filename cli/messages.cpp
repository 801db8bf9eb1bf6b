#include "messages.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace vorquen::cli {

namespace {

// Length of the UTF-8 sequence at text[i] and its code point, or 0 when the
// bytes there are not a well-formed sequence (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF, nothing cut short).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t* cp) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(text[k]);
  };
  const unsigned lead = byte(i);
  std::size_t length;
  char32_t value, min;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, min = 0x10000;
  } else {
    return 0;  // a continuation byte, C0/C1 (overlong) or F5..FF
  }
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *cp = value;
  return length;
}

// The code points escaped, as sorted inclusive ranges: every control
// (Cc), format character (Cf: direction marks, embeddings, overrides and
// isolates, zero-width characters, tags, interlinear annotations, the
// byte-order mark), private-use (Co) and unassigned (Cn) code point, the
// line and paragraph separators (Zl, Zp) and the spaces but U+0020 (Zs),
// by the Unicode Character Database (generate_unprintable.py writes the
// table).  One rule, not a list of the characters known to trouble
// terminals or readers today.
struct CodePointRange {
  char32_t first, last;
};
constexpr CodePointRange kUnprintable[] = {
#include "unprintable_ranges.inc"
};

// The names of the characters that pass for a blank, for nothing or for a
// minus sign (Zs, Cf, Pd and U+2212, by generate_unprintable.py --names).
struct CodePointName {
  char32_t cp;
  const char* name;
};
constexpr CodePointName kNames[] = {
#include "character_names.inc"
};

bool IsPrintable(char32_t cp) {
  if (cp == '\\') return false;  // escaped, so that escapes are unambiguous
  const auto* end = std::end(kUnprintable);
  const auto* range = std::upper_bound(
      std::begin(kUnprintable), end, cp,
      [](char32_t c, const CodePointRange& r) { return c < r.first; });
  return range == std::begin(kUnprintable) || cp > (range - 1)->last;
}

const char* NameOf(char32_t cp) {
  const auto* end = std::end(kNames);
  const auto* found = std::lower_bound(
      std::begin(kNames), end, cp,
      [](const CodePointName& n, char32_t c) { return n.cp < c; });
  return found != end && found->cp == cp ? found->name : nullptr;
}

bool IsUtf8(std::string_view text) {
  char32_t cp;
  for (std::size_t i = 0, n; i < text.size(); i += n) {
    if ((n = DecodeUtf8(text, i, &cp)) == 0) return false;
  }
  return true;
}

constexpr char kHex[] = "0123456789ABCDEF";

void AppendByte(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// U+XXXX: at least four hexadecimal digits, as Unicode writes code points.
std::string CodePoint(char32_t cp) {
  std::string digits;
  for (; cp != 0 || digits.size() < 4; cp >>= 4)
    digits.insert(0, 1, kHex[cp & 15]);
  return digits;
}

// The text, UTF-8 or not as `utf8` says (Printable).
std::string Show(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = static_cast<unsigned char>(text[i]);
    const std::size_t n = utf8 ? DecodeUtf8(text, i, &cp) : 1;
    if (cp < 0x80 || !utf8) {
      if (cp >= 0x80 || !IsPrintable(cp)) {
        AppendByte(out, static_cast<unsigned char>(cp));
      } else {
        out += static_cast<char>(cp);
      }
    } else if (!IsPrintable(cp)) {
      out += "\\u{" + CodePoint(cp) + "}";
    } else {
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

}  // namespace

std::string Printable(std::string_view text) {
  return Show(text, IsUtf8(text));
}

namespace {

// Where to cut `line` (longer than max_bytes) at most max_bytes in: backed
// up over UTF-8 continuation bytes, so that a character is not split.
std::size_t CutAtCharacter(std::string_view line, std::size_t max_bytes) {
  std::size_t cut = max_bytes;
  for (int k = 0; k < 3 && cut > 0 &&
                  (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80;
       ++k) {
    --cut;
  }
  return cut;
}

}  // namespace

std::string Excerpt(std::string_view line, std::size_t max_bytes) {
  const bool utf8 = IsUtf8(line);
  if (line.size() <= max_bytes) return Show(line, utf8);
  return Show(line.substr(0, CutAtCharacter(line, max_bytes)), utf8) + "...";
}

std::string_view HeadOf(std::string_view line, std::size_t n) {
  return line.size() <= n ? line : line.substr(0, CutAtCharacter(line, n));
}

std::string DescribeCharacter(std::string_view line, std::size_t i) {
  char32_t cp = static_cast<unsigned char>(line[i]);
  const bool utf8 = IsUtf8(line);
  const std::size_t n = utf8 ? DecodeUtf8(line, i, &cp) : 1;
  if (cp >= 0x80 && !utf8)
    return Show(line.substr(i, 1), false) + " (the line is not UTF-8)";
  if (cp < 0x80) {
    const std::string shown = Show(line.substr(i, 1), true);
    return IsPrintable(cp) ? "'" + shown + "'" : shown;
  }
  std::string out = "U+" + CodePoint(cp);
  if (const char* name = NameOf(cp)) {
    out += " " + std::string(name);
  } else if (IsPrintable(cp)) {
    out += " '" + std::string(line.substr(i, n)) + "'";
  }
  return out;
}

namespace {

// " (3 points)", or nothing where the points were not counted.
std::string Points(int points) {
  if (points < 0) return {};
  return " (" + std::to_string(points) + (points == 1 ? " point)" : " points)");
}

// The way out of every such refusal but its first words: a line of text is
// one point, and a GIS file is read whole by its own format.
std::string ConvertWhole(const std::string& what, const char* how) {
  return what + ": convert it whole " + how + ", or write one point a line";
}

}  // namespace

std::string KmlCoordinateList(int points) {
  return ConvertWhole("a KML coordinate list" + Points(points),
                      "in its KML file (IN.kml -o OUT.geojson)");
}

std::string GeoJsonGeometry(std::string_view type, int points) {
  return ConvertWhole("a GeoJSON " + Printable(type) + Points(points),
                      "as a GeoJSON file (IN.geojson -o OUT.geojson)");
}

std::string GeoJsonCoordinates(int points) {
  return ConvertWhole("GeoJSON coordinates" + Points(points),
                      "in their GeoJSON file (IN.geojson -o OUT.geojson)");
}

std::string WktGeometry(std::string_view type, int points) {
  return ConvertWhole("a WKT " + Printable(type) + Points(points),
                      "as a CSV column of WKT (IN.csv --wkt-column NAME -o "
                      "OUT.gpkg)");
}

}  // namespace vorquen::cli
