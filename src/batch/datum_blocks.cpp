// The datum step over arrays: blocks of points through the chosen kernel
// (batch/kernel_choice.cpp), and every point the kernel leaves undecided
// through the per-point functions, so that each result is theirs to the bit.
#include "batch/datum_blocks.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "batch/kernel_blocks.hpp"
#include "datum/datum_step.hpp"

namespace vorquen::batch {
namespace {

using Step = datum::Geodetic (*)(const datum::Helmert&, const datum::Geodetic&,
                                 bool);

// Up to kBlock points: copies of their inputs (so that outputs may alias
// inputs, and the kernel sees aligned, unaliased arrays; unused lanes hold
// zeros) and their results.
struct DatumLanes {
  alignas(64) double lon[kBlock], lat[kBlock], h[kBlock], lon_out[kBlock],
      lat_out[kBlock], h_out[kBlock];
  // Non-zero marks a lane whose outputs must be replaced by the per-point result; 64 bits wide to
  // match the doubles beside it.
  alignas(64) std::int64_t undecided[kBlock];
};

// Block and step must convert in the same direction: block fills the lanes, and step redoes the
// undecided ones, so a mismatched pair would mix two conversions in one output.
void Run(Kernel::DatumBlock block, Step step, const datum::Helmert& t,
         std::size_t n, const double* lon, const double* lat, const double* h,
         double* lon_out, double* lat_out, double* h_out) {
  const bool with_height = h_out != nullptr;
  // Points first..last-1 through the per-point function.
  const auto point_by_point = [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      // The result is held in r before anything is stored, so point i may be overwritten in place.
      const datum::Geodetic r =
          step(t, {lon[i], lat[i], h ? h[i] : 0}, with_height);
      lon_out[i] = r.lon;
      lat_out[i] = r.lat;
      if (with_height) h_out[i] = r.h;
    }
  };
  // Without a block kernel, every point takes the per-point path.
  if (!block) {
    point_by_point(0, n);
    return;
  }
  DatumLanes lanes;
  for (std::size_t start = 0; start < n; start += kBlock) {
    // The comparison is made in size_t, so a large n is cut to kBlock before it is narrowed to
    // int. With n = kBlock + 3, the counts are kBlock and then 3.
    const int count = n - start < kBlock ? int(n - start) : kBlock;
    // Only the last block can be partial, so start to n is all that remains and the loop can end
    // here.
    if (count < kFewestForBlock) {
      point_by_point(start, n);
      break;
    }
    const std::size_t bytes = count * sizeof(double);
    std::memcpy(lanes.lon, lon + start, bytes);
    std::memcpy(lanes.lat, lat + start, bytes);
    if (h) {
      std::memcpy(lanes.h, h + start, bytes);
    } else {
      for (int j = 0; j < count; ++j) lanes.h[j] = 0;
    }
    // The kernel runs over all kBlock lanes whatever the count, so the spare ones need defined
    // inputs; their outputs are never read.
    for (int j = count; j < kBlock; ++j) lanes.lon[j] = lanes.lat[j] = 0;
    for (int j = count; j < kBlock; ++j) lanes.h[j] = 0;
    block(t, with_height, lanes.lon, lanes.lat, lanes.h, lanes.lon_out,
          lanes.lat_out, lanes.h_out, lanes.undecided);
    for (int j = 0; j < count; ++j) {
      if (lanes.undecided[j]) {
        // The inputs come from the lanes, with a null h already turned into 0 there.
        const datum::Geodetic r =
            step(t, {lanes.lon[j], lanes.lat[j], lanes.h[j]}, with_height);
        lanes.lon_out[j] = r.lon;
        lanes.lat_out[j] = r.lat;
        lanes.h_out[j] = r.h;
      }
    }
    // Stored only once the whole block is settled; with outputs that are the inputs, this
    // overwrites only points already read, and later blocks still find their own inputs.
    std::memcpy(lon_out + start, lanes.lon_out, bytes);
    std::memcpy(lat_out + start, lanes.lat_out, bytes);
    // lanes.h_out is filled even without heights, but a null h_out must not be written.
    if (with_height) std::memcpy(h_out + start, lanes.h_out, bytes);
  }
}

}  // namespace

void ToWgs84(const Kernel& kernel, const datum::Helmert& t, std::size_t n,
             const double* lon, const double* lat, const double* h,
             double* lon_out, double* lat_out, double* h_out) {
  Run(kernel.to_wgs84, datum::ToWgs84, t, n, lon, lat, h, lon_out, lat_out,
      h_out);
}

void FromWgs84(const Kernel& kernel, const datum::Helmert& t, std::size_t n,
               const double* lon, const double* lat, const double* h,
               double* lon_out, double* lat_out, double* h_out) {
  Run(kernel.from_wgs84, datum::FromWgs84, t, n, lon, lat, h, lon_out, lat_out,
      h_out);
}

void ToWgs84Many(const datum::Helmert& to_wgs84, std::size_t n,
                 const double* lon, const double* lat, const double* h,
                 double* lon_out, double* lat_out, double* h_out) {
  ToWgs84(Selected(), to_wgs84, n, lon, lat, h, lon_out, lat_out, h_out);
}

void FromWgs84Many(const datum::Helmert& to_wgs84, std::size_t n,
                   const double* lon, const double* lat, const double* h,
                   double* lon_out, double* lat_out, double* h_out) {
  FromWgs84(Selected(), to_wgs84, n, lon, lat, h, lon_out, lat_out, h_out);
}

}  // namespace vorquen::batch
