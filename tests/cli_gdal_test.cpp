// The tool on GIS files through GDAL: the fixtures are written here, by
// GDAL's own API or as the formats' text, the outputs read back by GDAL.
// The converted coordinates are compared bit for bit with the text kind's
// output for the same points (its shortest decimals read back exactly
// with strtod), so that both kinds are seen to run one conversion; the
// coordinate systems by the EPSG code GDAL identifies in the output.
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_fixture.hpp"
#include "options.hpp"
#include "rules/datum_rules.hpp"
#include "rules/refusal_messages.hpp"

namespace cli_test {
namespace {

struct Xyz {
  double x, y, z, m;
};

// A layer's features as GDAL reads them: FID, the string field `field`
// (or empty), the vertices of the geometry in order.
struct ReadFeature {
  long long fid;
  std::string text;
  std::vector<Xyz> vertices;
};

void Vertices(OGRGeometryH g, std::vector<Xyz>& out) {
  for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
    Vertices(OGR_G_GetGeometryRef(g, i), out);
  for (int i = 0; i < OGR_G_GetPointCount(g); ++i)
    out.push_back({OGR_G_GetX(g, i), OGR_G_GetY(g, i), OGR_G_GetZ(g, i),
                   OGR_G_GetM(g, i)});
}

struct ReadLayer {
  std::string name;
  int epsg = 0;     // the EPSG code GDAL identifies, 0 for none
  std::string wkt;  // the system as GDAL reads it, empty for none
  std::vector<ReadFeature> features;
};

std::vector<ReadLayer> ReadDataset(const std::string& path,
                                   const char* field = "name") {
  std::vector<ReadLayer> layers;
  GDALDatasetH ds =
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (!ds) return layers;
  for (int l = 0; l < GDALDatasetGetLayerCount(ds); ++l) {
    OGRLayerH layer = GDALDatasetGetLayer(ds, l);
    ReadLayer r{OGR_L_GetName(layer), 0, {}, {}};
    if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) {
      char* text = nullptr;
      OSRExportToWkt(srs, &text);
      r.wkt = text;
      CPLFree(text);
      OGRSpatialReferenceH copy = OSRClone(srs);
      if (!OSRGetAuthorityCode(copy, nullptr)) OSRAutoIdentifyEPSG(copy);
      if (const char* code = OSRGetAuthorityCode(copy, nullptr))
        r.epsg = std::atoi(code);
      OSRRelease(copy);
    }
    OGR_L_ResetReading(layer);
    while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
      ReadFeature rf{OGR_F_GetFID(f), {}, {}};
      const int k = OGR_F_GetFieldIndex(f, field);
      if (k >= 0) rf.text = OGR_F_GetFieldAsString(f, k);
      if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) Vertices(g, rf.vertices);
      r.features.push_back(rf);
      OGR_F_Destroy(f);
    }
    layers.push_back(r);
  }
  GDALClose(ds);
  return layers;
}

// The numbers of the text kind's output lines, as doubles.
std::vector<std::vector<double>> Numbers(const std::string& text) {
  std::vector<std::vector<double>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<double> numbers;
    const char* p = line.c_str();
    char* end = nullptr;
    for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
      numbers.push_back(v);
      p = end;
    }
    lines.push_back(numbers);
  }
  return lines;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class CliGdal : public Cli {
 protected:
  static void SetUpTestSuite() { GDALAllRegister(); }

  // A data set of `driver` at `name` with one layer per entry of
  // `layers`: its name, EPSG code and WKT geometries, each feature's
  // "name" field and FID as given.
  struct Fixture {
    std::string layer;
    int epsg;
    std::vector<std::string> wkt, names;
    std::vector<long long> fids = {};
  };
  void Create(const std::string& name, const char* driver,
              const std::vector<Fixture>& layers,
              char** layer_options = nullptr) const {
    GDALDatasetH ds =
        GDALCreate(GDALGetDriverByName(driver), Path(name).c_str(), 0, 0, 0,
                   GDT_Unknown, nullptr);
    ASSERT_NE(ds, nullptr);
    for (const Fixture& f : layers) {
      OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
      OSRImportFromEPSG(srs, f.epsg);
      OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
      OGRLayerH layer = GDALDatasetCreateLayer(ds, f.layer.c_str(), srs,
                                               wkbUnknown, layer_options);
      OSRRelease(srs);
      ASSERT_NE(layer, nullptr);
      OGRFieldDefnH field = OGR_Fld_Create("name", OFTString);
      OGR_L_CreateField(layer, field, TRUE);
      OGR_Fld_Destroy(field);
      for (std::size_t i = 0; i < f.wkt.size(); ++i) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldString(feature, 0, f.names[i].c_str());
        OGRGeometryH g = nullptr;
        char* text = const_cast<char*>(f.wkt[i].c_str());
        OGR_G_CreateFromWkt(&text, nullptr, &g);
        OGR_F_SetGeometryDirectly(feature, g);
        if (!f.fids.empty()) OGR_F_SetFID(feature, f.fids[i]);
        ASSERT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
        OGR_F_Destroy(feature);
      }
    }
    GDALClose(ds);
  }

  // The text kind's conversion of "u v [h]" lines, as numbers: its
  // shortest decimals, which read back as the very doubles.
  std::vector<std::vector<double>> TextPath(const std::string& args,
                                            const std::string& lines) const {
    const Result r = Run(args, lines);
    EXPECT_EQ(r.status, 0) << r.err;
    return Numbers(r.out);
  }
};

// Points around Moscow and a line with heights, WGS 84 in a GeoJSON, to
// Pulkovo 1942 zone 7 in a GeoPackage: every coordinate and height the
// text kind gives for the same point, bit for bit; the output in
// EPSG:28407, attributes and order kept.
TEST_F(CliGdal, GeoJsonToGeoPackageHasTheTextKindsBits) {
  WriteFile("walk.geojson", R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Kremlin"},"geometry":{"type":"Point","coordinates":[37.617806,55.755917]}},
{"type":"Feature","properties":{"name":"path"},"geometry":{"type":"LineString","coordinates":[[37.6,55.7,150.5],[37.71234567891,55.80000000001,160.25],[38.9,56.1,0]]}},
{"type":"Feature","properties":{"name":"fields"},"geometry":{"type":"MultiPolygon","coordinates":[[[[37.1,55.1],[37.2,55.1],[37.2,55.2],[37.1,55.1]]]]}}
]})");
  const Result r = Run("fwd --datum pulkovo-1942 " + Arg("walk.geojson") +
                       " -o " + Arg("walk.gpkg"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<ReadLayer> out = ReadDataset(Path("walk.gpkg"));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "walk");
  EXPECT_EQ(out[0].epsg, 28407);
  ASSERT_EQ(out[0].features.size(), 3u);
  EXPECT_EQ(out[0].features[0].text, "Kremlin");
  EXPECT_EQ(out[0].features[2].text, "fields");
  // The text kind on the same points: without heights where the geometry
  // has none, with them where it has Z.
  const auto flat = TextPath("fwd --datum pulkovo-1942",
                             "37.617806 55.755917\n37.1 55.1\n37.2 55.1\n"
                             "37.2 55.2\n37.1 55.1\n");
  const auto high = TextPath("fwd --datum pulkovo-1942 --height-column 3",
                             "37.6 55.7 150.5\n37.71234567891 55.80000000001 "
                             "160.25\n38.9 56.1 0\n");
  std::vector<Xyz> got;
  for (const ReadFeature& f : {out[0].features[0], out[0].features[2]})
    got.insert(got.end(), f.vertices.begin(), f.vertices.end());
  ASSERT_EQ(got.size(), flat.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    // The text kind writes northing, easting; GIS files easting first.
    EXPECT_TRUE(SameBits(got[i].y, flat[i][0])) << i;
    EXPECT_TRUE(SameBits(got[i].x, flat[i][1])) << i;
  }
  const std::vector<Xyz>& line = out[0].features[1].vertices;
  ASSERT_EQ(line.size(), high.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    EXPECT_TRUE(SameBits(line[i].y, high[i][0])) << i;
    EXPECT_TRUE(SameBits(line[i].x, high[i][1])) << i;
    EXPECT_TRUE(SameBits(line[i].z, high[i][2])) << i;
  }
}

// A phone's GPX, waypoints and a track: every layer GDAL reads in it
// passes, with its name and its features' names and count.
TEST_F(CliGdal, GpxWaypointsAndTrack) {
  WriteFile("hike.gpx", R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="59.77" lon="30.33"><name>start</name></wpt>
<wpt lat="59.80" lon="30.40"><name>spring</name></wpt>
<trk><name>hike</name><trkseg>
<trkpt lat="59.77" lon="30.33"/><trkpt lat="59.78" lon="30.35"/><trkpt lat="59.80" lon="30.40"/>
</trkseg></trk></gpx>)");
  const Result r = Run("fwd --datum pulkovo-1942 " + Arg("hike.gpx") + " -o " +
                       Arg("hike.gpkg"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::size_t seen = 0;
  for (const ReadLayer& layer : ReadDataset(Path("hike.gpkg"))) {
    if (layer.name == "waypoints") {
      ++seen;
      ASSERT_EQ(layer.features.size(), 2u);
      EXPECT_EQ(layer.features[1].text, "spring");
      EXPECT_EQ(layer.epsg, 28406);
    } else if (layer.name == "tracks") {
      ++seen;
      ASSERT_EQ(layer.features.size(), 1u);
      EXPECT_EQ(layer.features[0].text, "hike");
      EXPECT_EQ(layer.features[0].vertices.size(), 3u);
      EXPECT_EQ(layer.epsg, 28406);
    }
  }
  EXPECT_EQ(seen, 2u);
  // The track's vertices are the text kind's.
  const auto text = TextPath("fwd --datum pulkovo-1942",
                             "30.33 59.77\n30.35 59.78\n30.40 59.80\n");
  for (const ReadLayer& layer : ReadDataset(Path("hike.gpkg"))) {
    if (layer.name != "tracks") continue;
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(SameBits(layer.features[0].vertices[i].y, text[i][0]));
      EXPECT_TRUE(SameBits(layer.features[0].vertices[i].x, text[i][1]));
    }
  }
}

// A Shapefile in Pulkovo 1942 longitudes and latitudes whose DBF is in
// code page 1251 (its .cpg says so): the Cyrillic names read back the same
// from the output Shapefile, whose .prj GDAL identifies as EPSG:28407.
TEST_F(CliGdal, ShapefileInCp1251KeepsItsText) {
  char** options = CSLSetNameValue(nullptr, "ENCODING", "CP1251");
  Create("towns.shp", "ESRI Shapefile",
         {{"towns",
           4284,
           {"POINT (37.6 55.75)", "POINT (39.7 47.23)"},
           {"Москва", "Ростов-на-Дону"}}},
         options);
  CSLDestroy(options);
  ASSERT_NE(ReadFile("towns.cpg").find("1251"), std::string::npos);
  const Result r =
      Run("fwd --zone 37 " + Arg("towns.shp") + " -o " + Arg("gk.shp"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<ReadLayer> out = ReadDataset(Path("gk.shp"));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].epsg, 28407);
  ASSERT_EQ(out[0].features.size(), 2u);
  EXPECT_EQ(out[0].features[0].text, "Москва");
  EXPECT_EQ(out[0].features[1].text, "Ростов-на-Дону");
  const auto text = TextPath("fwd --zone 37", "37.6 55.75\n39.7 47.23\n");
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(SameBits(out[0].features[i].vertices[0].y, text[i][0]));
    EXPECT_TRUE(SameBits(out[0].features[i].vertices[0].x, text[i][1]));
  }
}

// Two layers of zone coordinates in a GeoPackage, inverse with the datum
// step to WGS 84: both layers, their names, FIDs and order kept, in
// EPSG:4326, the coordinates the text kind's; without the step, in
// Pulkovo 1942's EPSG:4284.
TEST_F(CliGdal, TwoLayerGeoPackageInverse) {
  Create("survey.gpkg", "GPKG",
         {{"marks",
           28407,
           {"POINT (7413337.5 6182353.5)", "POINT (7400000 6100000)"},
           {"m1", "m2"},
           {10, 20}},
          {"roads",
           28407,
           {"LINESTRING (7410000 6180000,7420000 6190000)"},
           {"r1"},
           {5}}});
  Result r = Run("inv --datum pulkovo-1942 " + Arg("survey.gpkg") + " -o " +
                 Arg("wgs.gpkg"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<ReadLayer> out = ReadDataset(Path("wgs.gpkg"));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].name, "marks");
  EXPECT_EQ(out[1].name, "roads");
  EXPECT_EQ(out[0].epsg, 4326);
  ASSERT_EQ(out[0].features.size(), 2u);
  EXPECT_EQ(out[0].features[0].fid, 10);
  EXPECT_EQ(out[0].features[1].fid, 20);
  EXPECT_EQ(out[0].features[1].text, "m2");
  EXPECT_EQ(out[1].features[0].fid, 5);
  const auto text =
      TextPath("inv --datum pulkovo-1942",
               "6182353.5 7413337.5\n6100000 7400000\n6180000 7410000\n"
               "6190000 7420000\n");
  const std::vector<Xyz> got{
      out[0].features[0].vertices[0], out[0].features[1].vertices[0],
      out[1].features[0].vertices[0], out[1].features[0].vertices[1]};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(SameBits(got[i].x, text[i][0])) << i;
    EXPECT_TRUE(SameBits(got[i].y, text[i][1])) << i;
  }
  r = Run("inv " + Arg("survey.gpkg") + " -o " + Arg("pulkovo.gpkg"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDataset(Path("pulkovo.gpkg"))[1].epsg, 4284);
}

// Without the datum step Z is no ellipsoidal height to move: it stays, as
// M does, bit for bit.
TEST_F(CliGdal, ZAndMStayWithoutTheDatumStep) {
  Create("zm.gpkg", "GPKG",
         {{"zm",
           4284,
           {"LINESTRING ZM (37.6 55.7 150.5 7.25,37.7 55.8 -0.1 1e-300)"},
           {"l"}}});
  const Result r = Run("fwd " + Arg("zm.gpkg") + " -o " + Arg("gk.gpkg"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<Xyz> in =
      ReadDataset(Path("zm.gpkg"))[0].features[0].vertices;
  const std::vector<Xyz> out =
      ReadDataset(Path("gk.gpkg"))[0].features[0].vertices;
  ASSERT_EQ(out.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(SameBits(out[i].z, in[i].z)) << i;
    EXPECT_TRUE(SameBits(out[i].m, in[i].m)) << i;
    EXPECT_FALSE(SameBits(out[i].x, in[i].x)) << i;
  }
}

// A CSV is text, in and out, unless a GIS file is written to it or its
// WKT column is asked for.
TEST_F(CliGdal, CsvStaysTextUnlessAGisFileGoesIntoIt) {
  WriteFile("points.csv", "37.6,55.7\n");
  Result r = Run("fwd " + Arg("points.csv") + " -o " + Arg("gk.csv"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile("gk.csv"), Fwd(37, 37.6, 55.7, ",") + "\n");
  Create("towns.gpkg", "GPKG", {{"towns", 4284, {"POINT (37.6 55.7)"}, {"a"}}});
  r = Run("fwd " + Arg("towns.gpkg") + " -o " + Arg("towns.csv"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<ReadLayer> out = ReadDataset(Path("towns.csv"));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].features[0].text, "a");
  EXPECT_NE(ReadFile("towns.csv").find("POINT ("), std::string::npos);
}

// A feature the rules refuse: reported by layer, FID and vertex in the
// rules' words, and nothing written; with --keep-going the rest is.
TEST_F(CliGdal, RefusedFeatureWritesNothingUnlessKeepGoing) {
  Create("far.gpkg", "GPKG",
         {{"pts",
           4284,
           {"POINT (37.6 55.7)", "LINESTRING (37.7 55.7,45.5 55.7)",
            "POINT (38 56)"},
           {"a", "b", "c"}}});
  Result r = Run("fwd " + Arg("far.gpkg") + " -o " + Arg("gk.gpkg"));
  EXPECT_EQ(r.status, 1);
  vorquen::cli::Options tool;
  tool.zone = 37;
  const std::string why = vorquen::rules::ExplainForward(
      45.5, 55.7, tool.zone, tool.limits, tool.spelling.rules);
  ASSERT_FALSE(why.empty());
  EXPECT_NE(r.err.find("layer 'pts', FID 2: vertex 2: " + why),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("its first vertex's"), std::string::npos) << r.err;
  EXPECT_EQ(Entries(), std::vector<std::string>{"far.gpkg"});

  r = Run("fwd --keep-going " + Arg("far.gpkg") + " -o " + Arg("gk.gpkg"));
  EXPECT_EQ(r.status, 1);
  const std::vector<ReadLayer> out = ReadDataset(Path("gk.gpkg"));
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0].features.size(), 2u);
  EXPECT_EQ(out[0].features[0].text, "a");
  EXPECT_EQ(out[0].features[1].text, "c");
}

// What the conversion does not take, refused before anything is written,
// each naming what it is about.
TEST_F(CliGdal, RefusedSystemsAndGeometries) {
  Create("gk.gpkg", "GPKG",
         {{"marks", 28407, {"POINT (7413337 6182353)"}, {"m"}}});
  Create("merc.gpkg", "GPKG",
         {{"web", 3857, {"POINT (4187000 7509000)"}, {"w"}}});
  Create("arc.gpkg", "GPKG",
         {{"arcs", 4284, {"CIRCULARSTRING (37 55,37.5 55.5,38 55)"}, {"c"}}});
  WriteFile("plain.csv", "name,WKT\nx,POINT (37.6 55.7)\n");
  WriteFile("walk.geojson",
            R"({"type":"FeatureCollection","features":[{"type":"Feature",)"
            R"("properties":{},"geometry":{"type":"Point","coordinates":)"
            R"([37.6,55.7]}}]})");
  const struct {
    std::string args, says;
  } cases[] = {
      {"fwd " + Arg("gk.gpkg") + " -o " + Arg("o.gpkg"),
       "layer 'marks', it holds zone coordinates, EPSG:28407"},
      {"fwd " + Arg("merc.gpkg") + " -o " + Arg("o.gpkg"),
       "EPSG:3857 (WGS 84 / Pseudo-Mercator) is not one Vorquen converts"},
      {"fwd " + Arg("arc.gpkg") + " -o " + Arg("o.gpkg"),
       "layer 'arcs', FID 1: a curved geometry (CIRCULARSTRING)"},
      {"fwd --wkt-column WKT " + Arg("plain.csv") + " -o " + Arg("o.gpkg"),
       "layer 'plain', has no coordinate system"},
      {"fwd " + Arg("walk.geojson") + " -o " + Arg("o.gpkg"),
       "it is in EPSG:4326 (WGS 84): name the datum step"},
      {"fwd --datum pulkovo-1942 " + Arg("walk.geojson") + " -o " +
           Arg("o.kml"),
       "KML holds WGS 84 longitudes and latitudes only, not EPSG:28407"},
      {"inv --zone 38 " + Arg("gk.gpkg") + " -o " + Arg("o.gpkg"),
       "zone 38 contradicts SRID 28407, which is zone 37"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  const std::vector<std::string> inputs{"arc.gpkg", "gk.gpkg", "merc.gpkg",
                                        "plain.csv", "walk.geojson"};
  EXPECT_EQ(Entries(), inputs);
  // The CSV's system named by the user: converted.
  const Result r = Run("fwd --wkt-column WKT --source-crs EPSG:4284 " +
                       Arg("plain.csv") + " -o " + Arg("o.gpkg"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadDataset(Path("o.gpkg"))[0].epsg, 28407);
}

// A layer across zones 37, 38 and 39 (a point each, a line from zone 39
// into 40 within its offset): refused naming every zone its features
// need, nothing written; with --split-zones one layer a zone, each in its
// zone's EPSG system, a feature in its first vertex's zone, the
// coordinates the text kind's in that zone.
TEST_F(CliGdal, LayerAcrossZonesIsRefusedOrSplit) {
  const std::vector<std::string> wkt{"POINT (37.6 55.7)", "POINT (45.5 55.7)",
                                     "LINESTRING (51.5 55.7,54.2 55)",
                                     "POINT (38 56)"};
  Create("t.gpkg", "GPKG", {{"track", 4284, wkt, {"a", "b", "c", "d"}}});
  Result r = Run("fwd " + Arg("t.gpkg") + " -o " + Arg("gk.gpkg"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("layer 'track', its features lie in zones 37, 38 and "
                       "39: give --zone N, or --split-zones"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Entries(), std::vector<std::string>{"t.gpkg"});

  r = Run("fwd --split-zones " + Arg("t.gpkg") + " -o " + Arg("gk.gpkg"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<ReadLayer> out = ReadDataset(Path("gk.gpkg"));
  const struct {
    const char* name;
    int epsg;
    std::vector<std::size_t> features;  // their places in the input
  } want[] = {{"track_zone37", 28407, {0, 3}},
              {"track_zone38", 28408, {1}},
              {"track_zone39", 28409, {2}}};
  ASSERT_EQ(out.size(), 3u);
  const std::vector<ReadLayer> in = ReadDataset(Path("t.gpkg"));
  const char* names = "abcd";
  for (std::size_t l = 0; l < 3; ++l) {
    EXPECT_EQ(out[l].name, want[l].name);
    EXPECT_EQ(out[l].epsg, want[l].epsg);
    ASSERT_EQ(out[l].features.size(), want[l].features.size()) << l;
    const std::string zone = std::to_string(37 + l);
    for (std::size_t k = 0; k < want[l].features.size(); ++k) {
      const std::size_t i = want[l].features[k];
      const ReadFeature& f = out[l].features[k];
      EXPECT_EQ(f.text, std::string(1, names[i]));
      std::string lines;
      for (const Xyz& v : in[0].features[i].vertices)
        lines += std::to_string(v.x) + " " + std::to_string(v.y) + "\n";
      const auto text = TextPath("fwd --zone " + zone, lines);
      ASSERT_EQ(f.vertices.size(), text.size());
      for (std::size_t j = 0; j < text.size(); ++j) {
        EXPECT_TRUE(SameBits(f.vertices[j].y, text[j][0])) << l << " " << j;
        EXPECT_TRUE(SameBits(f.vertices[j].x, text[j][1])) << l << " " << j;
      }
    }
  }
  // A Shapefile holds one layer: one file a zone, named for the target.
  r = Run("fwd --split-zones " + Arg("t.gpkg") + " -o " + Arg("gk.shp"));
  ASSERT_EQ(r.status, 0) << r.err;
  for (std::size_t l = 0; l < 3; ++l) {
    const std::string file = "gk_zone" + std::to_string(37 + l) + ".shp";
    const std::vector<ReadLayer> shp = ReadDataset(Path(file));
    ASSERT_EQ(shp.size(), 1u) << file;
    EXPECT_EQ(shp[0].epsg, want[l].epsg) << file;
    EXPECT_EQ(shp[0].features.size(), want[l].features.size()) << file;
  }
  const std::vector<std::string> files = Entries();
  EXPECT_EQ(std::count(files.begin(), files.end(), "gk.shp"), 0);
  // Where the zone is given or stated, there is nothing to split.
  for (const std::string args :
       {"inv --split-zones ", "fwd --zone 37 --split-zones "}) {
    r = Run(args + Arg("t.gpkg") + " -o " + Arg("x.gpkg"));
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("--split-zones"), std::string::npos) << r.err;
  }
}

// The vertices as "u v" lines of the text kind, every bit kept (17
// significant digits read back as the same double).
std::string Lines(const std::vector<ReadFeature>& features) {
  std::string lines;
  char line[64];
  for (const ReadFeature& f : features) {
    for (const Xyz& v : f.vertices) {
      std::snprintf(line, sizeof line, "%.17g %.17g\n", v.x, v.y);
      lines += line;
    }
  }
  return lines;
}

// Whether the system `wkt` has the parameters of EPSG's `code` (its
// ellipsoid and projection, as PROJ strings, which leave out the names
// and EPSG's northing-first axes).
bool SameSystem(const std::string& wkt, int code) {
  OGRSpatialReferenceH read = OSRNewSpatialReference(wkt.c_str());
  OGRSpatialReferenceH epsg = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(epsg, code);
  char *a = nullptr, *b = nullptr;
  OSRExportToProj4(read, &a);
  OSRExportToProj4(epsg, &b);
  const bool same = a && b && std::string(a) == b;
  CPLFree(a);
  CPLFree(b);
  OSRRelease(read);
  OSRRelease(epsg);
  return same;
}

// The other formats, each written from a GeoPackage of Pulkovo 1942
// points and lines: the features, their names, the system (identified by
// GDAL as EPSG:28407 in a FlatGeobuf; MapInfo states its own parameters,
// which GDAL reads back unnamed: EPSG:28407's), and the
// coordinates against the text kind's: the same
// bits where the format stores doubles (FlatGeobuf), within what it
// keeps where it does not: MIF writes 15 significant digits (under 1e-8
// m at 7e6 m), TAB integers on GDAL's grid over the system's bounds
// (centimetres for a zone's eastings and northings).
TEST_F(CliGdal, FlatGeobufAndMapInfoHoldTheConversion) {
  Create("src.gpkg", "GPKG",
         {{"marks",
           4284,
           {"POINT (37.617806 55.755917)",
            "LINESTRING (37.1 55.1,37.71234567891 55.80000000001)"},
           {"Кремль", "path"}}});
  const auto text =
      TextPath("fwd", Lines(ReadDataset(Path("src.gpkg"))[0].features));
  const struct {
    const char* file;
    double within;  // metres; 0: the same bits
    int epsg;       // as GDAL identifies it
  } formats[] = {{"o.fgb", 0, 28407}, {"o.mif", 1e-7, 0}, {"o.tab", 0.02, 0}};
  for (const auto& f : formats) {
    const Result r = Run("fwd " + Arg("src.gpkg") + " -o " + Arg(f.file));
    ASSERT_EQ(r.status, 0) << f.file << r.err;
    const std::vector<ReadLayer> out = ReadDataset(Path(f.file));
    ASSERT_EQ(out.size(), 1u) << f.file;
    EXPECT_EQ(out[0].epsg, f.epsg) << f.file;
    EXPECT_TRUE(SameSystem(out[0].wkt, 28407)) << f.file;
    ASSERT_EQ(out[0].features.size(), 2u) << f.file;
    EXPECT_EQ(out[0].features[0].text, "Кремль") << f.file;
    EXPECT_EQ(out[0].features[1].text, "path") << f.file;
    std::vector<Xyz> got = out[0].features[0].vertices;
    got.insert(got.end(), out[0].features[1].vertices.begin(),
               out[0].features[1].vertices.end());
    ASSERT_EQ(got.size(), text.size()) << f.file;
    for (std::size_t i = 0; i < got.size(); ++i) {
      if (f.within == 0) {
        EXPECT_TRUE(SameBits(got[i].y, text[i][0])) << f.file << i;
        EXPECT_TRUE(SameBits(got[i].x, text[i][1])) << f.file << i;
      } else {
        EXPECT_NEAR(got[i].y, text[i][0], f.within) << f.file << i;
        EXPECT_NEAR(got[i].x, text[i][1], f.within) << f.file << i;
      }
    }
  }
}

// DXF keeps no coordinate system: an input is refused until --source-crs
// names it, and is then converted vertex by vertex as any; the DXF written
// states none either (as a CSV of WKT), holds only DXF's own fields, and
// writes 15 significant digits (under 1e-8 m at 7e6 m).
// Spreadsheets hold no geometries at all: refused either way.
TEST_F(CliGdal, DxfNeedsItsSystemNamedAndSpreadsheetsAreRefused) {
  Create("plan.dxf", "DXF",
         {{"entities",
           4284,
           {"POINT (37.617806 55.755917)", "LINESTRING (37.1 55.1,37.2 55.2)"},
           {"0", "0"}}});
  Create("src.gpkg", "GPKG", {{"marks", 4284, {"POINT (37.6 55.7)"}, {"a"}}});
  const std::vector<ReadLayer> in = ReadDataset(Path("plan.dxf"));
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].epsg, 0);
  Result r = Run("fwd " + Arg("plan.dxf") + " -o " + Arg("gk.gpkg"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("layer 'entities', has no coordinate system"),
            std::string::npos)
      << r.err;
  const auto text = TextPath("fwd", Lines(in[0].features));
  ASSERT_EQ(text.size(), 3u);
  for (const char* target : {"gk.gpkg", "gk.dxf"}) {
    r = Run("fwd --source-crs EPSG:4284 " + Arg("plan.dxf") + " -o " +
            Arg(target));
    ASSERT_EQ(r.status, 0) << target << r.err;
    const std::vector<ReadLayer> out = ReadDataset(Path(target));
    ASSERT_EQ(out.size(), 1u) << target;
    EXPECT_EQ(out[0].epsg, std::string(target) == "gk.gpkg" ? 28407 : 0);
    ASSERT_EQ(out[0].features.size(), 2u) << target;
    std::vector<Xyz> got = out[0].features[0].vertices;
    got.insert(got.end(), out[0].features[1].vertices.begin(),
               out[0].features[1].vertices.end());
    ASSERT_EQ(got.size(), 3u) << target;
    for (std::size_t i = 0; i < 3; ++i) {
      if (std::string(target) == "gk.gpkg") {
        EXPECT_TRUE(SameBits(got[i].y, text[i][0])) << i;
        EXPECT_TRUE(SameBits(got[i].x, text[i][1])) << i;
      } else {
        EXPECT_NEAR(got[i].y, text[i][0], 1e-7) << i;
        EXPECT_NEAR(got[i].x, text[i][1], 1e-7) << i;
      }
    }
  }
  // A DXF has no room for a GeoPackage's fields: GDAL refuses them, and
  // nothing is written.
  r = Run("fwd " + Arg("src.gpkg") + " -o " + Arg("o.dxf"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("field 'name'"), std::string::npos) << r.err;
  WriteFile("sheet.xlsx", "");
  const struct {
    std::string args, file;
  } sheets[] = {
      {"fwd " + Arg("sheet.xlsx") + " -o " + Arg("o.gpkg"), "sheet.xlsx"},
      {"fwd " + Arg("src.gpkg") + " -o " + Arg("o.ods"), "o.ods"},
      {"fwd " + Arg("src.gpkg") + " --format XLSX -o " + Arg("o"), "o"}};
  for (const auto& c : sheets) {
    r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.file + ": a spreadsheet holds no geometries"),
              std::string::npos)
        << r.err;
  }
  const std::vector<std::string> files{"gk.dxf", "gk.gpkg", "plan.dxf",
                                       "sheet.xlsx", "src.gpkg"};
  EXPECT_EQ(Entries(), files);
}

}  // namespace
}  // namespace cli_test
