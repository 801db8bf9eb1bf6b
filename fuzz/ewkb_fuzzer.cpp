// libFuzzer target over the EWKB reader of the PostgreSQL extension: any
// bytes, either direction, automatic or given zone.  Properties: no crash
// and no sanitizer report; the result never exceeds the input by more than
// the SRID it may add; a transformed geometry is itself well-formed EWKB
// (transforming it back fails, if at all, only for a refused point).  An
// empty geometry transformed forward keeps its geographic SRID (no point
// decides a zone), which the inverse refuses as it should: those are not
// transformed back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vorquen_bridge.h"

namespace {

// The SRID of an EWKB geometry (0 without one): its byte order, its type's
// SRID flag, and the four bytes after the type.
std::int32_t SridOf(const std::uint8_t* ewkb, std::size_t n) {
  if (n < 9) return 0;
  const bool little = ewkb[0] == 1;
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t byte = ewkb[at + (little ? k : 3 - k)];
      v |= byte << (8 * k);
    }
    return v;
  };
  if (!(u32(1) & 0x20000000u)) return 0;
  const std::uint32_t srid = u32(5);
  std::int32_t value;
  std::memcpy(&value, &srid, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 2) return 0;
  const int forward = data[0] & 1;
  const std::int32_t zone = (data[0] >> 1) % 61;  // 0: automatic
  const std::uint8_t* ewkb = data + 1;
  const std::size_t n = size - 1;
  std::vector<std::uint8_t> out(n + 4), back(n + 8);
  std::size_t out_n = 0, back_n = 0;
  const VorquenLimits limits = vorquen_default_limits();
  char sqlstate[6], error[640];
  if (vorquen_transform_ewkb(ewkb, n, forward, zone, limits, out.data(), &out_n,
                             sqlstate, error, sizeof error) != 0) {
    return 0;
  }
  if (out_n > n + 4) std::abort();
  std::int32_t out_zone = 0;
  const std::int32_t srid = SridOf(out.data(), out_n);
  if (forward && srid != 0 && vorquen_srid_datum(srid, &out_zone) != 0 &&
      out_zone == 0) {
    return 0;
  }
  if (vorquen_transform_ewkb(out.data(), out_n, !forward, 0, limits,
                             back.data(), &back_n, sqlstate, error,
                             sizeof error) == -1) {
    std::fprintf(stderr, "transformed EWKB is malformed: %s\n", error);
    std::abort();
  }
  return 0;
}
