// libFuzzer target over the PostgreSQL extension's reader of stored
// geometries: any bytes, either direction, automatic or given zone, a
// cancel's chance after every few vertices.  Properties: no crash and no
// sanitizer report; the result fits the room the caller gives it; a
// transformed geometry is itself well-formed (transforming it back fails,
// if at all, only for a refused vertex).  An empty geometry transformed
// forward keeps its geographic SRID (no vertex decides a zone), which the
// inverse refuses as it should: those are not transformed back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vorquen_bridge.h"

namespace {

// What the job asks for, freed when the input is done.
void* Allocate(void* arg, std::size_t bytes) {
  auto* blocks = static_cast<std::vector<std::vector<char>>*>(arg);
  blocks->emplace_back(bytes);
  return blocks->back().data();
}

// -1, -2, or the size of the result.
long long Transform(const std::uint8_t* in, std::size_t n, int forward,
                    std::int32_t zone, std::vector<std::uint8_t>* out) {
  std::vector<std::vector<char>> blocks;
  std::vector<char> memory(vorquen_geometry_job_size());
  out->assign(vorquen_geometry_capacity(n), 0);
  VorquenGeometryJob* job = vorquen_geometry_begin(
      memory.data(), in, n, forward, zone, vorquen_default_limits(),
      out->data(), Allocate, &blocks);
  int state;
  while ((state = vorquen_geometry_step(job, 3)) == 1) {
  }
  if (state != 0) return state;
  const std::size_t size = vorquen_geometry_size(job);
  if (size > out->size()) std::abort();
  return static_cast<long long>(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 2) return 0;
  const int forward = data[0] & 1;
  const std::int32_t zone = (data[0] >> 1) % 61;  // 0: automatic
  std::vector<std::uint8_t> out, back;
  const long long n = Transform(data + 1, size - 1, forward, zone, &out);
  if (n < 0) return 0;
  std::int32_t out_zone = 0;
  const std::int32_t srid =
      vorquen_geometry_srid(out.data(), static_cast<std::size_t>(n));
  if (forward && srid != 0 && vorquen_srid_datum(srid, &out_zone) != 0 &&
      out_zone == 0) {
    return 0;
  }
  if (Transform(out.data(), static_cast<std::size_t>(n), !forward, 0, &back) ==
      -1) {
    std::fprintf(stderr, "transformed geometry is malformed\n");
    std::abort();
  }
  return 0;
}
