// Pieces of GIS formats pasted into text input hold many points, or one in
// a syntax that is not fields of numbers: each such line is a bad line
// that names what it is, never its first point converted with the rest
// passed through.  Lines of ordinary text with commas, blanks, quotes,
// decimal commas and angles with marks still convert as they did, to the
// numbers of the library's own functions.
#include <string>

#include "cli_fixture.hpp"

namespace cli_test {
namespace {

constexpr char kKml[] =
    ": convert it whole in its KML file (IN.kml -o OUT.geojson), or write "
    "one point a line";
constexpr char kGeoJson[] =
    ": convert it whole as a GeoJSON file (IN.geojson -o OUT.geojson), or "
    "write one point a line";
constexpr char kWkt[] =
    ": convert it whole as a CSV column of WKT (IN.csv --wkt-column NAME -o "
    "OUT.gpkg), or write one point a line";

TEST_F(Cli, GisFragmentsAreBadLinesThatNameThemselves) {
  const struct {
    const char* line;
    std::string refusal;
  } cases[] = {
      // The hard case: split at its commas, the list's first longitude and
      // latitude read as numbers, and its heights fuse with the next
      // longitudes ("0 37.7").
      {"37.6,55.7,0 37.7,55.8,0 37.8,55.9,0",
       "a KML coordinate list (3 points)" + std::string(kKml)},
      {"37.6,55.7 37.7,55.8",
       "a KML coordinate list (2 points)" + std::string(kKml)},
      {"  37.6,55.7,0\t37.7,55.8,0  ",
       "a KML coordinate list (2 points)" + std::string(kKml)},
      {"<coordinates>37.6,55.7,0 37.7,55.8,0</coordinates>",
       "a KML coordinate list (2 points)" + std::string(kKml)},
      {"<coordinates>", "a KML coordinate list" + std::string(kKml)},
      {R"({"type":"Point","coordinates":[37.6,55.7]})",
       "a GeoJSON Point (1 point)" + std::string(kGeoJson)},
      {R"({"type": "LineString", "coordinates": [[37.6, 55.7], [37.7, 55.8]]})",
       "a GeoJSON LineString (2 points)" + std::string(kGeoJson)},
      {R"({"type":"Feature","geometry":{"type":"Point","coordinates":[37.6,55.7]},"properties":{}})",
       "a GeoJSON Feature (1 point)" + std::string(kGeoJson)},
      {"[[37.6,55.7],[37.7,55.8],[37.8,55.9]]",
       "GeoJSON coordinates (3 points)" +
           std::string(
               ": convert it whole in their GeoJSON file (IN.geojson -o "
               "OUT.geojson), or write one point a line")},
      {"POINT(37.6 55.7)", "a WKT POINT (1 point)" + std::string(kWkt)},
      {"point z (37.6 55.7 10)", "a WKT POINT (1 point)" + std::string(kWkt)},
      {"LINESTRING (37.6 55.7, 37.7 55.8, 37.8 55.9)",
       "a WKT LINESTRING (3 points)" + std::string(kWkt)},
      {"SRID=4326;MULTIPOINT((37.6 55.7),(37.7 55.8))",
       "a WKT MULTIPOINT (2 points)" + std::string(kWkt)},
      {"POLYGON EMPTY", "a WKT POLYGON (0 points)" + std::string(kWkt)},
  };
  // Each as a file's first data line, which decides its syntax, and after
  // a point of blank-separated and of comma-separated text (five fields,
  // as many as a two-point KML list split at its commas has): the good
  // point converts, the fragment passes through unchanged.
  const struct {
    std::string in, out;
  } before[] = {
      {"", ""},
      {"37.5 55.75\n", Fwd(37, 37.5, 55.75) + "\n"},
      {"37.5,55.75\n", Fwd(37, 37.5, 55.75, ",") + "\n"},
      {"37.5,55.75,0,1,a\n", Fwd(37, 37.5, 55.75, ",") + ",0,1,a\n"},
  };
  for (const auto& c : cases) {
    for (const auto& b : before) {
      const std::string rest = c.line + std::string("\n");
      const Result r = Run("fwd --keep-going", b.in + rest);
      const std::string where = b.in.empty() ? ":1: " : ":2: ";
      EXPECT_EQ(r.status, 1) << b.in << c.line;
      EXPECT_NE(r.err.find(where + c.refusal + ": "), std::string::npos)
          << b.in << c.line << "\n"
          << r.err;
      EXPECT_EQ(r.out, b.out + rest) << b.in << c.line;
    }
  }
}

TEST_F(Cli, OrdinaryTextIsNoGisFragment) {
  const std::string xy = Fwd(37, 37.5, 55.75),
                    xy_comma = Fwd(37, 37.5, 55.75, ",");
  std::string xy_decimal_comma = Fwd(37, 37.5, 55.75);
  for (char& c : xy_decimal_comma) c = c == '.' ? ',' : c;
  std::string xy_semicolon = xy_decimal_comma;
  for (char& c : xy_semicolon) c = c == ' ' ? ';' : c;
  const struct {
    const char* args;
    std::string in, out;
  } cases[] = {
      {"", "37.5 55.75 120.5\n", xy + " 120.5\n"},
      {"", "37.5,55.75,0\n", xy_comma + ",0\n"},
      {"", "37.5, 55.75, 0\n", Fwd(37, 37.5, 55.75, ", ") + ", 0\n"},
      // Extra numeric columns, some with blanks in them.
      {"--columns 2,3", "17,37.5,55.75,120.5,3\n",
       "17," + xy_comma + ",120.5,3\n"},
      {"", "37.5,55.75,1 2\n", xy_comma + ",1 2\n"},
      {"", "37.5,55.75,12 345,7\n", xy_comma + ",12 345,7\n"},
      {"", "37.5,55.75,Red Square\n", xy_comma + ",Red Square\n"},
      {"--columns 2,3", "\"Moscow, 1 2\",37.5,55.75\n",
       "\"Moscow, 1 2\"," + xy_comma + "\n"},
      {"--header --keep-header-names", "lon,lat,h\n37.5,55.75,0\n",
       "lon,lat,h\n" + xy_comma + ",0\n"},
      {"--header --keep-header-names", "lon lat\n37.5 55.75\n",
       "lon lat\n" + xy + "\n"},
      // Blank-separated numbers with decimal commas: "37,5 55,75" is two
      // fields, not two tuples of a KML list.
      {"--decimal-comma", "37,5 55,75\n", xy_decimal_comma + "\n"},
      {"--decimal-comma", "37,5;55,75;0\n", xy_semicolon + ";0\n"},
      {"", "37°30′ 55°45′ 12\n", xy + " 12\n"},
      {"", "37°30',55°45',0\n", xy_comma + ",0\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run(std::string("fwd ") + c.args, c.in);
    EXPECT_EQ(r.status, 0) << c.in << r.err;
    EXPECT_EQ(r.err, "") << c.in;
    EXPECT_EQ(r.out, c.out) << c.in;
  }
  // Without --decimal-comma, such a line is refused for its decimal comma
  // as before, not taken for two KML tuples.
  EXPECT_NE(
      Run("fwd", "37,5 55,75\n").err.find(":1: field 1 has a decimal comma"),
      std::string::npos);
}

}  // namespace
}  // namespace cli_test
