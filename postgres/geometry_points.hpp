// The conversion of a geometry's vertices, shared by the two geometry
// encodings the extension reads (EWKB and PostGIS's stored form): the
// datum an SRID names, the one zone of the whole geometry, and the
// vertices converted through the zone rules over arrays (the batch kernel)
// a chunk at a time.
//
// Glossary: X, Y are a vertex's first two ordinates as the geometry holds
// them: (longitude, latitude) in degrees forward, (easting, northing) in
// metres inverse; the zone rules' (a, b) are (lon, lat) forward and
// (x northing, y easting) inverse.  `at` is where a vertex's X stands in
// the output, Y following 8 bytes later.
//
// Everything here is trivially destructible and keeps its message in a
// fixed buffer: PostgreSQL may abandon a conversion between two steps (a
// cancel), and nothing then has to be destroyed.
#ifndef VORQUEN_POSTGRES_GEOMETRY_POINTS_HPP
#define VORQUEN_POSTGRES_GEOMETRY_POINTS_HPP

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "datum/coordinate_systems.hpp"
#include "datum/operations.hpp"
#include "rules/datum_rules.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/srid_messages.hpp"
#include "rules/zone_rules.hpp"
#include "rules/zone_rules_blocks.hpp"
#include "vorquen_bridge.h"

namespace vorquen::postgres {

namespace rules = vorquen::rules;
namespace datum = vorquen::datum;

// The SQL functions' spelling of the options, for the refusal messages;
// vorquen_transform has none of them, and takes its zone from an SRID.
inline constexpr rules::OptionNames kOptionNames{
    "the max_offset argument", "the easting_without_prefix argument",
    "the zone argument"};
inline constexpr rules::OptionNames kBySridNames{
    "the max_offset argument of vorquen_forward_geometry",
    "the easting_without_prefix argument of vorquen_inverse_geometry",
    "the zone argument of vorquen_inverse_geometry", "the SRID's zone"};

inline rules::Limits RulesLimits(VorquenLimits limits) {
  rules::Limits l;
  l.max_offset = limits.max_offset;
  l.easting_without_prefix = limits.easting_without_prefix != 0;
  return l;
}

inline std::optional<std::int32_t> GivenZone(std::int32_t zone) {
  return zone ? std::optional<std::int32_t>(zone) : std::nullopt;
}

// The EPSG systems by SRID (datum/coordinate_systems.hpp).
using datum::kEastingAround;
using datum::kWgs84Srid;
using datum::kZonesAround;
using datum::kZoneSystems;
using datum::ProjectedSrid;
using datum::RulesZone;
using datum::SystemsOfSrid;
using datum::ZoneSystems;

// A geometry's vertices in one zone.  Add() takes each vertex; Flush()
// converts those taken (the first one at once when the zone is still to
// be chosen, since its zone is every other vertex's) and hands each
// result to the sink's Put(at, X, Y).  The first refused vertex, in the
// order of the geometry, is the error.
class GeometryPoints {
 public:
  GeometryPoints(bool forward, std::int32_t zone, VorquenLimits limits)
      : forward_(forward),
        zone_(zone),
        limits_(RulesLimits(limits)),
        wgs84_(limits.datum_operation != 0),
        by_srids_(limits.by_srids != 0) {
    // Only the message's end: a geometry of one point must not pay for
    // clearing buffers it never reads.
    error_[0] = '\0';
    step_.operation = datum::FindOperation(limits.datum_operation);
    step_.outside_area = limits.outside_area != 0;
  }

  bool forward() const { return forward_; }
  bool refused() const { return refused_; }
  const char* error() const { return error_; }
  const char* sqlstate() const { return sqlstate_; }

  bool Fail(const char* what, const char* sqlstate = "22023") {
    std::snprintf(error_, sizeof error_, "%s", what);
    std::snprintf(sqlstate_, sizeof sqlstate_, "%s", sqlstate);
    return false;
  }
  bool Fail(const std::string& what) { return Fail(what.c_str()); }

  // The geometry's SRID: the datum it states, and for a projected SRID
  // its zone, which must agree with a given zone.  With a datum step, the
  // WGS 84 side is SRID 4326 and the other the operation's datum.
  bool TakeSrid(std::int32_t srid) {
    input_srid_ = srid;
    if (srid == 0 && !wgs84_) return true;
    std::int32_t zone = 0;
    if (wgs84_) {
      if (!step_.operation) return Fail(rules::srid::NoSuchOperation());
      datum_ = &datum::SystemsOf(step_.operation->datum);
      const bool projected = SystemsOfSrid(srid, &zone) == datum_ && zone != 0;
      if (forward_ && srid != kWgs84Srid)
        return Fail(rules::srid::NotWgs84(srid));
      if (!forward_ && !projected)
        return Fail(rules::srid::NotAZoneOfTheOperation(srid));
    } else if (datum_ = SystemsOfSrid(srid, &zone);
               !datum_ || forward_ != (zone == 0)) {
      return Fail(forward_ ? rules::srid::NotAKrassovskyDatum(srid)
                           : rules::srid::NotAZoneNorZero(srid));
    }
    if (zone != 0 && zone_ != 0 && zone != zone_)
      return Fail(rules::srid::ZoneContradictsSrid(zone_, srid, zone));
    if (zone != 0) zone_ = zone;
    return true;
  }

  // The result's SRID, once every vertex is converted.
  // An empty geometry, whose zone nothing decides, keeps its own SRID.
  std::int32_t OutputSrid() const {
    return !datum_              ? 0
           : forward_ && !zone_ ? input_srid_
           : forward_           ? ProjectedSrid(datum_, zone_)
           : wgs84_             ? kWgs84Srid
                                : datum_->geographic;
  }

  // Whether the vertices carry Z: their ellipsoidal heights, which the
  // datum step moves to the other ellipsoid (and nothing else touches).
  void TakeHeights(bool z) { heights_ = z; }

  // A vertex whose result goes to `at`, with its Z (0 without one); a
  // vertex of NaN is refused as the rules refuse it (22023).  The sink's
  // Put(at, X, Y, Z) receives the result, Z the height after the datum
  // step or the vertex's own.
  template <class Sink>
  bool Add(std::size_t at, double X, double Y, double Z, Sink& sink) {
    pending_[pending_count_++] = {at, X, Y, Z};
    return pending_count_ == rules::kBatchChunk || zone_ == 0 ? Flush(sink)
                                                              : true;
  }

  template <class Sink>
  bool Flush(Sink& sink) {
    const std::size_t n = pending_count_;
    pending_count_ = 0;
    // EPSG's zones past 180 degrees convert in zones 1 and 2.
    const double around = zone_ > kZonesAround ? kEastingAround : 0;
    for (std::size_t i = 0; i < n; ++i) {
      a_[i] = forward_ ? pending_[i].X : pending_[i].Y;
      b_[i] = forward_ ? pending_[i].Y : pending_[i].X - around;
      h_[i] = pending_[i].Z;
    }
    const std::int32_t zone = RulesZone(zone_);
    const bool moves_heights = wgs84_ && heights_;
    if (wgs84_) {
      (forward_ ? rules::ForwardFromWgs84Many : rules::InverseToWgs84Many)(
          n, a_, b_, step_, zone ? &zone : nullptr, 0, limits_, refusal_,
          zones_, r1_, r2_, moves_heights ? h_ : nullptr,
          moves_heights ? h_ : nullptr);
    } else {
      (forward_ ? rules::ForwardMany : rules::InverseMany)(
          n, a_, b_, zone ? &zone : nullptr, 0, limits_, refusal_, zones_, r1_,
          r2_);
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (refusal_[i] != rules::Refusal::kNone)
        return Refuse(refusal_[i], pending_[i].X, pending_[i].Y,
                      moves_heights ? pending_[i].Z : 0);
      if (!zone_) zone_ = FirstZone(zones_[i]);
      // Forward (northing, easting) is (Y, X); inverse (lon, lat) is (X, Y).
      const double easting_around =
          forward_ && zone_ > kZonesAround ? kEastingAround : 0;
      sink.Put(pending_[i].at, forward_ ? r2_[i] + easting_around : r1_[i],
               forward_ ? r1_[i] : r2_[i], h_[i]);
    }
    return true;
  }

 private:
  // The zone the first vertex decides: the rules', or with EPSG's zones
  // past 180 degrees (vorquen_transform), 61 or 62 for zones 1 and 2 of a
  // datum that has them.
  std::int32_t FirstZone(std::int32_t zone) const {
    return by_srids_ && datum_ && zone <= datum_->past_180 ? zone + kZonesAround
                                                           : zone;
  }

  // A refused vertex, named in the message (formatted only here: the
  // conversion itself must not pay for it).
  bool Refuse(rules::Refusal refusal, double X, double Y, double Z);

  bool forward_;
  std::int32_t zone_;  // given, from the SRID, or the first vertex's
  rules::Limits limits_;
  bool wgs84_;               // the datum step from or to WGS 84 ...
  rules::DatumStep step_{};  // ... by this operation
  bool by_srids_;            // vorquen_transform: VorquenLimits::by_srids
  const ZoneSystems* datum_ = nullptr;  // from the SRID; none for SRID 0
  std::int32_t input_srid_ = 0;
  bool refused_ = false;  // a vertex refused, not malformed input
  char error_[640];
  char sqlstate_[6] = "22023";
  bool heights_ = false;  // the vertices have Z
  struct Pending {
    std::size_t at;
    double X, Y, Z;
  };
  Pending pending_[rules::kBatchChunk];
  std::size_t pending_count_ = 0;
  // Flush()'s arrays, here rather than on the stack.
  double a_[rules::kBatchChunk], b_[rules::kBatchChunk],
      r1_[rules::kBatchChunk], r2_[rules::kBatchChunk], h_[rules::kBatchChunk];
  std::int32_t zones_[rules::kBatchChunk];
  rules::Refusal refusal_[rules::kBatchChunk];
};

// The error a function of the C interface reports.
inline void Report(const char* state, const char* text, char* sqlstate,
                   char* error, std::size_t error_size) {
  std::snprintf(sqlstate, 6, "%s", state);
  std::snprintf(error, error_size, "%s", text);
}

}  // namespace vorquen::postgres

#endif  // VORQUEN_POSTGRES_GEOMETRY_POINTS_HPP
