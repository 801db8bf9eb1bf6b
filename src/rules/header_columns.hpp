// Which fields a header line names as the coordinates: the one rule by
// which every surface that reads a header (the tool, the converter page)
// places the coordinate fields by their names and refuses columns that
// the names contradict, and the words of those refusals.  It sees only the
// header's fields as the surface split them: no input or output.
//
// A name is one of the words below, as a whole field:
//   - the field without the blanks and the quotes (double or single)
//     around it;
//   - ASCII letters and the Cyrillic А..Я in either case ("LON", "Широта");
//   - alone, or followed by a unit that fits it, in parentheses or
//     brackets or after a comma: degrees (°, deg, degrees, град, град., 度)
//     for a longitude or latitude, metres (m, м, 米) for the others
//     ("lat (deg)", "lon [°]", "Широта, °", "высота, м");
//   - in UTF-8, or in the 8-bit encodings that spreadsheets in Russia and
//     China save text in: cp1251 (Windows Cyrillic) and GBK.  The tool
//     passes every byte through as it is; these names are the only text it
//     reads.
// Nothing else is a name: "lat2", "lat_deg", "Latitude WGS84", "lat (rad)"
// name nothing.
//
//   longitude  lon lng long longitude L долгота 经度, and forward x
//   latitude   lat latitude B широта 纬度, and forward y
//   northing   northing север, and inverse x
//   easting    easting восток, and inverse y
//   height     h height ele elevation высота 高程
//
// Inverse, x and y are Gauss-Krüger's, as the tool writes them: x the
// northing, y the zone-prefixed easting.  Forward, where the fields hold
// geodetic coordinates, they are a GIS export's (QGIS, GDAL, ArcGIS write
// X,Y): x the longitude, y the latitude, so that a table headed Y,X is
// read latitude first, as its author wrote it.
//
// A letter alone is too common a field name ("a,b,c") to be read as a
// coordinate by itself: L and B name one only together, so do x and y, and
// h names a height only beside one of these pairs.
//
// The rule:
//   - A header that names one thing twice ("lat;lon;lat", "x;y;X", "h;H")
//     names nothing, and neither does a header without a name: the columns
//     are read as given, or as fields 1 and 2, as if there were no names.
//   - Without given columns, a header that names both of the direction's
//     coordinates (forward a longitude and a latitude, inverse a northing
//     and an easting) places them.
//   - The columns read (given, placed or fields 1 and 2) must agree with
//     every name: a coordinate read from a field named as something else,
//     or from another field than the one named as it, is refused; so is a
//     header that names the other direction's two coordinates and neither
//     of these, and a height column on a field named as a coordinate.
// A refusal names the columns and the header's fields, with their text as
// it stands in the header (in an 8-bit encoding, in UTF-8 and byte by
// byte), and how to read the columns all the same.
#ifndef VORQUEN_RULES_HEADER_COLUMNS_HPP
#define VORQUEN_RULES_HEADER_COLUMNS_HPP

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorquen::rules::header {

enum class Role { kNone, kLongitude, kLatitude, kNorthing, kEasting, kHeight };

// The directions a name is read in.
enum class Reading { kBoth, kForward, kInverse };

struct Name {
  std::string_view text;  // lower case, UTF-8
  Role role;
  Reading reading;
};
inline constexpr Name kNames[] = {
    {"lon", Role::kLongitude, Reading::kBoth},
    {"lng", Role::kLongitude, Reading::kBoth},
    {"long", Role::kLongitude, Reading::kBoth},
    {"longitude", Role::kLongitude, Reading::kBoth},
    {"l", Role::kLongitude, Reading::kBoth},
    {"долгота", Role::kLongitude, Reading::kBoth},
    {"经度", Role::kLongitude, Reading::kBoth},
    {"lat", Role::kLatitude, Reading::kBoth},
    {"latitude", Role::kLatitude, Reading::kBoth},
    {"b", Role::kLatitude, Reading::kBoth},
    {"широта", Role::kLatitude, Reading::kBoth},
    {"纬度", Role::kLatitude, Reading::kBoth},
    {"northing", Role::kNorthing, Reading::kBoth},
    {"север", Role::kNorthing, Reading::kBoth},
    {"x", Role::kNorthing, Reading::kInverse},
    {"easting", Role::kEasting, Reading::kBoth},
    {"восток", Role::kEasting, Reading::kBoth},
    {"y", Role::kEasting, Reading::kInverse},
    {"x", Role::kLongitude, Reading::kForward},
    {"y", Role::kLatitude, Reading::kForward},
    {"h", Role::kHeight, Reading::kBoth},
    {"height", Role::kHeight, Reading::kBoth},
    {"ele", Role::kHeight, Reading::kBoth},
    {"elevation", Role::kHeight, Reading::kBoth},
    {"высота", Role::kHeight, Reading::kBoth},
    {"高程", Role::kHeight, Reading::kBoth},
};

enum class Unit { kDegrees, kMetres };
inline constexpr struct {
  std::string_view text;  // lower case, UTF-8
  Unit unit;
} kUnits[] = {
    {"\u00b0", Unit::kDegrees},  {"deg", Unit::kDegrees},
    {"degrees", Unit::kDegrees}, {"град", Unit::kDegrees},
    {"град.", Unit::kDegrees},   {"度", Unit::kDegrees},
    {"m", Unit::kMetres},        {"м", Unit::kMetres},
    {"米", Unit::kMetres},
};

inline Unit UnitOf(Role role) {
  return role == Role::kLongitude || role == Role::kLatitude ? Unit::kDegrees
                                                             : Unit::kMetres;
}

// --- encodings --------------------------------------------------------------

// The Windows-1251 text `bytes` in UTF-8, where it holds only ASCII, the
// Cyrillic А..я (0xC0..0xFF, U+0410..U+044F in order) and the degree sign
// (0xB0): what the names and units are written with.  Anything else is no
// name's and gives nothing.
inline std::optional<std::string> FromCp1251(std::string_view bytes) {
  std::string utf8;
  for (const char c : bytes) {
    const unsigned b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      utf8 += c;
    } else if (b == 0xB0) {
      utf8 += "\u00b0";
    } else if (b >= 0xC0) {
      const unsigned code = 0x410 + (b - 0xC0);  // two UTF-8 bytes
      utf8 += static_cast<char>(0xC0 | code >> 6);
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return utf8;
}

// The GBK characters of the names and units (GBK has no rule by which to
// work them out: a table).
inline constexpr struct {
  std::string_view gbk, utf8;
} kGbkCharacters[] = {
    {"\xBE\xAD", "经"},     {"\xCE\xB3", "纬"}, {"\xB6\xC8", "度"},
    {"\xB8\xDF", "高"},     {"\xB3\xCC", "程"}, {"\xC3\xD7", "米"},
    {"\xA1\xE3", "\u00b0"},
};

// The GBK text `bytes` in UTF-8, where it holds only ASCII and those
// characters.  A byte from 0x81 starts a two-byte character whose second
// byte may be ASCII; anything else gives nothing.
inline std::optional<std::string> FromGbk(std::string_view bytes) {
  std::string utf8;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      utf8 += bytes[i++];
      continue;
    }
    const std::string_view pair = bytes.substr(i, 2);
    bool known = false;
    for (const auto& c : kGbkCharacters) {
      if (pair == c.gbk) {
        utf8 += c.utf8;
        known = true;
      }
    }
    if (!known) return std::nullopt;
    i += 2;
  }
  return utf8;
}

// UTF-8 with the ASCII letters and the Cyrillic А..Я in lower case:
// U+0410..U+041F (D0 90..D0 9F) to U+0430..U+043F (D0 B0..D0 BF), and
// U+0420..U+042F (D0 A0..D0 AF) to U+0440..U+044F (D1 80..D1 8F).  Any
// other byte stays, so text that is not UTF-8 stays text that is not
// UTF-8, and matches no name.
inline std::string Lower(std::string_view utf8) {
  std::string lower(utf8);
  for (std::size_t i = 0; i < lower.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(lower[i]);
    if (c >= 'A' && c <= 'Z') {
      lower[i] = static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xD0 && i + 1 < lower.size()) {
      const unsigned char next = static_cast<unsigned char>(lower[i + 1]);
      if (next >= 0x90 && next <= 0x9F) {
        lower[i + 1] = static_cast<char>(next + 0x20);
      } else if (next >= 0xA0 && next <= 0xAF) {
        lower[i] = static_cast<char>(0xD1);
        lower[i + 1] = static_cast<char>(next - 0x20);
      }
      ++i;
    }
  }
  return lower;
}

// --- names ------------------------------------------------------------------

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

inline std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A field without the blanks and the quotes around it.
inline std::string_view Trim(std::string_view field) {
  field = TrimBlanks(field);
  if (field.size() >= 2 && field.front() == field.back() &&
      (field.front() == '"' || field.front() == '\'')) {
    field = TrimBlanks(field.substr(1, field.size() - 2));
  }
  return field;
}

// The name that the lower-case UTF-8 text is, alone or followed by a unit
// that fits it as "(unit)", "[unit]" or ", unit"; or none.
inline const Name* Match(std::string_view text, bool forward) {
  const std::size_t end = std::min(text.find_first_of(" \t([,"), text.size());
  const Name* match = nullptr;
  for (const Name& name : kNames) {
    const bool read = name.reading == Reading::kBoth ||
                      (name.reading == Reading::kForward) == forward;
    if (text.substr(0, end) == name.text && read) match = &name;
  }
  std::string_view unit = TrimBlanks(text.substr(end));
  if (!match || unit.empty()) return match;
  if ((unit.front() == '(' && unit.back() == ')') ||
      (unit.front() == '[' && unit.back() == ']')) {
    unit = unit.substr(1, unit.size() - 2);
  } else if (unit.front() == ',') {
    unit.remove_prefix(1);
  } else {
    return nullptr;
  }
  for (const auto& u : kUnits) {
    if (TrimBlanks(unit) == u.text && u.unit == UnitOf(match->role))
      return match;
  }
  return nullptr;
}

// What a header field names, and how it was read.
struct FieldName {
  const Name* name = nullptr;  // none: the field names nothing
  std::string_view text;       // the field without the blanks and quotes
  std::string_view encoding;   // "" for UTF-8, else "cp1251" or "GBK"
  std::string decoded;         // in an 8-bit encoding: the text in UTF-8
  Role role() const { return name ? name->role : Role::kNone; }
};

// What a header field names: read as UTF-8, and failing that as cp1251 and
// then as GBK.  The order decides nothing: a name's cp1251 and GBK bytes
// are not valid UTF-8 (each has a byte from 0x80 that continues no UTF-8
// character), and each decoder refuses the other's letters.
inline FieldName Classify(std::string_view field, bool forward) {
  FieldName named;
  named.text = Trim(field);
  if ((named.name = Match(Lower(named.text), forward))) return named;
  const struct {
    std::string_view encoding;
    std::optional<std::string> (*decode)(std::string_view);
  } decoders[] = {{"cp1251", FromCp1251}, {"GBK", FromGbk}};
  for (const auto& d : decoders) {
    if (std::optional<std::string> text = d.decode(named.text)) {
      if ((named.name = Match(Lower(*text), forward))) {
        named.encoding = d.encoding;
        named.decoded = std::move(*text);
        return named;
      }
    }
  }
  return named;
}

// The letters of `names` that stand alone, as the rule above has it, name
// nothing.
inline void DropLoneLetters(std::vector<FieldName>& names) {
  const auto has = [&](std::string_view letter) {
    for (const FieldName& n : names) {
      if (n.name && n.name->text == letter) return true;
    }
    return false;
  };
  const bool lb = has("l") && has("b"), xy = has("x") && has("y");
  for (FieldName& n : names) {
    if (!n.name || n.name->text.size() != 1) continue;
    const std::string_view letter = n.name->text;
    const bool paired = letter == "l" || letter == "b"   ? lb
                        : letter == "x" || letter == "y" ? xy
                                                         : lb || xy;
    if (!paired) n.name = nullptr;
  }
}

// --- the columns ------------------------------------------------------------

// The header's names, by field and by role.
struct HeaderNames {
  std::vector<FieldName> fields;
  std::array<int, 6> by_role;  // the field named so, or -1
  // Whether the header names anything: false without a name, and with one
  // thing named twice, which leaves it unclear which field is meant.
  bool any = false;

  Role at(int field) const {
    return field < static_cast<int>(fields.size()) ? fields[field].role()
                                                   : Role::kNone;
  }
  int of(Role role) const { return by_role[static_cast<int>(role)]; }
};

inline HeaderNames ReadNames(const std::vector<std::string_view>& fields,
                             bool forward) {
  HeaderNames names;
  names.by_role.fill(-1);
  for (const std::string_view field : fields)
    names.fields.push_back(Classify(field, forward));
  DropLoneLetters(names.fields);
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    const Role role = names.at(i);
    if (role == Role::kNone) continue;
    if (names.of(role) >= 0) {
      names.any = false;
      return names;
    }
    names.by_role[static_cast<int>(role)] = i;
    names.any = true;
  }
  return names;
}

// How a surface spells, in the refusals, its options and directions.
struct Spelling {
  std::string_view columns;        // "--columns"
  std::string_view height_column;  // "--height-column"
  std::string_view ignore_names;   // "--ignore-header-names"
  std::string_view forward, inverse;
};

namespace words {

// "a latitude", or with `the`, "the latitude".
inline std::string What(Role role, bool the) {
  switch (role) {
    case Role::kLongitude:
      return the ? "the longitude" : "a longitude";
    case Role::kLatitude:
      return the ? "the latitude" : "a latitude";
    case Role::kNorthing:
      return the ? "the northing x" : "a northing x";
    case Role::kEasting:
      return the ? "the easting y" : "an easting y";
    default:
      return the ? "the height" : "a height";
  }
}

// field 2 "Широта" (a latitude); for a name in an 8-bit encoding its text
// in UTF-8 and its bytes, which a terminal would not show as it:
// field 2 "Широта" (cp1251 bytes D8 E8 F0 EE F2 E0, a latitude).
inline std::string Field(const HeaderNames& names, int index) {
  const FieldName& name = names.fields[index];
  const bool eight_bit = !name.encoding.empty();
  std::string text = "field " + std::to_string(index + 1) + " \"" +
                     (eight_bit ? name.decoded : std::string(name.text)) +
                     "\" (";
  if (eight_bit) {
    text += std::string(name.encoding) + " bytes";
    for (const char c : name.text) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      const unsigned b = static_cast<unsigned char>(c);
      text += {' ', kHex[b >> 4], kHex[b & 15]};
    }
    text += ", ";
  }
  return text + What(name.role(), false) + ")";
}

// "A", "A and B", "A, B and C".
inline std::string List(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

// "--columns 2,3", or "the default columns 1,2".
inline std::string Columns(bool given, const std::array<int, 2>& c,
                           const Spelling& spelling) {
  return (given ? std::string(spelling.columns) : "the default columns") + " " +
         std::to_string(c[0] + 1) + "," + std::to_string(c[1] + 1);
}

inline std::string ReadAllTheSame(bool given, const std::array<int, 2>& c,
                                  const Spelling& spelling) {
  return std::string(spelling.ignore_names) + " reads " +
         (given ? Columns(true, c, spelling) : "fields 1 and 2") +
         " all the same";
}

}  // namespace words

// Forward the longitude and the latitude, inverse the northing and the
// easting.
inline std::array<Role, 2> Coordinates(bool forward) {
  return forward ? std::array<Role, 2>{Role::kLongitude, Role::kLatitude}
                 : std::array<Role, 2>{Role::kNorthing, Role::kEasting};
}

// Why a header that names the other direction's coordinates, and neither
// of these, is refused; empty where it is not such a header.
inline std::string OtherDirection(const HeaderNames& names, bool forward,
                                  bool given, const std::array<int, 2>& c,
                                  const Spelling& spelling) {
  const std::array<Role, 2> want = Coordinates(forward),
                            other = Coordinates(!forward);
  if (names.of(want[0]) >= 0 || names.of(want[1]) >= 0 ||
      names.of(other[0]) < 0 || names.of(other[1]) < 0) {
    return {};
  }
  return "the header names " +
         words::List({words::Field(names, names.of(other[0])),
                      words::Field(names, names.of(other[1]))}) +
         ", which " +
         std::string(forward ? spelling.inverse : spelling.forward) +
         " reads; " +
         std::string(forward ? spelling.forward : spelling.inverse) +
         " reads " + words::What(want[0], true) + " and " +
         words::What(want[1], true) + " (" +
         words::ReadAllTheSame(given, c, spelling) + ")";
}

// Why the columns c contradict the names, or empty: a coordinate read from
// a field named as something else, or not from the one named as it.
inline std::string Contradiction(const HeaderNames& names, bool forward,
                                 bool given, const std::array<int, 2>& c,
                                 const Spelling& spelling) {
  const std::array<Role, 2> want = Coordinates(forward);
  bool contradicts = false;
  for (int k = 0; k < 2; ++k) {
    const Role at = names.at(c[k]);
    contradicts |= (at != Role::kNone && at != want[k]) ||
                   (names.of(want[k]) >= 0 && names.of(want[k]) != c[k]);
  }
  if (!contradicts) return {};
  // The named fields among those read and those named as the two.
  std::vector<std::string> list;
  for (int i = 0; i < static_cast<int>(names.fields.size()); ++i) {
    const Role role = names.at(i);
    if (role != Role::kNone &&
        (i == c[0] || i == c[1] || role == want[0] || role == want[1])) {
      list.push_back(words::Field(names, i));
    }
  }
  const bool both = names.of(want[0]) >= 0 && names.of(want[1]) >= 0;
  return words::Columns(given, c, spelling) + (given ? " reads " : " read ") +
         words::What(want[0], true) + " from field " +
         std::to_string(c[0] + 1) + " and " + words::What(want[1], true) +
         " from field " + std::to_string(c[1] + 1) + ", but the header names " +
         words::List(list) + " (" +
         (!given ? std::string(spelling.columns) + " picks the fields; "
          : both ? "without " + std::string(spelling.columns) +
                       " the fields it names are read; "
                 : std::string()) +
         words::ReadAllTheSame(given, c, spelling) + ")";
}

// Why a height column on a field named as a coordinate is refused, or
// empty.
inline std::string HeightOnCoordinate(const HeaderNames& names,
                                      std::optional<int> height,
                                      const Spelling& spelling) {
  if (!height || names.at(*height) == Role::kNone ||
      names.at(*height) == Role::kHeight) {
    return {};
  }
  const std::string k = std::to_string(*height + 1);
  return std::string(spelling.height_column) + " " + k +
         " reads heights from field " + k + ", but the header names " +
         words::Field(names, *height) + " (" +
         std::string(spelling.ignore_names) + " reads it all the same)";
}

struct Placement {
  int first, second;    // the coordinate fields, 0-based
  std::string refusal;  // why the columns contradict the names, or empty
};

// Where the coordinates stand by the header's `fields`, for a direction:
// the given columns (0-based) or, without them, the fields the header
// names, or else fields 1 and 2; with the refusal where the names
// contradict them.  `height` is the height column, if any.
inline Placement PlaceColumns(const std::vector<std::string_view>& fields,
                              bool forward,
                              std::optional<std::array<int, 2>> given,
                              std::optional<int> height,
                              const Spelling& spelling) {
  std::array<int, 2> c = given.value_or(std::array<int, 2>{0, 1});
  const HeaderNames names = ReadNames(fields, forward);
  if (!names.any) return {c[0], c[1], {}};
  const std::array<Role, 2> want = Coordinates(forward);
  if (!given && names.of(want[0]) >= 0 && names.of(want[1]) >= 0)
    c = {names.of(want[0]), names.of(want[1])};
  std::string refusal =
      OtherDirection(names, forward, given.has_value(), c, spelling);
  if (refusal.empty())
    refusal = Contradiction(names, forward, given.has_value(), c, spelling);
  if (refusal.empty()) refusal = HeightOnCoordinate(names, height, spelling);
  return {c[0], c[1], std::move(refusal)};
}

}  // namespace vorquen::rules::header

#endif  // VORQUEN_RULES_HEADER_COLUMNS_HPP
