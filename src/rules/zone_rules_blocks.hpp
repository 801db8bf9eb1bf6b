// The zone rules over arrays: each point checked as zone_rules.hpp checks
// it, the accepted ones converted together through the batch kernel, and
// their results checked in turn.  Every result and every refusal is the
// one rules::Forward or rules::Inverse gives for the same point.
#ifndef VORQUEN_RULES_ZONE_RULES_BLOCKS_HPP
#define VORQUEN_RULES_ZONE_RULES_BLOCKS_HPP

#include <cstddef>
#include <cstdint>
#include <optional>

#include "batch/kernel_blocks.hpp"
#include "rules/zone_rules.hpp"

namespace vorquen::rules {

// Points converted at once: enough for the kernel's blocks, small enough
// for the stack.
constexpr std::size_t kBatchChunk = 512;
// Fewer points than a kernel block go one by one: the same results, without
// the gathering and scattering around the kernel (a geometry's first
// point, a one-point call).
constexpr std::size_t kFewPoints = batch::kBlock;

// The zone of point i: zone[i * zone_stride], or none (the rules choose)
// where zone is null.
inline std::optional<std::int32_t> ZoneAt(const std::int32_t* zone,
                                          std::ptrdiff_t zone_stride,
                                          std::size_t i) {
  if (!zone) return std::nullopt;
  return zone[std::ptrdiff_t(i) * zone_stride];
}

// For i < n (at most kBatchChunk): refusal[i], and for an accepted point
// zone_out[i], r1[i], r2[i] as Forward(a[i], b[i], ZoneAt(i), ...) gives
// them; a refused point's outputs are left as they are.
inline void ForwardMany(std::size_t n, const double* L, const double* B,
                        const std::int32_t* zone, std::ptrdiff_t zone_stride,
                        const Limits& limits, Refusal* refusal,
                        std::int32_t* zone_out, double* x, double* y) {
  if (n < kFewPoints) {
    for (std::size_t i = 0; i < n; ++i) {
      refusal[i] = Forward(L[i], B[i], ZoneAt(zone, zone_stride, i), limits,
                           &zone_out[i], &x[i], &y[i]);
    }
    return;
  }
  std::size_t index[kBatchChunk];
  std::int32_t zones[kBatchChunk];
  double lon[kBatchChunk], lat[kBatchChunk], px[kBatchChunk], py[kBatchChunk];
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const ForwardPoint p =
        CheckForward(L[i], B[i], ZoneAt(zone, zone_stride, i), limits);
    refusal[i] = p.refusal;
    if (p.refusal != Refusal::kNone) continue;
    index[m] = i;
    zones[m] = p.zone;
    lon[m] = p.L;
    lat[m] = B[i];
    ++m;
  }
  batch::Forward(batch::Selected(), m, zones, 1, lon, lat, px, py);
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t i = index[k];
    if (!EastingInZone(py[k], zones[k])) {
      refusal[i] = Refusal::kEastingLeavesZone;
      continue;
    }
    zone_out[i] = zones[k];
    x[i] = px[k];
    y[i] = py[k];
  }
}

// The same for Inverse(x[i], y[i], ZoneAt(i), ...).
inline void InverseMany(std::size_t n, const double* x, const double* y,
                        const std::int32_t* zone, std::ptrdiff_t zone_stride,
                        const Limits& limits, Refusal* refusal,
                        std::int32_t* zone_out, double* L, double* B) {
  if (n < kFewPoints) {
    for (std::size_t i = 0; i < n; ++i) {
      refusal[i] = Inverse(x[i], y[i], ZoneAt(zone, zone_stride, i), limits,
                           &zone_out[i], &L[i], &B[i]);
    }
    return;
  }
  std::size_t index[kBatchChunk];
  std::int32_t zones[kBatchChunk];
  double north[kBatchChunk], east[kBatchChunk], lon[kBatchChunk],
      lat[kBatchChunk];
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const InversePoint p =
        CheckInverse(x[i], y[i], ZoneAt(zone, zone_stride, i), limits);
    refusal[i] = p.refusal;
    if (p.refusal != Refusal::kNone) continue;
    index[m] = i;
    zones[m] = p.zone;
    north[m] = x[i];
    east[m] = p.y;
    ++m;
  }
  batch::Inverse(batch::Selected(), m, zones, 1, north, east, lon, lat);
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t i = index[k];
    lat[k] = OntoThePole(lat[k]);
    refusal[i] =
        CheckInverseResult(zones[k], north[k], east[k], lon[k], lat[k], limits);
    if (refusal[i] != Refusal::kNone) continue;
    zone_out[i] = zones[k];
    L[i] = WrapLongitude(lon[k]);
    B[i] = lat[k];
  }
}

}  // namespace vorquen::rules

#endif  // VORQUEN_RULES_ZONE_RULES_BLOCKS_HPP
