// The GIS input kind: a vector file that GDAL reads (a phone's GPX, a
// GeoPackage, a Shapefile...), converted into another that GDAL writes.
// A GIS file is one data set of layers of features, not a stream of
// records: the kind takes the whole run (InputKind::run), reading each
// layer and writing it complete (gis_conversion.hpp).  Its options, their
// checks, and which files are GIS files, by extension or by the format
// named.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "gis_conversion.hpp"
#include "gis_options.hpp"
#include "kinds.hpp"
#include "messages.hpp"

namespace vorquen::cli {

extern const InputKind kGisInput;

namespace {

// The extensions of the GIS files, and their GDAL drivers.  CSV stands
// apart: it is the text kind's, unless the user asks for its WKT column.
struct GisExtension {
  std::string_view extension, driver;
};
constexpr GisExtension kGisExtensions[] = {
    {".gpx", "GPX"},
    {".kml", "KML"},
    {".geojson", "GeoJSON"},
    {".json", "GeoJSON"},
    {".shp", "ESRI Shapefile"},
    {".gpkg", "GPKG"},
    {".fgb", "FlatGeobuf"},
    {".dxf", "DXF"},
    {".tab", "MapInfo File"},
    {".mif", "MapInfo File"},
    {".xlsx", "XLSX"},
    {".ods", "ODS"},
};
constexpr GisExtension kCsv{".csv", "CSV"};

// Whether the run reads a GIS file: one named so, or a CSV file whose WKT
// column is asked for.
bool ReadsGis(const Options& o) {
  return std::any_of(
      o.inputs.begin(), o.inputs.end(), [&](const std::string& in) {
        return !GisDriverOfName(in, !o.wkt_column.empty()).empty();
      });
}

// Whether it writes one: by the format named, or by the target's name (a
// ".csv" too where the input is a GIS file, whose layers text cannot
// hold; from text it stays text).
bool WritesGis(const Options& o, bool reads) {
  return !o.output.empty() &&
         (!o.format.empty() || !GisDriverOfName(o.output, reads).empty());
}

std::string SetText(std::string GisOptions::*member, OptionsBeingRead& read,
                    std::string_view name, std::string_view* value) {
  if (!value || value->empty()) return std::string(name) + " needs a value";
  static_cast<GisOptions&>(read.options).*member = *value;
  return {};
}

template <std::string GisOptions::*member>
std::string Set(OptionsBeingRead& read, std::string_view name,
                std::string_view* value) {
  return SetText(member, read, name, value);
}

constexpr OptionRow kOptions[] = {
    {"--format", true, Set<&GisOptions::format>, 12,
     "  --format NAME             write a GIS file of this GDAL format, as\n"
     "                            ogr2ogr -f names it (GPKG, \"ESRI "
     "Shapefile\");\n"
     "                            by default by the -o name (.gpx .kml\n"
     "                            .geojson .json .shp .gpkg .fgb .dxf .tab\n"
     "                            .mif .csv)\n"},
    {"--source-crs", true, Set<&GisOptions::source_crs>, 14,
     "  --source-crs CRS          the GIS input's coordinate system, as\n"
     "                            EPSG:4284, in place of the file's own\n"},
    {"--wkt-column", true, Set<&GisOptions::wkt_column>, 16,
     "  --wkt-column NAME         read a CSV input as a GIS file, its\n"
     "                            geometries the WKT of column NAME\n"},
    {"--split-zones", false, SetFlag<GisOptions, &GisOptions::split_zones>, 18,
     "  --split-zones             fwd of a GIS file: one layer per zone, its\n"
     "                            features' by their first vertices\n"},
};

// Spreadsheets: GDAL reads and writes their sheets as tables of
// attributes, without geometries, so that nothing would be converted
// and a written one would lose every geometry.
bool IsSpreadsheet(std::string_view driver) {
  return driver == "XLSX" || driver == "ODS";
}
std::string HoldsNoGeometries(const std::string& file) {
  return Printable(file) +
         ": a spreadsheet holds no geometries (GDAL takes its sheets as "
         "tables of attributes): ";
}

std::string Check(const Options& o) {
  const bool reads = ReadsGis(o), writes = WritesGis(o, reads);
  if (!o.format.empty() && o.output.empty())
    return "--format needs -o FILE: a GIS file is written to a file";
  if (!reads) {
    if (!o.source_crs.empty())
      return "--source-crs names the coordinate system of a GIS input";
    if (!o.wkt_column.empty())
      return "--wkt-column needs a CSV input (FILE.csv)";
    if (writes) {
      return "-o " + Printable(o.output) +
             ": a GIS file is written from a GIS input (text converts to "
             "text)";
    }
    return {};
  }
  if (o.inputs.size() != 1) return "a GIS file is converted alone: give one";
  if (!writes) {
    return Printable(o.inputs.front()) +
           " is a GIS file: write it to one, -o FILE.gpkg (or -o FILE "
           "--format NAME)";
  }
  if (IsSpreadsheet(GisDriverOfName(o.inputs.front(), true))) {
    return HoldsNoGeometries(o.inputs.front()) +
           "save the sheet as CSV and convert its columns as text";
  }
  if (IsSpreadsheet(o.format.empty() ? GisDriverOfName(o.output, true)
                                     : std::string_view(o.format))) {
    return HoldsNoGeometries(o.output) +
           "write a GeoPackage, or a CSV of WKT (-o FILE.csv)";
  }
  if (o.split_zones && o.direction != Direction::kForward) {
    return "--split-zones splits fwd's layers by zone: inv takes the zone "
           "its input states";
  }
  if (o.split_zones && o.zone) {
    return "--split-zones and --zone: a layer split by zone is in no one "
           "zone; give one of them";
  }
  if (o.limits.easting_without_prefix) {
    return "--easting-without-prefix: EPSG's Gauss-Krueger systems, which a "
           "GIS file states, carry the zone prefix";
  }
  return {};
}

}  // namespace

bool EndsWithInAnyCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         std::equal(end.begin(), end.end(), text.end() - end.size(),
                    [](char e, char c) {
                      return e == std::tolower(static_cast<unsigned char>(c));
                    });
}

std::string_view GisDriverOfName(std::string_view path, bool csv) {
  for (const GisExtension& e : kGisExtensions) {
    if (EndsWithInAnyCase(path, e.extension)) return e.driver;
  }
  return csv && EndsWithInAnyCase(path, kCsv.extension) ? kCsv.driver
                                                        : std::string_view();
}

// Chosen before text, which then never sees a GIS file.  It has no
// record reader or chunk source: the run is its own.
const InputKind kGisInput{
    kOptions, Check, nullptr, ReadsGis, nullptr, nullptr, ConvertGisFile,
};

}  // namespace vorquen::cli
