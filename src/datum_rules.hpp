// The rules of the datum step, for the tool and every binding: WGS 84 in
// (forward) or out (inverse), the zone rules applied to the point on the
// Krassovsky datum, after the shift (so that a point near a zone's edge
// gets the zone of its Pulkovo or Beijing longitude).
//
// One rule for every surface: a named operation is applied only inside its
// area of use (EPSG's bounding box) unless the caller deliberately takes
// it outside; a point outside is refused, with the area named and the
// operations of the same datum that do cover it; never the silent
// "ballpark" of no shift.  Parameters given by the caller have no area.
// Every refusal says which step refused: the datum step
// (Refusal::kOutsideArea), or the projection's zone rules.
//
// Glossary: lon, lat WGS 84 longitude and latitude; L, B longitude and
// latitude on the Krassovsky datum (degrees); x, y as in zone_rules.hpp.
#ifndef VORQUEN_DATUM_RULES_HPP
#define VORQUEN_DATUM_RULES_HPP

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "datum.hpp"
#include "datum_operations.hpp"
#include "refusal_messages.hpp"
#include "zone_rules.hpp"
#include "zone_rules_batch.hpp"

namespace vorquen::rules {

// The datum step a surface asks for: a named EPSG operation, or parameters
// of the caller's own (operation null).
struct DatumStep {
  const datum::Operation* operation = nullptr;
  datum::Helmert parameters{};
  bool outside_area = false;  // apply a named operation outside its area

  const datum::Helmert& helmert() const {
    return operation ? operation->to_wgs84 : parameters;
  }
  // Whether the step may be applied at (L, lat), degrees, either datum.
  bool Covers(double lon, double lat) const {
    return !operation || outside_area ||
           datum::Contains(operation->area, WrapLongitude(lon), lat);
  }
};

// Input the datum step does not move: NaN, infinities and latitudes beyond
// the poles go to the zone rules as they are, which refuse them for what
// they are.
inline bool LeftToTheZoneRules(double lon, double lat) {
  return !std::isfinite(lon) || !std::isfinite(lat) || !(std::fabs(lat) <= 90);
}

// Whether the datum step takes the point (lon, lat) at height h, on either
// datum: Refusal::kOutsideArea outside the operation's area, else
// Refusal::kNotFinite for a height that is not finite.
inline Refusal DatumStepRefusal(const DatumStep& step, double lon, double lat,
                                double h) {
  if (!step.Covers(lon, lat)) return Refusal::kOutsideArea;
  return std::isfinite(h) ? Refusal::kNone : Refusal::kNotFinite;
}

// WGS 84 (lon, lat) and ellipsoidal height h to zone coordinates: the
// shift, then Forward; the height above the Krassowsky ellipsoid to
// *h_out where it is not null.  A point outside the operation's area
// gives Refusal::kOutsideArea; a height that is not finite,
// Refusal::kNotFinite.  A caller without heights gives h = 0 (PROJ's
// two-dimensional operations do the same).
inline Refusal ForwardFromWgs84(double lon, double lat, const DatumStep& step,
                                std::optional<std::int32_t> zone,
                                const Limits& limits, std::int32_t* zone_out,
                                double* x, double* y, double h = 0,
                                double* h_out = nullptr) {
  if (LeftToTheZoneRules(lon, lat))
    return Forward(lon, lat, zone, limits, zone_out, x, y);
  if (const Refusal r = DatumStepRefusal(step, lon, lat, h);
      r != Refusal::kNone) {
    return r;
  }
  const datum::Geodetic local =
      datum::FromWgs84(step.helmert(), {lon, lat, h}, h_out != nullptr);
  const Refusal r = Forward(local.lon, local.lat, zone, limits, zone_out, x, y);
  if (r == Refusal::kNone && h_out) *h_out = local.h;
  return r;
}

// Zone coordinates and the height h above the Krassowsky ellipsoid to WGS
// 84 (lon, lat): Inverse, then the shift; the longitude in [-180, 180), the
// WGS 84 height to *h_out where it is not null.
inline Refusal InverseToWgs84(double x, double y, const DatumStep& step,
                              std::optional<std::int32_t> zone,
                              const Limits& limits, std::int32_t* zone_out,
                              double* lon, double* lat, double h = 0,
                              double* h_out = nullptr) {
  double L, B;
  std::int32_t z;
  const Refusal r = Inverse(x, y, zone, limits, &z, &L, &B);
  if (r != Refusal::kNone) return r;
  if (const Refusal d = DatumStepRefusal(step, L, B, h); d != Refusal::kNone)
    return d;
  const datum::Geodetic wgs =
      datum::ToWgs84(step.helmert(), {L, B, h}, h_out != nullptr);
  *zone_out = z;
  *lon = WrapLongitude(wgs.lon);
  *lat = wgs.lat;
  if (h_out) *h_out = wgs.h;
  return Refusal::kNone;
}

// The same over arrays (n at most kBatchChunk), each point's refusal and
// results those of ForwardFromWgs84 or InverseToWgs84 in the zone
// ZoneAt(zone, zone_stride, i), with the height h[i] (0 where h is null)
// and its result to h_out[i] (none where h_out is null): the datum step
// and the projection each through the batch kernel.
inline void ForwardFromWgs84Many(
    std::size_t n, const double* lon, const double* lat, const DatumStep& step,
    const std::int32_t* zone, std::ptrdiff_t zone_stride, const Limits& limits,
    Refusal* refusal, std::int32_t* zone_out, double* x, double* y,
    const double* h = nullptr, double* h_out = nullptr) {
  // Zeroed, although every point read is written first, so that GCC sees
  // no uninitialized read (12 KB a chunk, against 100 us of work).
  double L[kBatchChunk] = {}, B[kBatchChunk] = {}, H[kBatchChunk] = {};
  Refusal before[kBatchChunk];
  // Every point through the step at once; those it must not take (input
  // left to the zone rules, or refused by the step) are then put back or
  // marked.
  datum::FromWgs84Many(step.helmert(), n, lon, lat, h, L, B,
                       h_out ? H : nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    before[i] = Refusal::kNone;
    if (LeftToTheZoneRules(lon[i], lat[i])) {
      L[i] = lon[i];
      B[i] = lat[i];
      continue;
    }
    before[i] = DatumStepRefusal(step, lon[i], lat[i], h ? h[i] : 0);
  }
  ForwardMany(n, L, B, zone, zone_stride, limits, refusal, zone_out, x, y);
  for (std::size_t i = 0; i < n; ++i) {
    if (before[i] != Refusal::kNone) refusal[i] = before[i];
    if (h_out && refusal[i] == Refusal::kNone) h_out[i] = H[i];
  }
}

inline void InverseToWgs84Many(std::size_t n, const double* x, const double* y,
                               const DatumStep& step, const std::int32_t* zone,
                               std::ptrdiff_t zone_stride, const Limits& limits,
                               Refusal* refusal, std::int32_t* zone_out,
                               double* lon, double* lat,
                               const double* h = nullptr,
                               double* h_out = nullptr) {
  InverseMany(n, x, y, zone, zone_stride, limits, refusal, zone_out, lon, lat);
  double W[kBatchChunk] = {}, P[kBatchChunk] = {}, H[kBatchChunk] = {};
  datum::ToWgs84Many(step.helmert(), n, lon, lat, h, W, P, h_out ? H : nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    if (refusal[i] != Refusal::kNone) continue;
    refusal[i] = DatumStepRefusal(step, lon[i], lat[i], h ? h[i] : 0);
    if (refusal[i] != Refusal::kNone) continue;
    lon[i] = WrapLongitude(W[i]);
    lat[i] = P[i];
    if (h_out) h_out[i] = H[i];
  }
}

namespace message {

// A height the datum step cannot take.
inline std::string Height(double h) {
  return "datum step: height " + Number(h) + " is not a finite number";
}

// "EPSG:5044 (Russian Federation - onshore)".
inline std::string OperationAndArea(const datum::Operation& op) {
  return "EPSG:" + std::to_string(op.epsg) + " (" + op.area.name + ")";
}

// Why the datum step refuses (lon, lat), on either datum: the area, and
// the operations of the same datum that cover the point.
inline std::string OutsideArea(double lon, double lat,
                               const datum::Operation& op,
                               std::string_view outside_option) {
  std::string text = "datum step: " + Number(lon) + ", " + Number(lat) +
                     " lies outside the area of use of " +
                     OperationAndArea(op) + "; ";
  std::string covering;
  for (std::size_t i = 0; i < datum::kOperationCount; ++i) {
    const datum::Operation& other = datum::kOperations[i];
    if (other.datum != op.datum || &other == &op ||
        !datum::Contains(other.area, WrapLongitude(lon), lat)) {
      continue;
    }
    covering += (covering.empty() ? "" : ", ") + OperationAndArea(other);
  }
  text += covering.empty() ? "no EPSG operation of this datum covers it"
                           : "operations that cover it: " + covering;
  return text + " (" + std::string(outside_option) +
         " applies the operation there all the same)";
}

}  // namespace message

// Why ForwardFromWgs84 refuses (lon, lat) at height h; empty if it does
// not.
inline std::string ExplainForwardFromWgs84(
    double lon, double lat, const DatumStep& step,
    std::optional<std::int32_t> zone, const Limits& limits,
    const OptionNames& names, std::string_view outside_option, double h = 0) {
  std::int32_t z;
  double x, y;
  const Refusal r =
      ForwardFromWgs84(lon, lat, step, zone, limits, &z, &x, &y, h);
  if (r == Refusal::kNone) return {};
  if (r == Refusal::kOutsideArea)
    return message::OutsideArea(lon, lat, *step.operation, outside_option);
  if (LeftToTheZoneRules(lon, lat))
    return ExplainForward(lon, lat, zone, limits, names);
  if (!std::isfinite(h)) return message::Height(h);
  const datum::Geodetic local =
      datum::FromWgs84(step.helmert(), {lon, lat, h}, false);
  return "projection, after the datum step to " + message::Number(local.lon) +
         ", " + message::Number(local.lat) + ": " +
         ExplainForward(local.lon, local.lat, zone, limits, names);
}

// Why InverseToWgs84 refuses (x, y) at height h; empty if it does not.
inline std::string ExplainInverseToWgs84(
    double x, double y, const DatumStep& step, std::optional<std::int32_t> zone,
    const Limits& limits, const OptionNames& names,
    std::string_view outside_option, double h = 0) {
  std::int32_t z;
  double lon, lat;
  const Refusal r = InverseToWgs84(x, y, step, zone, limits, &z, &lon, &lat, h);
  if (r == Refusal::kNone) return {};
  // Where the zone rules accept the point, (L, B) is where the datum step
  // refused it.
  double L = 0, B = 0;
  if (Inverse(x, y, zone, limits, &z, &L, &B) != Refusal::kNone)
    return "projection: " + ExplainInverse(x, y, zone, limits, names);
  if (r == Refusal::kOutsideArea)
    return message::OutsideArea(L, B, *step.operation, outside_option);
  return message::Height(h);
}

}  // namespace vorquen::rules

#endif  // VORQUEN_DATUM_RULES_HPP
