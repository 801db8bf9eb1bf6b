// The rules of the datum step, for the tool and every binding: WGS 84 in
// (forward) or out (inverse), the zone rules applied to the point on the
// Krassovsky datum, after the shift (so that a point near a zone's edge
// gets the zone of its Pulkovo or Beijing longitude).
//
// One rule for every surface: a named operation is applied only inside its
// area of use (EPSG's bounding box) unless the caller deliberately takes
// it outside; a point outside is refused, with the area named and the
// operations of the same datum that do cover it; never the silent
// "ballpark" of no shift.  EPSG gives the boxes in WGS 84, so the box is
// tested on the WGS 84 side in both directions: on the input forward, on
// the result of the shift inverse; what one direction gives, the other
// takes (but within the round trip's error, under a centimetre, of the
// box's edge).  Parameters given by the caller have no area.  The step
// takes heights within kHeightLimit of the ellipsoid and gives only
// finite numbers.  Every refusal says which step refused: the datum step
// (Refusal::kOutsideArea, kHeightOutOfRange, or kNotFinite for a height
// or result that is not a number), or the projection's zone rules.
//
// Glossary: lon, lat WGS 84 longitude and latitude; L, B longitude and
// latitude on the Krassovsky datum (degrees); h ellipsoidal height (m);
// x, y as in zone_rules.hpp.
#ifndef VORQUEN_RULES_DATUM_RULES_HPP
#define VORQUEN_RULES_DATUM_RULES_HPP

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "batch/datum_blocks.hpp"
#include "datum/datum_step.hpp"
#include "datum/operations.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules.hpp"
#include "rules/zone_rules_blocks.hpp"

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
  // Whether the step may be applied at the WGS 84 point (lon, lat),
  // degrees.
  bool Covers(double lon, double lat) const {
    return !operation || outside_area ||
           datum::Contains(operation->area, WrapLongitude(lon), lat);
  }
};

// The heights the datum step takes, metres either side of the ellipsoid.
// Its arithmetic holds far beyond them: against MPFR's exact latitude and
// height (tests/datum_mpfr_test.cpp), two Bowring steps stay within 3 ulp
// of latitude, 2 nm along the meridian and 4 nm in height from -2000 km to
// +1000 km, and below 0.1 um up to 100 000 km, where the doubles' own
// rounding takes over (deeper than 4000 km Bowring's start fails near the
// centre).  The limit is set by the data instead, with a wide margin: the
// deepest trench (-11 km) and boreholes (-12.3 km), mountains (8.9 km),
// aircraft and balloons (under 50 km).  It refuses what cannot be a
// height: a northing or easting taken from the wrong field (millions of
// metres), which would move the horizontal result by hundreds of metres,
// and numbers so large that the geocentric coordinates overflow (1e300
// gives NaN).
constexpr double kHeightLimit = 100000;

// Input the datum step does not move: NaN, infinities and latitudes beyond
// the poles go to the zone rules as they are, which refuse them for what
// they are.
inline bool LeftToTheZoneRules(double lon, double lat) {
  return !std::isfinite(lon) || !std::isfinite(lat) || !(std::fabs(lat) <= 90);
}

// Whether the step takes the height h: Refusal::kNotFinite for NaN and
// infinities, kHeightOutOfRange beyond kHeightLimit.
inline Refusal HeightRefusal(double h) {
  if (!std::isfinite(h)) return Refusal::kNotFinite;
  return std::fabs(h) <= kHeightLimit ? Refusal::kNone
                                      : Refusal::kHeightOutOfRange;
}

// Whether the step's result is a point: every number finite (the height
// only where it is worked out).  Within the limits above it always is;
// parameters of the caller's own can throw it beyond the doubles.
inline bool FiniteResult(const datum::Geodetic& g, bool with_height) {
  return std::isfinite(g.lon) && std::isfinite(g.lat) &&
         (!with_height || std::isfinite(g.h));
}

// The step forward, before it runs: the WGS 84 point (lon, lat) must lie
// in the area, its height h within the limit.
inline Refusal RefusalBeforeFromWgs84(const DatumStep& step, double lon,
                                      double lat, double h) {
  if (!step.Covers(lon, lat)) return Refusal::kOutsideArea;
  return HeightRefusal(h);
}

// After the step: its result on the Krassovsky datum must be finite, and
// one in WGS 84 also inside the area.
inline Refusal RefusalOfKrassovskyResult(const datum::Geodetic& local,
                                         bool with_height) {
  return FiniteResult(local, with_height) ? Refusal::kNone
                                          : Refusal::kNotFinite;
}
inline Refusal RefusalOfWgs84Result(const DatumStep& step,
                                    const datum::Geodetic& wgs,
                                    bool with_height) {
  if (!FiniteResult(wgs, with_height)) return Refusal::kNotFinite;
  return step.Covers(wgs.lon, wgs.lat) ? Refusal::kNone : Refusal::kOutsideArea;
}

// WGS 84 (lon, lat) and ellipsoidal height h to the Krassovsky datum by
// the step alone, *local its result (its height only with with_height);
// the zone rules' input is refused as Forward refuses it.
inline Refusal StepFromWgs84(const DatumStep& step, double lon, double lat,
                             double h, bool with_height,
                             datum::Geodetic* local) {
  if (const Refusal r = RefusalBeforeFromWgs84(step, lon, lat, h);
      r != Refusal::kNone) {
    return r;
  }
  *local = datum::FromWgs84(step.helmert(), {lon, lat, h}, with_height);
  return RefusalOfKrassovskyResult(*local, with_height);
}

// The Krassovsky (L, B) at height h to WGS 84 by the step alone.
inline Refusal StepToWgs84(const DatumStep& step, double L, double B, double h,
                           bool with_height, datum::Geodetic* wgs) {
  if (const Refusal r = HeightRefusal(h); r != Refusal::kNone) return r;
  *wgs = datum::ToWgs84(step.helmert(), {L, B, h}, with_height);
  return RefusalOfWgs84Result(step, *wgs, with_height);
}

// WGS 84 (lon, lat) and ellipsoidal height h to zone coordinates: the
// shift, then Forward; the height above the Krassovsky ellipsoid to
// *h_out where it is not null.  A point outside the operation's area
// gives Refusal::kOutsideArea; a height beyond kHeightLimit,
// kHeightOutOfRange; one that is not finite, kNotFinite.  A caller without
// heights gives h = 0 (PROJ's two-dimensional operations do the same).
inline Refusal ForwardFromWgs84(double lon, double lat, const DatumStep& step,
                                std::optional<std::int32_t> zone,
                                const Limits& limits, std::int32_t* zone_out,
                                double* x, double* y, double h = 0,
                                double* h_out = nullptr) {
  if (LeftToTheZoneRules(lon, lat))
    return Forward(lon, lat, zone, limits, zone_out, x, y);
  datum::Geodetic local{};
  if (const Refusal r =
          StepFromWgs84(step, lon, lat, h, h_out != nullptr, &local);
      r != Refusal::kNone) {
    return r;
  }
  const Refusal r = Forward(local.lon, local.lat, zone, limits, zone_out, x, y);
  if (r == Refusal::kNone && h_out) *h_out = local.h;
  return r;
}

// Zone coordinates and the height h above the Krassovsky ellipsoid to WGS
// 84 (lon, lat): Inverse, then the shift, then the area on the WGS 84
// result; the longitude in [-180, 180), the WGS 84 height to *h_out where
// it is not null.
inline Refusal InverseToWgs84(double x, double y, const DatumStep& step,
                              std::optional<std::int32_t> zone,
                              const Limits& limits, std::int32_t* zone_out,
                              double* lon, double* lat, double h = 0,
                              double* h_out = nullptr) {
  double L, B;
  std::int32_t z;
  if (const Refusal r = Inverse(x, y, zone, limits, &z, &L, &B);
      r != Refusal::kNone) {
    return r;
  }
  datum::Geodetic wgs{};
  if (const Refusal r = StepToWgs84(step, L, B, h, h_out != nullptr, &wgs);
      r != Refusal::kNone) {
    return r;
  }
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
// and the projection each through the batch kernel, the same checks on
// the same bits.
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
  batch::FromWgs84Many(step.helmert(), n, lon, lat, h, L, B,
                       h_out ? H : nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    before[i] = Refusal::kNone;
    if (LeftToTheZoneRules(lon[i], lat[i])) {
      L[i] = lon[i];
      B[i] = lat[i];
      continue;
    }
    before[i] = RefusalBeforeFromWgs84(step, lon[i], lat[i], h ? h[i] : 0);
    if (before[i] == Refusal::kNone)
      before[i] =
          RefusalOfKrassovskyResult({L[i], B[i], H[i]}, h_out != nullptr);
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
  batch::ToWgs84Many(step.helmert(), n, lon, lat, h, W, P, h_out ? H : nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    if (refusal[i] != Refusal::kNone) continue;
    refusal[i] = HeightRefusal(h ? h[i] : 0);
    if (refusal[i] == Refusal::kNone)
      refusal[i] =
          RefusalOfWgs84Result(step, {W[i], P[i], H[i]}, h_out != nullptr);
    if (refusal[i] != Refusal::kNone) continue;
    lon[i] = WrapLongitude(W[i]);
    lat[i] = P[i];
    if (h_out) h_out[i] = H[i];
  }
}

// The datum step alone over arrays, to WGS 84 (to_wgs84) or from it, by
// the rules above: point i from lon[i], lat[i] and h[i] (0 where h is
// null) to lon_out[i], lat_out[i] and h_out[i] (no height where h_out is
// null), refusal[i] why it is refused (its outputs then as they are).
// Input left to the zone rules is refused as kNotFinite, or kLatitude
// beyond a pole.  Outputs may be the inputs.
inline void DatumStepMany(bool to_wgs84, const DatumStep& step, std::size_t n,
                          const double* lon, const double* lat, const double* h,
                          Refusal* refusal, double* lon_out, double* lat_out,
                          double* h_out) {
  // The inputs' refusals first, before outputs in place overwrite them.
  for (std::size_t i = 0; i < n; ++i) {
    const double height = h ? h[i] : 0;
    refusal[i] = LeftToTheZoneRules(lon[i], lat[i])
                     ? (std::isfinite(lat[i]) && std::isfinite(lon[i])
                            ? Refusal::kLatitude
                            : Refusal::kNotFinite)
                 : to_wgs84
                     ? HeightRefusal(height)
                     : RefusalBeforeFromWgs84(step, lon[i], lat[i], height);
  }
  (to_wgs84 ? batch::ToWgs84Many : batch::FromWgs84Many)(
      step.helmert(), n, lon, lat, h, lon_out, lat_out, h_out);
  for (std::size_t i = 0; i < n; ++i) {
    if (refusal[i] != Refusal::kNone) continue;
    const datum::Geodetic out{lon_out[i], lat_out[i], h_out ? h_out[i] : 0};
    refusal[i] = to_wgs84 ? RefusalOfWgs84Result(step, out, h_out != nullptr)
                          : RefusalOfKrassovskyResult(out, h_out != nullptr);
  }
}

namespace message {

// Where a datum step is in use, every refusal begins with the step that
// made it, "datum step: " or "projection: " (the zone rules on the point
// on the Krassovsky datum): the same point can fail either, and the
// remedy differs (another operation or height; another zone or limit).
// Without a datum step the projection is the only step, and its refusals
// stand alone.
inline std::string ByDatumStep(const std::string& why) {
  return "datum step: " + why;
}
inline std::string ByProjection(const std::string& why) {
  return "projection: " + why;
}

// A height the datum step cannot take.
inline std::string Height(double h) {
  return ByDatumStep("height " + Number(h) +
                     (std::isfinite(h)
                          ? " is outside " + Number(-kHeightLimit) + ".." +
                                Number(kHeightLimit) + " m"
                          : " is not a finite number"));
}

// A result beyond the doubles, from the point (a, b) at height h.
inline std::string ResultNotFinite(double a, double b, double h) {
  return ByDatumStep("the result for " + Number(a) + ", " + Number(b) +
                     " at height " + Number(h) +
                     " is not finite: the parameters move the point beyond "
                     "the range of doubles");
}

// "EPSG:5044 (Russian Federation - onshore)".
inline std::string OperationAndArea(const datum::Operation& op) {
  return "EPSG:" + std::to_string(op.epsg) + " (" + op.area.name + ")";
}

// The operations of op's datum but op that cover (lon, lat), as
// "EPSG:15865 (...), EPSG:1291 (...)", or without their areas as
// "EPSG:15865, EPSG:1291"; empty if none does.
inline std::string CoveringOperations(const datum::Operation& op, double lon,
                                      double lat, bool with_areas) {
  std::string covering;
  for (std::size_t i = 0; i < datum::kOperationCount; ++i) {
    const datum::Operation& other = datum::kOperations[i];
    if (other.datum != op.datum || &other == &op ||
        !datum::Contains(other.area, WrapLongitude(lon), lat)) {
      continue;
    }
    covering += (covering.empty() ? "" : ", ") +
                (with_areas ? OperationAndArea(other)
                            : "EPSG:" + std::to_string(other.epsg));
  }
  return covering;
}

// Whether (lon, lat) read the other way round, latitude first (as web maps
// copy a point: "55.755917, 37.617806" is Moscow), lies in the area.
inline bool InsideSwapped(const datum::AreaOfUse& area, double lon,
                          double lat) {
  return std::fabs(lon) <= 90 && datum::Contains(area, WrapLongitude(lat), lon);
}

// Why the datum step refuses the WGS 84 point (lon, lat): the area, and
// the operations of the same datum that cover the point.  Where given is
// true the point is the caller's own two numbers (forward), which may be
// latitude first: where that reading lies in the area, the refusal says so
// and recommends nothing else, for any operation (and --outside-area)
// would convert the wrong point; where other operations cover that reading,
// they are named with it.  Otherwise (given false) the point is the
// inverse's result.
inline std::string OutsideArea(double lon, double lat,
                               const datum::Operation& op,
                               std::string_view outside_option, bool given) {
  const std::string point = Number(lon) + ", " + Number(lat);
  const std::string swapped = Number(lat) + ", " + Number(lon);
  std::string text =
      ByDatumStep((given ? point : "the WGS 84 result " + point) +
                  " lies outside the area of use of " + OperationAndArea(op));
  if (given && InsideSwapped(op.area, lon, lat)) {
    return text + ", but " + swapped +
           " lies inside it: the longitude and latitude may be swapped "
           "(latitude first, as web maps copy points); swap them first";
  }
  const std::string covering = CoveringOperations(op, lon, lat, true);
  text += covering.empty() ? "; no EPSG operation of this datum covers it"
                           : "; operations that cover it: " + covering;
  if (given && std::fabs(lon) <= 90) {
    const std::string other = CoveringOperations(op, lat, lon, false);
    if (!other.empty()) {
      text += "; were the longitude and latitude swapped (latitude first), " +
              swapped + " would be covered by " + other;
    }
  }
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
  if (LeftToTheZoneRules(lon, lat))
    return message::ByProjection(ExplainForward(lon, lat, zone, limits, names));
  datum::Geodetic local{};
  switch (StepFromWgs84(step, lon, lat, h, false, &local)) {
    case Refusal::kNone:
      // The zone rules refused the point the step gave: that point first.
      return message::ByProjection(
          "the datum step gives " + message::Number(local.lon) + ", " +
          message::Number(local.lat) + "; " +
          ExplainForward(local.lon, local.lat, zone, limits, names));
    case Refusal::kOutsideArea:
      return message::OutsideArea(lon, lat, *step.operation, outside_option,
                                  true);
    default:
      return HeightRefusal(h) != Refusal::kNone
                 ? message::Height(h)
                 : message::ResultNotFinite(lon, lat, h);
  }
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
  // Where the zone rules accept the point, the datum step refused it at
  // (L, B).
  double L = 0, B = 0;
  if (Inverse(x, y, zone, limits, &z, &L, &B) != Refusal::kNone)
    return message::ByProjection(ExplainInverse(x, y, zone, limits, names));
  if (HeightRefusal(h) != Refusal::kNone) return message::Height(h);
  datum::Geodetic wgs{};
  if (StepToWgs84(step, L, B, h, false, &wgs) == Refusal::kOutsideArea) {
    return message::OutsideArea(WrapLongitude(wgs.lon), wgs.lat,
                                *step.operation, outside_option, false);
  }
  return message::ResultNotFinite(L, B, h);
}

// Why the datum step alone (DatumStepMany) refuses the point (lon, lat) at
// height h; empty if it does not.
inline std::string ExplainDatumStep(bool to_wgs84, const DatumStep& step,
                                    double lon, double lat, double h,
                                    std::string_view outside_option) {
  Refusal r;
  double a, b;
  DatumStepMany(to_wgs84, step, 1, &lon, &lat, &h, &r, &a, &b, nullptr);
  if (r == Refusal::kNone) return {};
  // Input the step does not take is refused in the zone rules' words (no
  // zone or option comes into them).
  if (LeftToTheZoneRules(lon, lat))
    return message::ByDatumStep(ExplainForward(lon, lat, std::nullopt, {}, {}));
  if (HeightRefusal(h) != Refusal::kNone) return message::Height(h);
  if (r != Refusal::kOutsideArea) return message::ResultNotFinite(lon, lat, h);
  return to_wgs84 ? message::OutsideArea(WrapLongitude(a), b, *step.operation,
                                         outside_option, false)
                  : message::OutsideArea(lon, lat, *step.operation,
                                         outside_option, true);
}

}  // namespace vorquen::rules

#endif  // VORQUEN_RULES_DATUM_RULES_HPP
