// GIS files through GDAL's C API.  Each layer of the input is read a block
// of features at a time, the vertices of their geometries gathered into
// arrays and converted together by ConvertPoints (line_converter.hpp), the
// same rules and the same calls as the text kind's points, so that a point
// gets the same bits in a GeoPackage as in a line of text; then put back
// into the geometries, which are written with every attribute, in order,
// to the output's layer of the same name.
//
// The coordinate systems are read, never guessed: the layer's own (a .prj,
// a GeoPackage's SRS, WGS 84 for GPX, KML and GeoJSON) or --source-crs.
// WGS 84 goes through the datum step, a Krassovsky datum's longitudes and
// latitudes (EPSG:4284, 4214) forward as they are, a Gauss-Krueger zone's
// coordinates (EPSG:284NN, 214NN) inverse.  A layer is written in one
// zone, which its first vertex decides unless --zone names it; the output
// states its system by EPSG code (datum/coordinate_systems.hpp).
//
// The output appears only when complete: the data set is written into a
// folder beside the target and its files renamed onto the target's name
// at the end (a Shapefile is several files); a refused feature, without
// --keep-going, leaves nothing.
#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "byte_sink.hpp"
#include "datum/coordinate_systems.hpp"
#include "gis_conversion.hpp"
#include "gis_options.hpp"
#include "line_converter.hpp"
#include "messages.hpp"
#include "rules/datum_choice.hpp"
#include "rules/header_columns.hpp"
#include "rules/srid_messages.hpp"
#include "rules/zone_rules_blocks.hpp"

namespace vorquen::cli {

namespace {

namespace fs = std::filesystem;
using datum::ZoneSystems;

// GDAL's handles, released on every way out.
struct CloseDataset {
  void operator()(void* ds) const { GDALClose(ds); }
};
using Dataset = std::unique_ptr<void, CloseDataset>;
struct ReleaseSrs {
  void operator()(void* srs) const { OSRRelease(srs); }
};
using Srs = std::unique_ptr<void, ReleaseSrs>;
struct DestroyFeature {
  void operator()(void* f) const { OGR_F_Destroy(f); }
};
using Feature = std::unique_ptr<void, DestroyFeature>;

// GDAL's last error, for a call that failed.
std::string GdalError() {
  const char* text = CPLGetLastErrorMsg();
  return text && *text ? text : "GDAL gives no reason";
}

// GDAL's warnings (a value a format cannot hold, say) go to the messages,
// its errors to the call's own failure.
void PrintWarnings(CPLErr level, CPLErrorNum, const char* text) {
  if (level != CE_Warning) return;
  std::fprintf(static_cast<std::FILE*>(CPLGetErrorHandlerUserData()),
               "vorquen: GDAL: %s\n", text);
}

// --- coordinate systems
// ---------------------------------------------------------

// The EPSG code a coordinate system states: its authority's code, or, for
// one that names none (an ESRI .prj), that of the EPSG system PROJ finds
// to be the same one (confidence 100: equal, not merely alike); 0 where
// there is none.
int EpsgCode(OGRSpatialReferenceH srs) {
  const char* name = OSRGetAuthorityName(srs, nullptr);
  const char* code = OSRGetAuthorityCode(srs, nullptr);
  if (name && code && EQUAL(name, "EPSG")) return std::atoi(code);
  int count = 0;
  int* confidence = nullptr;
  OGRSpatialReferenceH* matches =
      OSRFindMatches(srs, nullptr, &count, &confidence);
  int found = 0;
  if (count > 0 && confidence[0] == 100) {
    name = OSRGetAuthorityName(matches[0], nullptr);
    code = OSRGetAuthorityCode(matches[0], nullptr);
    if (name && code && EQUAL(name, "EPSG")) found = std::atoi(code);
  }
  OSRFreeSRSArray(matches);
  CPLFree(confidence);
  return found;
}

// "EPSG:28407 (Pulkovo 1942 / Gauss-Kruger zone 7)", or the name alone.
std::string Described(OGRSpatialReferenceH srs, int code) {
  const char* name = OSRGetName(srs);
  const std::string text = name ? name : "unnamed";
  return code ? "EPSG:" + std::to_string(code) + " (" + text + ")" : text;
}

// A layer's coordinate system as the conversion takes it: WGS 84 (datum
// null), or a Krassovsky datum's geographic system (zone 0) or zone, as
// datum/coordinate_systems.hpp numbers EPSG's (61 and 62 past 180
// degrees).
struct System {
  std::int32_t srid;
  const ZoneSystems* datum;
  std::int32_t zone;
};

// What Vorquen converts, for the refusal of any other system.
std::string Convertible() {
  return "Vorquen converts WGS 84 (EPSG:4326, with the datum step), the "
         "longitudes and latitudes of Pulkovo 1942 and Beijing 1954 (EPSG:" +
         rules::srid::Listed(&ZoneSystems::geographic) +
         ") and their Gauss-Krueger zones (EPSG:" +
         rules::srid::Listed(nullptr) + ")";
}

// The system of srs, or the reason it is refused.
System SystemOf(OGRSpatialReferenceH srs, const std::string& where) {
  if (!srs) {
    throw std::runtime_error(where +
                             "has no coordinate system: name it with "
                             "--source-crs (as EPSG:4284)");
  }
  const int code = EpsgCode(srs);
  if (code == datum::kWgs84Srid) return {code, nullptr, 0};
  std::int32_t zone = 0;
  if (const ZoneSystems* d = datum::SystemsOfSrid(code, &zone))
    return {code, d, zone};
  throw std::runtime_error(where + "its coordinate system " +
                           Described(srs, code) +
                           " is not one Vorquen converts: " + Convertible() +
                           "; name the system with --source-crs where the "
                           "file states it wrongly");
}

// The system --source-crs names, as GDAL reads it (EPSG:4284, a WKT...).
Srs SourceCrs(const Options& o) {
  if (o.source_crs.empty()) return nullptr;
  Srs srs(OSRNewSpatialReference(nullptr));
  if (OSRSetFromUserInput(srs.get(), o.source_crs.c_str()) != OGRERR_NONE) {
    throw BadTarget("--source-crs '" + Printable(o.source_crs) +
                    "' is no coordinate system GDAL reads: " + GdalError());
  }
  return srs;
}

// The system by EPSG code, with GIS axis order (easting, northing;
// longitude, latitude), as every GIS file stores its coordinates.
Srs SrsOfCode(std::int32_t code) {
  Srs srs(OSRNewSpatialReference(nullptr));
  if (OSRImportFromEPSG(srs.get(), code) != OGRERR_NONE)
    throw std::runtime_error("EPSG:" + std::to_string(code) + ": " +
                             GdalError());
  OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// --- the conversion of a layer
// --------------------------------------------------

// How a layer's vertices are converted and labelled.
struct LayerPlan {
  Options options;                    // the run's, with the layer's zone
  const ZoneSystems* datum;           // the Krassovsky side's datum
  std::int32_t srid_zone = 0;         // the zone as EPSG numbers it, or 0
  bool zone_by_first_vertex = false;  // no zone given: the first decides
};

// The zone as EPSG numbers it of a forward zone: Pulkovo 1942's zones 1
// and 2, past 180 degrees, are its 31 and 32 (61 and 62 here), whose
// eastings carry 60 000 000 m more.
std::int32_t SridZoneOf(const ZoneSystems* d, std::int32_t zone) {
  return zone <= d->past_180 ? zone + datum::kZonesAround : zone;
}

std::string DatumStepNames() {
  return std::string(kDatumOptionNames.datum) + ", " +
         std::string(kDatumOptionNames.operation) + " or " +
         std::string(kDatumOptionNames.helmert);
}

// The plan for a layer in `system`: the direction and datum step the
// system takes, the zone.
LayerPlan PlanOf(const Options& o, const System& system,
                 const std::string& where, const std::string& described) {
  LayerPlan plan{o, system.datum, 0, false};
  const bool forward = o.direction == Direction::kForward;
  const rules::DatumStep* step = o.datum ? &*o.datum : nullptr;
  if (step && !step->operation) {
    throw std::runtime_error(
        "--helmert: parameters of your own name no EPSG datum, so the "
        "output's coordinate system could not be stated; name the datum "
        "step by --datum or --operation");
  }
  if (forward && system.zone != 0) {
    throw std::runtime_error(where + "it holds zone coordinates, " + described +
                             ": convert them with inv");
  }
  if (!forward && system.zone == 0) {
    throw std::runtime_error(where + "it holds longitudes and latitudes, " +
                             described + ": convert them with fwd");
  }
  if (forward && !system.datum && !step) {
    throw std::runtime_error(where + "it is in " + described +
                             ": name the datum step to Pulkovo 1942 or "
                             "Beijing 1954 (" +
                             DatumStepNames() + ")");
  }
  if (forward && system.datum && step) {
    throw std::runtime_error(
        where + "it is in " + described +
        ", on the Krassovsky datum already: the datum step (" +
        DatumStepNames() + ") takes WGS 84");
  }
  if (step) {
    const datum::SourceDatum d = step->operation->datum;
    if (system.datum && system.datum->datum != d) {
      throw std::runtime_error(
          where + "it is in " + described +
          ", but operation EPSG:" + std::to_string(step->operation->epsg) +
          " transforms " + std::string(rules::message::DatumName(d)));
    }
    plan.datum = &datum::SystemsOf(d);
  }
  if (!forward) {
    // The zone the system states, which a given zone must be.
    const std::int32_t rules_zone = datum::RulesZone(system.zone);
    if (o.zone && *o.zone != rules_zone) {
      throw std::runtime_error(where + rules::srid::ZoneContradictsSrid(
                                           *o.zone, system.srid, rules_zone));
    }
    plan.options.zone = rules_zone;
    plan.srid_zone = system.zone;
  } else if (o.zone) {
    plan.srid_zone = SridZoneOf(plan.datum, *o.zone);
  } else {
    plan.zone_by_first_vertex = true;
  }
  return plan;
}

// The output's EPSG code for the plan.
std::int32_t OutputSrid(const LayerPlan& plan, const std::string& where) {
  if (plan.options.direction == Direction::kInverse)
    return plan.options.datum ? datum::kWgs84Srid : plan.datum->geographic;
  const std::int32_t srid = datum::ProjectedSrid(plan.datum, plan.srid_zone);
  if (srid == 0) {
    throw std::runtime_error(
        where + "EPSG has no " +
        std::string(rules::message::DatumName(plan.datum->datum)) +
        " Gauss-Krueger system for zone " + std::to_string(plan.srid_zone) +
        " (it has " + rules::srid::ZoneSrids() + ")");
  }
  return srid;
}

// The zone the rules give the vertex (u, v) at height h, as the layer's
// conversion takes it; nothing where they refuse it.
std::optional<std::int32_t> ZoneOfVertex(const Options& o, bool heights,
                                         double u, double v, double h) {
  rules::Refusal r;
  double r1, r2, h_out;
  std::int32_t zone;
  ConvertPoints(o, heights, 1, &u, &v, &h, &r, &r1, &r2, &h_out, &zone);
  if (r != rules::Refusal::kNone) return std::nullopt;
  return zone;
}

// The first vertex of g, in the order the conversion gathers them.
bool FirstVertex(OGRGeometryH g, double* x, double* y, double* z) {
  const int parts = OGR_G_GetGeometryCount(g);
  for (int i = 0; i < parts; ++i)
    if (FirstVertex(OGR_G_GetGeometryRef(g, i), x, y, z)) return true;
  if (parts > 0 || OGR_G_GetPointCount(g) <= 0) return false;
  OGR_G_GetPoint(g, 0, x, y, z);
  return true;
}

// The zone of each feature of a forward layer, in its order: the rules'
// zone of its first vertex, 0 where it has none or they refuse it (it is
// then refused with its feature, or has no vertex to convert).  A pass of
// its own over the layer, which decides nothing but the zones.
std::vector<std::int32_t> FirstVertexZones(OGRLayerH in, const Options& o) {
  std::vector<std::int32_t> zones;
  OGR_L_ResetReading(in);
  while (OGRFeatureH next = OGR_L_GetNextFeature(in)) {
    const Feature feature(next);
    OGRGeometryH g = OGR_F_GetGeometryRef(feature.get());
    double x = 0, y = 0, z = 0;
    std::optional<std::int32_t> zone;
    if (g && !OGR_G_HasCurveGeometry(g, FALSE) && FirstVertex(g, &x, &y, &z))
      zone = ZoneOfVertex(o, OGR_G_Is3D(g), x, y, z);
    zones.push_back(zone.value_or(0));
  }
  return zones;
}

// The zones among them, ascending, each once.
std::vector<std::int32_t> DistinctZones(std::vector<std::int32_t> zones) {
  zones.erase(std::remove(zones.begin(), zones.end(), 0), zones.end());
  std::sort(zones.begin(), zones.end());
  zones.erase(std::unique(zones.begin(), zones.end()), zones.end());
  return zones;
}

// Why a layer whose features lie in several zones is not written in the
// first one's: a layer states one coordinate system, one zone.
std::string SeveralZones(const std::vector<std::int32_t>& zones) {
  std::vector<std::string> numbers;
  for (std::int32_t z : zones) numbers.push_back(std::to_string(z));
  return "its features lie in zones " + rules::header::words::List(numbers) +
         ": give --zone N, or --split-zones to write one layer per zone";
}

// The name of a layer's part in one zone: "track_zone07".
std::string ZoneLayerName(const std::string& layer, std::int32_t zone) {
  return layer + (zone < 10 ? "_zone0" : "_zone") + std::to_string(zone);
}

// A block of features on their way: their vertices gathered into arrays
// (those of geometries with Z apart, for the datum step takes their
// heights), converted together, and put back.
constexpr std::size_t kBlockFeatures = 1024;
constexpr std::size_t kBlockVertices = 16 * rules::kBatchChunk;
// Features written per transaction, as ogr2ogr groups them.
constexpr long kFeaturesPerTransaction = 100000;

// Vertices of one dimension: the rules' (u, v) and heights h, and the
// results.
struct Vertices {
  std::vector<double> u, v, h, r1, r2, h_out;
  std::vector<rules::Refusal> refusal;
  void Clear() {
    u.clear();
    v.clear();
    h.clear();
  }
};

struct Pending {
  Feature feature;
  OGRGeometryH geometry;  // the feature's own, or null
  bool z;                 // its vertices are in vertices_[1]
  std::size_t first, count;
  std::string refused;  // why, where it is refused before conversion
};

class LayerConverter {
 public:
  LayerConverter(LayerPlan& plan, std::string where, std::FILE* messages)
      : plan_(plan), where_(std::move(where)), messages_(messages) {}

  // Takes a feature and gathers its vertices (a curve is refused at
  // once, converted never).
  void Add(Feature feature) {
    OGRGeometryH g = OGR_F_GetGeometryRef(feature.get());
    const bool z = g && OGR_G_Is3D(g);
    Vertices& to = vertices_[z];
    Pending p{std::move(feature), g, z, to.u.size(), 0, {}};
    if (g && OGR_G_HasCurveGeometry(g, FALSE)) {
      p.refused = std::string("a curved geometry (") +
                  OGR_G_GetGeometryName(g) +
                  ") is not converted: its arcs are no vertices; linearise "
                  "it first (ogr2ogr -nlt CONVERT_TO_LINEAR)";
    } else if (g) {
      Gather(g, to);
    }
    p.count = to.u.size() - p.first;
    vertex_count_ += p.count;
    pending_.push_back(std::move(p));
  }

  bool Full() const {
    return pending_.size() >= kBlockFeatures ||
           vertex_count_ >= kBlockVertices ||
           (plan_.zone_by_first_vertex && vertex_count_ > 0);
  }
  bool zone_known() const { return !plan_.zone_by_first_vertex; }
  // A vertex was refused beyond the zone its layer's first one chose.
  bool beyond_zone() const { return beyond_zone_; }

  // Converts the pending features; each accepted one to `write`, each
  // refused one reported (false: the run stops).
  template <class Write>
  bool Flush(Write&& write) {
    if (plan_.zone_by_first_vertex) DecideZone();
    for (Vertices& vs : vertices_) Convert(vs, &vs == &vertices_[1]);
    bool go_on = true;
    for (Pending& p : pending_) {
      if (!go_on) break;
      const std::string why = p.refused.empty() ? Refusal(p) : p.refused;
      if (!why.empty()) {
        refused_ = true;
        std::fprintf(messages_, "vorquen: %sFID %lld: %s\n", where_.c_str(),
                     static_cast<long long>(OGR_F_GetFID(p.feature.get())),
                     why.c_str());
        go_on = plan_.options.keep_going;
        continue;
      }
      if (p.geometry) {
        std::size_t next = p.first;
        Scatter(p.geometry, vertices_[p.z], p.z, next);
      }
      write(std::move(p.feature));
    }
    pending_.clear();
    for (Vertices& vs : vertices_) vs.Clear();
    vertex_count_ = 0;
    return go_on;
  }

  bool refused() const { return refused_; }

 private:
  // The rules' (u, v) of a vertex (X, Y) as the file holds it: (lon,
  // lat) forward, (northing, easting) inverse; in EPSG's zones past 180
  // degrees the eastings carry Around() more than the rules' zones 1 and 2
  // give (datum/coordinate_systems.hpp).
  bool forward() const {
    return plan_.options.direction == Direction::kForward;
  }
  double Around() const {
    return plan_.srid_zone > datum::kZonesAround ? datum::kEastingAround : 0;
  }

  void Gather(OGRGeometryH g, Vertices& to) {
    const int parts = OGR_G_GetGeometryCount(g);
    if (parts > 0) {
      for (int i = 0; i < parts; ++i) Gather(OGR_G_GetGeometryRef(g, i), to);
      return;
    }
    const int n = OGR_G_GetPointCount(g);
    if (n <= 0) return;
    x_.resize(n);
    y_.resize(n);
    z_.resize(n);
    OGR_G_GetPointsZM(g, x_.data(), sizeof(double), y_.data(), sizeof(double),
                      z_.data(), sizeof(double), nullptr, 0);
    const double around = forward() ? 0 : Around();
    for (int i = 0; i < n; ++i) {
      to.u.push_back(forward() ? x_[i] : y_[i]);
      to.v.push_back(forward() ? y_[i] : x_[i] - around);
      to.h.push_back(z_[i]);
    }
  }

  // The results back into the geometry, in the order Gather took them;
  // M as it was, Z the datum step's height where it moves heights.
  void Scatter(OGRGeometryH g, const Vertices& from, bool z,
               std::size_t& next) {
    const int parts = OGR_G_GetGeometryCount(g);
    if (parts > 0) {
      for (int i = 0; i < parts; ++i)
        Scatter(OGR_G_GetGeometryRef(g, i), from, z, next);
      return;
    }
    const int n = OGR_G_GetPointCount(g);
    if (n <= 0) return;
    const bool measured = OGR_G_IsMeasured(g);
    x_.resize(n);
    y_.resize(n);
    z_.resize(n);
    m_.resize(n);
    OGR_G_GetPointsZM(g, x_.data(), sizeof(double), y_.data(), sizeof(double),
                      z_.data(), sizeof(double), m_.data(), sizeof(double));
    const double around = forward() ? Around() : 0;
    const bool moves_heights = z && plan_.options.datum;
    for (int i = 0; i < n; ++i, ++next) {
      x_[i] = forward() ? from.r2[next] + around : from.r1[next];
      y_[i] = forward() ? from.r1[next] : from.r2[next];
      if (moves_heights) z_[i] = from.h_out[next];
    }
    OGR_G_SetPointsZM(g, n, x_.data(), sizeof(double), y_.data(),
                      sizeof(double), z ? z_.data() : nullptr, sizeof(double),
                      measured ? m_.data() : nullptr, sizeof(double));
  }

  // The zone of the layer: the rules' zone of its first vertex that they
  // accept (a refused one is reported with its feature).
  void DecideZone() {
    for (const Pending& p : pending_) {
      if (!p.refused.empty() || p.count == 0) continue;
      const Vertices& vs = vertices_[p.z];
      const std::optional<std::int32_t> zone = ZoneOfVertex(
          plan_.options, p.z, vs.u[p.first], vs.v[p.first], vs.h[p.first]);
      if (!zone) continue;
      plan_.options.zone = *zone;
      plan_.srid_zone = SridZoneOf(plan_.datum, *zone);
      plan_.zone_by_first_vertex = false;
      zone_chosen_ = true;
      return;
    }
  }

  void Convert(Vertices& vs, bool heights) {
    const std::size_t n = vs.u.size();
    vs.r1.resize(n);
    vs.r2.resize(n);
    vs.h_out.resize(n);
    vs.refusal.resize(n);
    for (std::size_t start = 0; start < n; start += rules::kBatchChunk) {
      const std::size_t m = std::min(rules::kBatchChunk, n - start);
      ConvertPoints(plan_.options, heights && plan_.options.datum, m,
                    &vs.u[start], &vs.v[start], &vs.h[start],
                    &vs.refusal[start], &vs.r1[start], &vs.r2[start],
                    &vs.h_out[start]);
    }
  }

  // Why the feature's first refused vertex is refused, in the rules'
  // words; empty where every vertex is accepted.
  std::string Refusal(const Pending& p) {
    const Vertices& vs = vertices_[p.z];
    for (std::size_t i = p.first; i < p.first + p.count; ++i) {
      if (vs.refusal[i] == rules::Refusal::kNone) continue;
      std::string why = "vertex " + std::to_string(i - p.first + 1) + ": " +
                        RefusalOf(plan_.options, vs.u[i], vs.v[i],
                                  p.z && plan_.options.datum ? vs.h[i] : 0);
      if (zone_chosen_ && vs.refusal[i] == rules::Refusal::kFarFromZone) {
        beyond_zone_ = true;
        why += "; the layer is written in zone " +
               std::to_string(*plan_.options.zone) +
               ", its first vertex's: one zone a layer (--zone N writes it "
               "in zone N)";
      }
      return why;
    }
    return {};
  }

  LayerPlan& plan_;
  const std::string where_;
  std::FILE* messages_;
  Vertices vertices_[2];  // without Z, with Z
  std::vector<Pending> pending_;
  std::size_t vertex_count_ = 0;
  bool zone_chosen_ = false;  // by the first vertex
  bool beyond_zone_ = false;
  bool refused_ = false;
  std::vector<double> x_, y_, z_, m_;
};

// --- the output data set
// -------------------------------------------------------

// Drivers that hold WGS 84 longitudes and latitudes only: GDAL would
// reproject anything else into it on its own, undoing the conversion.
bool OnlyWgs84(std::string_view driver) {
  return driver == "GPX" || driver == "KML";
}

// Formats of one layer a file, whose data set of several layers is a
// folder of files: a run split by zone writes one file a zone.
bool OneLayerAFile(std::string_view driver) {
  return driver == "ESRI Shapefile" || driver == "FlatGeobuf" ||
         driver == "MapInfo File";
}

// The target's data set, written in a folder beside it and moved onto its
// name only when complete.
class Target {
 public:
  Target(const Options& o, const fs::path& input) {
    driver_name_ = o.format.empty()
                       ? std::string(GisDriverOfName(o.output, true))
                       : o.format;
    driver_ = GDALGetDriverByName(driver_name_.c_str());
    if (!driver_ || !GDALGetMetadataItem(driver_, GDAL_DCAP_VECTOR, nullptr) ||
        !GDALGetMetadataItem(driver_, GDAL_DCAP_CREATE, nullptr)) {
      throw BadTarget("--format '" + Printable(driver_name_) +
                      "': GDAL has no driver of that name that writes vector "
                      "files (ogr2ogr --formats lists them)");
    }
    target_ = fs::path(o.output);
    std::error_code ec;
    if (fs::is_directory(target_, ec))
      throw BadTarget(Printable(o.output) + ": is a directory");
    fs::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec))
      throw BadTarget(Printable(o.output) + ": no such directory");
    if (fs::equivalent(input, target_, ec))
      throw BadTarget(Printable(o.output) + ": input file is output file");
    std::string pattern =
        (folder / ("." + target_.filename().string() + ".vorquen-XXXXXX"))
            .string();
    if (!::mkdtemp(pattern.data()))
      throw BadTarget(Printable(o.output) + ": cannot write beside it");
    scratch_ = pattern;
    files_ = scratch_;
    std::string path = (scratch_ / target_.filename()).string();
    char** options = nullptr;
    if (o.split_zones && OneLayerAFile(driver_name_)) {
      // A folder of the driver's files, each layer's named for the
      // target and its zone: "gk_zone07.shp".
      files_ = scratch_ / "zones";
      path = files_.string();
      layer_stem_ = target_.stem().string();
      if (EndsWithInAnyCase(o.output, ".mif"))
        options = CSLSetNameValue(options, "FORMAT", "MIF");
    }
    dataset_.reset(
        GDALCreate(driver_, path.c_str(), 0, 0, 0, GDT_Unknown, options));
    CSLDestroy(options);
    if (!dataset_) {
      Abandon();
      throw std::runtime_error(Printable(o.output) + ": " + GdalError());
    }
    // The FIDs are kept where the format takes them as ogr2ogr keeps them:
    // where its layers have a FID column (GeoPackage).
    const char* layer_options =
        GDALGetMetadataItem(driver_, GDAL_DS_LAYER_CREATIONOPTIONLIST, nullptr);
    keeps_fids_ =
        layer_options && std::strstr(layer_options, "name='FID'") != nullptr;
  }
  ~Target() { Abandon(); }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  GDALDatasetH dataset() const { return dataset_.get(); }
  const std::string& driver() const { return driver_name_; }
  bool keeps_fids() const { return keeps_fids_; }
  // The name of the layers split by zone, where each is a file of its
  // own; empty where they keep the input layer's name.
  const std::string& layer_stem() const { return layer_stem_; }

  // Closes the data set (GDAL writes the rest then) and moves its files
  // onto the target's name.
  void Commit() {
    CPLErrorReset();
    dataset_.reset();
    if (CPLGetLastErrorType() == CE_Failure)
      throw std::runtime_error(target_.string() + ": " + GdalError());
    for (const fs::directory_entry& file : fs::directory_iterator(files_)) {
      std::error_code ec;
      fs::rename(file.path(), target_.parent_path() / file.path().filename(),
                 ec);
      if (ec) throw std::runtime_error(target_.string() + ": " + ec.message());
    }
    Abandon();
  }

  // Drops what was written.
  void Abandon() {
    dataset_.reset();
    if (scratch_.empty()) return;
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    scratch_.clear();
  }

 private:
  std::string driver_name_;
  GDALDriverH driver_ = nullptr;
  fs::path target_, scratch_, files_;  // files_: where the files are
  std::string layer_stem_;
  Dataset dataset_;
  bool keeps_fids_ = false;
};

// The output's layer `name` like `in`: its geometry type and fields, in
// the system srid (none for 0).
OGRLayerH CreateLayer(Target& target, OGRLayerH in, const std::string& name,
                      std::int32_t srid, const std::string& where) {
  if (srid && srid != datum::kWgs84Srid && OnlyWgs84(target.driver())) {
    throw std::runtime_error(where + target.driver() +
                             " holds WGS 84 longitudes and latitudes only, "
                             "not EPSG:" +
                             std::to_string(srid) +
                             ": write a GeoPackage or a Shapefile");
  }
  const Srs srs = srid ? SrsOfCode(srid) : nullptr;
  char** options = nullptr;
  if (target.driver() == "ESRI Shapefile") {
    // The text of the attributes as the source's DBF encodes it (its
    // .cpg), or UTF-8: either way it reads back the same.
    const char* source =
        GDALGetMetadataItem(in, "SOURCE_ENCODING", "SHAPEFILE");
    options = CSLSetNameValue(options, "ENCODING",
                              source && *source ? source : "UTF-8");
  } else if (target.driver() == "CSV") {
    options = CSLSetNameValue(options, "GEOMETRY", "AS_WKT");
  }
  OGRLayerH out =
      GDALDatasetCreateLayer(target.dataset(), name.c_str(), srs.get(),
                             OGR_L_GetGeomType(in), options);
  CSLDestroy(options);
  if (!out) throw std::runtime_error(where + GdalError());
  OGRFeatureDefnH defn = OGR_L_GetLayerDefn(in);
  for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
    OGRFieldDefnH field = OGR_FD_GetFieldDefn(defn, i);
    if (OGR_L_CreateField(out, field, TRUE) != OGRERR_NONE)
      throw std::runtime_error(where + GdalError());
    const char* written =
        OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(OGR_L_GetLayerDefn(out), i));
    if (std::strcmp(written, OGR_Fld_GetNameRef(field)) != 0) {
      throw std::runtime_error(where + target.driver() +
                               " cannot hold the field name '" +
                               OGR_Fld_GetNameRef(field) + "' (it writes '" +
                               written + "'): write a GeoPackage");
    }
  }
  return out;
}

// Writes the features of `in` that `take` picks (by their place in the
// layer) to the output layer `name`, converted by `plan` (none for a
// table without geometries); false where a refused feature stops the run.
// *refused is set where a feature was refused, *beyond_zone where a vertex
// lay beyond the zone the first one chose.
template <class Take>
bool WriteLayer(OGRLayerH in, std::optional<LayerPlan>& plan,
                const std::string& name, Take&& take, Target& target,
                const std::string& where, std::FILE* messages, bool* refused,
                bool* beyond_zone) {
  OGRLayerH out = nullptr;
  const auto create = [&] {
    if (out) return;
    const std::int32_t srid =
        !plan || plan->zone_by_first_vertex ? 0 : OutputSrid(*plan, where);
    out = CreateLayer(target, in, name, srid, where);
  };
  if (!plan || !plan->zone_by_first_vertex) create();
  long written = 0;
  const auto write = [&](Feature feature) {
    create();
    // The converted geometry moves over; SetFrom copies the rest.
    Feature copy(OGR_F_Create(OGR_L_GetLayerDefn(out)));
    OGRGeometryH geometry = OGR_F_StealGeometry(feature.get());
    const OGRErr copied = OGR_F_SetFrom(copy.get(), feature.get(), FALSE);
    OGR_F_SetGeometryDirectly(copy.get(), geometry);
    if (copied != OGRERR_NONE ||
        (target.keeps_fids() &&
         OGR_F_SetFID(copy.get(), OGR_F_GetFID(feature.get())) !=
             OGRERR_NONE) ||
        OGR_L_CreateFeature(out, copy.get()) != OGRERR_NONE) {
      throw std::runtime_error(where + "FID " +
                               std::to_string(OGR_F_GetFID(feature.get())) +
                               ": " + GdalError());
    }
    if (++written % kFeaturesPerTransaction == 0) {
      GDALDatasetCommitTransaction(target.dataset());
      GDALDatasetStartTransaction(target.dataset(), FALSE);
    }
  };
  GDALDatasetStartTransaction(target.dataset(), FALSE);
  LayerPlan no_plan{{}, nullptr, 0, false};
  LayerConverter converter(plan ? *plan : no_plan, where, messages);
  OGR_L_ResetReading(in);
  bool go_on = true;
  for (std::size_t i = 0; go_on; ++i) {
    OGRFeatureH next = OGR_L_GetNextFeature(in);
    if (!next) break;
    Feature feature(next);
    if (!take(i)) continue;
    if (!plan) {
      write(std::move(feature));
      continue;
    }
    converter.Add(std::move(feature));
    if (converter.Full()) go_on = converter.Flush(write);
  }
  if (go_on && plan) go_on = converter.Flush(write);
  *refused = *refused || converter.refused();
  *beyond_zone = converter.beyond_zone();
  if (!go_on) return false;
  // A layer no vertex put in a zone: without a system of its own.
  create();
  GDALDatasetCommitTransaction(target.dataset());
  return true;
}

// Converts one layer into the target, in one zone or, with
// --split-zones, one layer a zone; false where a refused feature stops
// the run.  *refused is set where a feature was refused.
bool ConvertLayer(const Options& o, OGRLayerH in, OGRSpatialReferenceH crs,
                  Target& target, std::FILE* messages, bool* refused) {
  const std::string layer = OGR_L_GetName(in);
  const std::string where =
      Printable(o.inputs.front()) + ": layer '" + Printable(layer) + "', ";
  if (OGR_FD_GetGeomFieldCount(OGR_L_GetLayerDefn(in)) > 1) {
    throw std::runtime_error(where +
                             "it has several geometry fields: Vorquen "
                             "converts one a layer");
  }
  const bool geometries = OGR_L_GetGeomType(in) != wkbNone;
  OGRSpatialReferenceH srs = crs ? crs : OGR_L_GetSpatialRef(in);
  // A table without geometries passes as it is.
  std::optional<LayerPlan> plan;
  if (geometries) {
    const System system = SystemOf(srs, where);
    plan = PlanOf(o, system, where, Described(srs, system.srid));
  }
  const auto all = [](std::size_t) { return true; };
  bool beyond_zone = false;
  const std::vector<std::int32_t> zones =
      plan && plan->zone_by_first_vertex && o.split_zones
          ? FirstVertexZones(in, o)
          : std::vector<std::int32_t>();
  const std::vector<std::int32_t> distinct = DistinctZones(zones);
  if (distinct.empty()) {
    const bool done = WriteLayer(in, plan, layer, all, target, where, messages,
                                 refused, &beyond_zone);
    // Where the first vertex's zone does not hold the layer, the zones
    // its features need, for the user to choose.
    if (beyond_zone && !o.split_zones) {
      const std::vector<std::int32_t> needed =
          DistinctZones(FirstVertexZones(in, o));
      if (needed.size() > 1) {
        std::fprintf(messages, "vorquen: %s%s\n", where.c_str(),
                     SeveralZones(needed).c_str());
      }
    }
    return done;
  }
  // One layer a zone: a feature goes with its first vertex's, one that
  // has none (refused, or without vertices) with the first zone's.
  const std::string stem =
      target.layer_stem().empty() ? layer : target.layer_stem();
  for (const std::int32_t zone : distinct) {
    LayerPlan zoned = *plan;
    zoned.options.zone = zone;
    zoned.srid_zone = SridZoneOf(zoned.datum, zone);
    zoned.zone_by_first_vertex = false;
    std::optional<LayerPlan> part(std::move(zoned));
    const auto take = [&](std::size_t i) {
      return i < zones.size() &&
             (zones[i] == zone || (zones[i] == 0 && zone == distinct[0]));
    };
    if (!WriteLayer(in, part, ZoneLayerName(stem, zone), take, target, where,
                    messages, refused, &beyond_zone)) {
      return false;
    }
  }
  return true;
}

}  // namespace

int ConvertGisFile(const Options& options, std::FILE* messages) {
  GDALAllRegister();
  CPLPushErrorHandlerEx(PrintWarnings, messages);
  struct PopHandler {
    ~PopHandler() { CPLPopErrorHandler(); }
  } pop;
  try {
    const std::string& input = options.inputs.front();
    const Srs crs = SourceCrs(options);
    char** open_options = nullptr;
    const char* csv_only[] = {"CSV", nullptr};
    if (!options.wkt_column.empty()) {
      open_options = CSLSetNameValue(open_options, "GEOM_POSSIBLE_NAMES",
                                     options.wkt_column.c_str());
      open_options = CSLSetNameValue(open_options, "KEEP_GEOM_COLUMNS", "NO");
    }
    const Dataset source(
        GDALOpenEx(input.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                   options.wkt_column.empty() ? nullptr : csv_only,
                   open_options, nullptr));
    CSLDestroy(open_options);
    if (!source) {
      std::fprintf(messages, "vorquen: %s: %s\n", Printable(input).c_str(),
                   GdalError().c_str());
      return 1;
    }
    Target target(options, input);
    bool refused = false;
    const int layers = GDALDatasetGetLayerCount(source.get());
    for (int i = 0; i < layers; ++i) {
      if (!ConvertLayer(options, GDALDatasetGetLayer(source.get(), i),
                        crs.get(), target, messages, &refused)) {
        return 1;
      }
    }
    target.Commit();
    return refused ? 1 : 0;
  } catch (const BadTarget& e) {
    std::fprintf(messages, "vorquen: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(messages, "vorquen: %s\n", e.what());
    return 1;
  }
}

}  // namespace vorquen::cli
