// The options of the GIS kinds (gis_kinds.cpp): vector files that GDAL
// reads and writes, their layers' features converted vertex by vertex
// (gdal_conversion.cpp).  Which files are GIS files is decided here, by
// the name's extension or the format named, without GDAL: a tool built
// without it still knows a GIS file when it sees one, and says that it
// cannot read it.
#ifndef VORQUEN_CLI_GIS_OPTIONS_HPP
#define VORQUEN_CLI_GIS_OPTIONS_HPP

#include <string>
#include <string_view>

namespace vorquen::cli {

struct GisOptions {
  std::string format;        // --format: the output's GDAL driver, by name
  std::string source_crs;    // --source-crs: the input's, over the file's
  std::string wkt_column;    // --wkt-column: CSV read by GDAL, WKT here
  bool split_zones = false;  // --split-zones: one output layer per zone
};

// Whether text ends with `end` (lower case) in any case: ".shp" of "A.SHP".
bool EndsWithInAnyCase(std::string_view text, std::string_view end);

// The GDAL driver (as ogr2ogr -f names it) of a file by its extension, in
// any case: "GPKG" for "walk.gpkg"; empty for a name that is no GIS file.
// A ".csv" is one only where `csv` is true: otherwise it is text.
std::string_view GisDriverOfName(std::string_view path, bool csv);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_GIS_OPTIONS_HPP
