// Coordinates placed by the names of a header, and columns the names
// contradict refused: the rule (src/rules/header_columns.hpp), with glibc's
// iconv and case mapping as the independent source of each name's bytes,
// and the tool on files in each encoding.
#include <iconv.h>
#include <locale.h>

#include <array>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "cli_fixture.hpp"
#include "rules/header_columns.hpp"

namespace {

using cli_test::Cli;
using cli_test::Result;
namespace header = vorquen::rules::header;
using header::Role;

// `utf8` in the encoding `to` by glibc's iconv, or nothing where it has
// a character that encoding lacks.
std::optional<std::string> Encode(const std::string& utf8, const char* to) {
  const iconv_t cd = ::iconv_open(to, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in = utf8, out(4 * utf8.size() + 8, '\0');
  char* from = in.data();
  char* into = out.data();
  std::size_t left = in.size(), room = out.size();
  const bool ok = ::iconv(cd, &from, &left, &into, &room) != std::size_t(-1);
  ::iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - room);
  return out;
}

// `utf8` with every letter (or only the first) in upper case, by glibc's
// towupper in C.UTF-8.
std::string Upper(const std::string& utf8, bool first_only) {
  static const locale_t c_utf8 =
      ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  const locale_t old = ::uselocale(c_utf8);
  std::string out;
  std::mbstate_t in_state{}, out_state{};
  for (std::size_t i = 0; i < utf8.size();) {
    wchar_t c;
    const std::size_t n =
        std::mbrtowc(&c, utf8.data() + i, utf8.size() - i, &in_state);
    if (!first_only || i == 0) c = static_cast<wchar_t>(std::towupper(c));
    char bytes[MB_LEN_MAX];
    out.append(bytes, std::wcrtomb(bytes, c, &out_state));
    i += n;
  }
  ::uselocale(old);
  return out;
}

// A field's name and the 8-bit encodings it must be read in too: cp1251
// for Cyrillic, GBK for Chinese, both for ASCII with a degree sign.
// '-' names nothing; L longitude, B latitude, x northing, y easting, h
// height, forward and inverse.
const struct NameCase {
  const char* field;
  char forward, inverse;
  bool cp1251, gbk;
} kNameCases[] = {
    {"lon", 'L', 'L', false, false},
    {"lng", 'L', 'L', false, false},
    {"long", 'L', 'L', false, false},
    {"longitude", 'L', 'L', false, false},
    {"l", 'L', 'L', false, false},
    {"долгота", 'L', 'L', true, false},
    {"经度", 'L', 'L', false, true},
    {"lat", 'B', 'B', false, false},
    {"latitude", 'B', 'B', false, false},
    {"b", 'B', 'B', false, false},
    {"широта", 'B', 'B', true, false},
    {"纬度", 'B', 'B', false, true},
    {"northing", 'x', 'x', false, false},
    {"север", 'x', 'x', true, false},
    {"x", 'L', 'x', false, false},
    {"easting", 'y', 'y', false, false},
    {"восток", 'y', 'y', true, false},
    {"y", 'B', 'y', false, false},
    {"h", 'h', 'h', false, false},
    {"height", 'h', 'h', false, false},
    {"ele", 'h', 'h', false, false},
    {"elevation", 'h', 'h', false, false},
    {"высота", 'h', 'h', true, false},
    {"高程", 'h', 'h', false, true},
    // Units that fit, in brackets or after a comma.
    {"lon (deg)", 'L', 'L', false, false},
    {"lat [\u00b0]", 'B', 'B', true, true},
    {"latitude(degrees)", 'B', 'B', false, false},
    {"широта, \u00b0", 'B', 'B', true, false},
    {"долгота (град.)", 'L', 'L', true, false},
    {"широта,град", 'B', 'B', true, false},
    {"经度(\u00b0)", 'L', 'L', false, true},
    {"纬度 [度]", 'B', 'B', false, true},
    {"高程(米)", 'h', 'h', false, true},
    {"высота, м", 'h', 'h', true, false},
    {"height (m)", 'h', 'h', false, false},
    {"x (m)", '-', 'x', false, false},
    {"easting [m]", 'y', 'y', false, false},
    // Blanks and quotes around.
    {"  \"lat\" ", 'B', 'B', false, false},
    {"'lon'", 'L', 'L', false, false},
    {"\t\"широта\"", 'B', 'B', true, false},
    // Nothing else.
    {"lat2", '-', '-', false, false},
    {"lat_deg", '-', '-', false, false},
    {"latitude wgs84", '-', '-', false, false},
    {"lat (rad)", '-', '-', false, false},
    {"lat (m)", '-', '-', false, false},
    {"height (deg)", '-', '-', false, false},
    {"lat, m", '-', '-', false, false},
    {"lat ()", '-', '-', false, false},
    {"lat (deg", '-', '-', false, false},
    {"lon lat", '-', '-', false, false},
    {"longitudes", '-', '-', false, false},
    {"\"lat", '-', '-', false, false},
    {"", '-', '-', false, false},
    {"ширина", '-', '-', true, false},
    {"經度", '-', '-', false, false},  // traditional characters
    {"x_coord", '-', '-', false, false},
};

char Letter(Role role) {
  switch (role) {
    case Role::kLongitude:
      return 'L';
    case Role::kLatitude:
      return 'B';
    case Role::kNorthing:
      return 'x';
    case Role::kEasting:
      return 'y';
    case Role::kHeight:
      return 'h';
    default:
      return '-';
  }
}

// Every name in lower, capitalised and upper case, in UTF-8 and in the
// 8-bit encodings of its script, names what it names, read in the
// encoding it is in.
TEST(HeaderColumns, NamesInEveryCaseAndEncoding) {
  for (const NameCase& c : kNameCases) {
    for (const std::string& form :
         {std::string(c.field), Upper(c.field, true), Upper(c.field, false)}) {
      for (const bool forward : {true, false}) {
        const char want = forward ? c.forward : c.inverse;
        const header::FieldName utf8 = header::Classify(form, forward);
        EXPECT_EQ(Letter(utf8.role()), want) << form << " " << forward;
        EXPECT_EQ(utf8.encoding, "") << form;
        for (const char* encoding : {"CP1251", "GBK"}) {
          const std::optional<std::string> bytes = Encode(form, encoding);
          if (!bytes || *bytes == form) continue;  // ASCII, the same bytes
          const bool reads = encoding[0] == 'C' ? c.cp1251 : c.gbk;
          const header::FieldName eight = header::Classify(*bytes, forward);
          EXPECT_EQ(Letter(eight.role()), reads ? want : '-')
              << form << " in " << encoding;
          if (reads && want != '-') {
            EXPECT_EQ(eight.encoding, encoding[0] == 'C' ? "cp1251" : "GBK");
            EXPECT_EQ(eight.decoded, std::string(header::Trim(form)));
          }
        }
      }
    }
  }
}

// Header fields separated by ';'; what is asked: the direction, then the
// given columns ("2,3") and height column ("h3") if any; the fields read
// and a part of the refusal ("" for none).
TEST(HeaderColumns, PlacesOrRefusesTheColumns) {
  const struct {
    const char *fields, *asked, *placed, *refusal;
  } cases[] = {
      // Placed where the header names both coordinates.
      {"Название;Широта;Долгота", "fwd", "3,2", ""},
      {"lat;lon;ele;time;name", "fwd", "2,1", ""},
      {"Y;X", "inv", "2,1", ""},
      {"X;Y;H", "inv", "1,2", ""},
      {"B;L;H", "fwd", "2,1", ""},
      {"lon;lat;x;y", "inv", "3,4", ""},
      {"id;Longitude (deg);Latitude (deg)", "fwd", "2,3", ""},
      // Given columns that agree, and names of the other direction beside.
      {"name;lon;lat;height", "fwd 2,3", "2,3", ""},
      {"lon;x;y", "inv 2,3", "2,3", ""},
      {"lon;lat;height", "fwd h3", "1,2", ""},
      // Nothing named, or named twice, or letters alone: as without names.
      {"a;b;c", "fwd 2,3", "2,3", ""},
      {"id;x;value", "inv", "1,2", ""},
      // Forward, X and Y are a GIS export's longitude and latitude.
      {"X;Y", "fwd", "1,2", ""},
      {"id;Y;X", "fwd", "3,2", ""},
      {"lat;lon;lat", "fwd", "1,2", ""},
      {"x;y;X", "inv 2,3", "2,3", ""},
      {"lon;lat;height;ele", "fwd 3,4", "3,4", ""},
      {"", "fwd", "1,2", ""},
      // Contradicted.
      {"Название;Широта;Долгота", "fwd 2,3", "2,3",
       "--columns 2,3 reads the longitude from field 2 and the latitude from "
       "field 3, but the header names field 2 \"Широта\" (a latitude) and "
       "field 3 \"Долгота\" (a longitude) (without --columns the fields it "
       "names are read; --ignore-header-names reads --columns 2,3 all the "
       "same)"},
      {"Y;X", "inv 1,2", "1,2",
       "--columns 1,2 reads the northing x from field 1 and the easting y "
       "from field 2, but the header names field 1 \"Y\" (an easting y) and "
       "field 2 \"X\" (a northing x)"},
      {"Y;X", "fwd 1,2", "1,2",
       "--columns 1,2 reads the longitude from field 1 and the latitude from "
       "field 2, but the header names field 1 \"Y\" (a latitude) and field "
       "2 \"X\" (a longitude)"},
      {"lat;foo", "fwd", "1,2",
       "the default columns 1,2 read the longitude from field 1 and the "
       "latitude from field 2, but the header names field 1 \"lat\" (a "
       "latitude) (--columns picks the fields; --ignore-header-names reads "
       "fields 1 and 2 all the same)"},
      {"id;ele;v", "fwd", "1,2",
       "but the header names field 2 \"ele\" (a height)"},
      {"id;lon;lat;height", "fwd 2,4", "2,4",
       "but the header names field 2 \"lon\" (a longitude), field 3 \"lat\" "
       "(a latitude) and field 4 \"height\" (a height) (without --columns"},
      // h alone is no name: only beside L and B, or x and y.
      {"id;lon;lat;h", "fwd 2,4", "2,4",
       "but the header names field 2 \"lon\" (a longitude) and field 3 "
       "\"lat\" (a latitude) (without --columns"},
      {"B;L;H", "fwd 2,3", "2,3",
       "field 1 \"B\" (a latitude), field 2 \"L\" (a longitude) and field 3 "
       "\"H\" (a height)"},
      {"lon;lat", "inv", "1,2",
       "the header names field 1 \"lon\" (a longitude) and field 2 \"lat\" "
       "(a latitude), which fwd reads; inv reads the northing x and the "
       "easting y (--ignore-header-names reads fields 1 and 2 all the same)"},
      {"id;northing;easting", "fwd 2,3", "2,3",
       "which inv reads; fwd reads the longitude and the latitude "
       "(--ignore-header-names reads --columns 2,3 all the same)"},
      {"lon;lat;northing", "fwd h3", "1,2",
       "--height-column 3 reads heights from field 3, but the header names "
       "field 3 \"northing\" (a northing x) (--ignore-header-names reads it "
       "all the same)"},
  };
  const header::Spelling spelling{"--columns", "--height-column",
                                  "--ignore-header-names", "fwd", "inv"};
  const auto split = [](std::string_view text, char at) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find(at, start), text.size());
      parts.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return parts;
  };
  for (const auto& c : cases) {
    std::optional<std::array<int, 2>> given;
    std::optional<int> height;
    const std::vector<std::string_view> asked = split(c.asked, ' ');
    for (std::size_t i = 1; i < asked.size(); ++i) {
      const std::string word(asked[i]);
      if (word[0] == 'h') {
        height = std::stoi(word.substr(1)) - 1;
      } else {
        given = std::array<int, 2>{std::stoi(word) - 1,
                                   std::stoi(word.substr(2)) - 1};
      }
    }
    std::vector<std::string_view> fields = split(c.fields, ';');
    if (!*c.fields) fields.clear();
    const header::Placement p = header::PlaceColumns(fields, asked[0] == "fwd",
                                                     given, height, spelling);
    EXPECT_EQ(std::to_string(p.first + 1) + "," + std::to_string(p.second + 1),
              c.placed)
        << c.fields;
    if (*c.refusal) {
      EXPECT_NE(p.refusal.find(c.refusal), std::string::npos)
          << c.fields << ": " << p.refusal;
    } else {
      EXPECT_EQ(p.refusal, "") << c.fields;
    }
  }
}

// Forward results as the tool prints them, separately.
std::array<std::string, 2> Forward(std::int32_t zone, double L, double B) {
  double x, y;
  vLBToXY(zone, L, B, &x, &y);
  return {ToCharsText(x), ToCharsText(y)};
}
std::array<std::string, 2> Inverse(std::int32_t zone, double x, double y) {
  double L, B;
  vXYToLB(zone, x, y, &L, &B);
  return {ToCharsText(L), ToCharsText(B)};
}
std::string DecimalComma(std::string text) {
  for (char& c : text) c = c == '.' ? ',' : c;
  return text;
}

// The examples that converted the wrong way round: Moscow given as
// "Название;Широта;Долгота" (latitude first) in UTF-8, cp1251 and GBK,
// a GPS export, and a Gauss-Krüger table headed Y;X.
TEST_F(Cli, TheHeaderPlacesTheCoordinates) {
  const auto moscow = Forward(37, 37.6173, 55.7558);
  double x, y;
  vLBToXY(36, 30.3158, 59.9391, &x, &y);  // St Petersburg
  const auto back = Inverse(36, x, y);
  const std::string utf8_header = "Название;Широта;Долгота";
  const struct {
    std::string args, header, data, converted;
  } cases[] = {
      {"fwd --header --decimal-comma", utf8_header, "Москва;55,7558;37,6173",
       "Название;y;x\nМосква;" + DecimalComma(moscow[1]) + ";" +
           DecimalComma(moscow[0])},
      {"fwd --header --decimal-comma", *Encode(utf8_header, "CP1251"),
       *Encode("Москва;55,7558;37,6173", "CP1251"),
       *Encode("Название;y;x\nМосква;", "CP1251") + DecimalComma(moscow[1]) +
           ";" + DecimalComma(moscow[0])},
      {"fwd --header", *Encode("纬度,经度,高程", "GBK"), "55.7558,37.6173,150",
       *Encode("y,x,高程", "GBK") + "\n" + moscow[1] + "," + moscow[0] +
           ",150"},
      {"fwd --header", "lat,lon,ele,time,name",
       "55.7558,37.6173,150,2026-12-15T10:00:00Z,M",
       "y,x,ele,time,name\n" + moscow[1] + "," + moscow[0] +
           ",150,2026-12-15T10:00:00Z,M"},
      {"inv --header", "Y;X", ToCharsText(y) + ";" + ToCharsText(x),
       "lat;lon\n" + back[1] + ";" + back[0]},
      {"inv --header", *Encode("Восток (м);Север (м)", "CP1251"),
       ToCharsText(y) + ";" + ToCharsText(x),
       "lat;lon\n" + back[1] + ";" + back[0]},
      // A header that names one thing twice is read as one without names.
      {"fwd --header", "lat,lon,lat", "118,40,0",
       "x,y,lat\n" + Forward(50, 118, 40)[0] + "," + Forward(50, 118, 40)[1] +
           ",0"},
  };
  for (const auto& c : cases) {
    const Result r =
        Run(c.args, "# survey\n" + c.header + "\n" + c.data + "\n");
    EXPECT_EQ(r.status, 0) << c.args << " " << c.header << ": " << r.err;
    EXPECT_EQ(r.out, "# survey\n" + c.converted + "\n") << c.header;
  }
  // Each file by its own header.
  WriteFile("a.csv", "lon,lat\n118,40\n");
  WriteFile("b.csv", "lat,lon\n40,118\n");
  const Result r = Run("fwd --header " + Arg("a.csv") + " " + Arg("b.csv"));
  const auto p = Forward(50, 118, 40);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "x,y\n" + p[0] + "," + p[1] + "\ny,x\n" + p[1] + "," + p[0] + "\n");
}

// Columns the names contradict stop the run at the header, --keep-going
// or not, after what comes before it; the message names both, the
// header's bytes as they are.  --ignore-header-names reads the columns
// all the same, and without --header nothing changes.
TEST_F(Cli, ColumnsTheHeaderContradictsAreRefused) {
  const std::string header = *Encode("Название;Широта;Долгота", "CP1251");
  const std::string input = "# survey\n" + header + "\nM;55,7558;37,6173\n";
  for (const char* more : {"", " --keep-going"}) {
    const Result r =
        Run("fwd --header --decimal-comma --columns 2,3" + std::string(more),
            input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "# survey\n");
    EXPECT_EQ(r.err,
              "vorquen: <stdin>:2: --columns 2,3 reads the longitude from "
              "field 2 and the latitude from field 3, but the header names "
              "field 2 \"Широта\" (cp1251 bytes D8 E8 F0 EE F2 E0, a "
              "latitude) and field 3 \"Долгота\" (cp1251 bytes C4 EE EB E3 "
              "EE F2 E0, a longitude) (without --columns the fields it names "
              "are read; --ignore-header-names reads --columns 2,3 all the "
              "same): \\xCD\\xE0\\xE7\\xE2\\xE0\\xED\\xE8\\xE5;\\xD8\\xE8\\xF0"
              "\\xEE\\xF2\\xE0;\\xC4\\xEE\\xEB\\xE3\\xEE\\xF2\\xE0\n");
  }
  // As the columns say: Moscow's latitude read as a longitude.
  const auto wrong = Forward(40, 55.7558, 37.6173);
  const Result ignored =
      Run("fwd --header --decimal-comma --columns 2,3 --ignore-header-names",
          input);
  EXPECT_EQ(ignored.status, 0) << ignored.err;
  EXPECT_EQ(ignored.out, "# survey\n" + header.substr(0, header.find(';')) +
                             ";x;y\nM;" + DecimalComma(wrong[0]) + ";" +
                             DecimalComma(wrong[1]) + "\n");
  // The other direction's names, and a height column on a coordinate.
  Result r = Run("inv --header", "lon;lat\n118;40\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("<stdin>:1: the header names field 1 \"lon\" (a "
                       "longitude) and field 2 \"lat\" (a latitude), which "
                       "fwd reads; inv reads"),
            std::string::npos)
      << r.err;
  r = Run("fwd --header --datum pulkovo-1942 --height-column 3",
          "lon;lat;northing\n37;55;0\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("<stdin>:1: --height-column 3 reads heights from "
                       "field 3, but the header names field 3 \"northing\""),
            std::string::npos)
      << r.err;
  // Without --header the names are read by nobody: a bad line, as before.
  r = Run("fwd --keep-going", "lat lon\n118 40\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "lat lon\n" + cli_test::Fwd(50, 118, 40) + "\n");
}

}  // namespace
