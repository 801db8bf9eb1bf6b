// The transformation of a geometry in the form PostGIS stores it (its
// "serialized" form, which PostGIS keeps stable across its 3.x releases),
// read and written directly: no text or well-known binary in between.
//
// The stored form, after PostgreSQL's 4-byte length, in the machine's
// byte order:
//   3 bytes  SRID, 21 bits two's complement (0: unknown)
//   1 byte   flags: 0x01 Z, 0x02 M, 0x04 box stored, 0x08 geodetic
//            (geography), 0x40 set in version 2 (PostGIS 3), 0x80 reserved
//            for later versions.  Version 2: 0x10 extended flags follow,
//            0x20 reserved.  Version 1 (older data): 0x10 read-only, 0x20
//            solid.
//   8 bytes  extended flags, version 2 with 0x10: 0x1 solid, 0x2 validity
//            checked, 0x4 valid; 0x8 (a hash) and beyond change the layout
//   floats   the box, with 0x04: xmin xmax ymin ymax [zmin zmax] [mmin
//            mmax], each rounded outwards to a float
//   data     the geometry: a 32-bit type and a 32-bit count, then
//            - point (1), line string (2), circular string (8), triangle
//              (14): count vertices (a point 0 or 1);
//            - polygon (3): count rings, the vertex count of each ring, 4
//              bytes of padding when count is odd, then the rings' vertices;
//            - the others (4..7, 9..13, 15: multi-geometries, collections,
//              compound curves, curve polygons, polyhedral surfaces, TINs):
//              count whole geometries;
//            each vertex 2, 3 or 4 doubles (X Y [Z] [M]), 8-byte aligned.
//
// The output is the input with its vertices converted, its SRID set and
// its box recomputed (stored where PostGIS stores one: not for a point, a
// line of at most two vertices, a multipoint of one point, a multiline of
// one such line, nor an empty geometry; and not for a geometry with
// circular arcs, whose box PostGIS computes from the arcs when it needs
// one), always in version 2.  Nothing read is trusted: every count is
// checked against the bytes left before anything is read.  The walk needs
// no recursion (any depth of nesting) and runs a given number of vertices
// at a time, so that the caller can let a cancel through between steps.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "geometry_points.hpp"
#include "vorquen_bridge.h"

namespace {

using vorquen::postgres::GeometryPoints;

constexpr std::uint8_t kZ = 0x01, kM = 0x02, kBox = 0x04, kGeodetic = 0x08,
                       kExtended = 0x10, kReserved = 0x20, kVersion2 = 0x40,
                       kLaterVersion = 0x80, kV1Solid = 0x20;
constexpr std::uint64_t kXSolid = 0x1, kXValidityChecked = 0x2, kXValid = 0x4;
// The header before the data: SRID, flags, extended flags.
constexpr std::size_t kFlagsEnd = 4, kExtendedSize = 8;

enum Type : std::uint32_t {
  kPoint = 1,
  kLine = 2,
  kPolygon = 3,
  kMultiPoint = 4,
  kMultiLine = 5,
  kCircularString = 8,
  kTriangle = 14,
  kLastType = 15,
};

// The nearest floats below and above a double: the stored box holds the
// geometry whatever the rounding.
float FloatDown(double d) {
  const float f = static_cast<float>(d);
  return static_cast<double>(f) <= d ? f : std::nextafter(f, -HUGE_VALF);
}
float FloatUp(double d) {
  const float f = static_cast<float>(d);
  return static_cast<double>(f) >= d ? f : std::nextafter(f, HUGE_VALF);
}

}  // namespace

struct VorquenGeometryJob {
  VorquenGeometryJob(const std::uint8_t* in, std::size_t n, bool forward,
                     std::int32_t zone, VorquenLimits limits, std::uint8_t* out,
                     VorquenAllocate allocate, void* allocate_arg)
      : points(forward, zone, limits),
        allocate(allocate),
        allocate_arg(allocate_arg),
        out(out) {
    failed = !Header(in, n);
  }

  // Reads the header, copies the data to where it goes in the output.
  bool Header(const std::uint8_t* in, std::size_t n) {
    if (n < kFlagsEnd + 8) return points.Fail("stored geometry is truncated");
    const std::uint8_t flags = in[3];
    if (flags & kLaterVersion)
      return points.Fail("stored geometry of a later PostGIS format version");
    if (flags & kGeodetic)
      return points.Fail("a geography, not a geometry: cast it to geometry");
    const bool v2 = flags & kVersion2;
    if (v2 && (flags & kReserved))
      return points.Fail("stored geometry has a reserved flag set");
    std::size_t pos = kFlagsEnd;
    std::uint64_t xflags = !v2 && (flags & kV1Solid) ? kXSolid : 0;
    if (v2 && (flags & kExtended)) {
      std::memcpy(&xflags, in + pos, kExtendedSize);
      pos += kExtendedSize;
      if (xflags & ~(kXSolid | kXValidityChecked | kXValid))
        return points.Fail("stored geometry has extended flags not known here");
    }
    // Validity may change with the coordinates: only solidity is kept.
    xflags &= kXSolid;
    z = flags & kZ;
    points.TakeHeights(z);
    m = flags & kM;
    dims = 2 + z + m;
    box_bytes = 2 * sizeof(float) * dims;
    if (flags & kBox) pos += box_bytes;
    if (n < pos + 8) return points.Fail("stored geometry is truncated");
    if (!points.TakeSrid(vorquen_geometry_srid(in, n))) return false;

    // The output: SRID (set at the end), flags, extended flags, room for
    // a box, the data.
    out[3] = static_cast<std::uint8_t>((z ? kZ : 0) | (m ? kM : 0) | kVersion2 |
                                       (xflags ? kExtended : 0));
    data_at = kFlagsEnd;
    if (xflags) {
      std::memcpy(out + data_at, &xflags, kExtendedSize);
      data_at += kExtendedSize;
    }
    data_at += box_bytes;
    data = out + data_at;
    data_n = n - pos;
    std::memcpy(data, in + pos, data_n);
    return true;
  }

  std::uint32_t U32(std::size_t at) const {
    std::uint32_t v;
    std::memcpy(&v, data + at, 4);
    return v;
  }

  bool Push(std::uint32_t count) {
    if (depth == capacity) {
      const std::size_t grown = 2 * capacity;
      auto* more = static_cast<std::uint32_t*>(
          allocate(allocate_arg, grown * sizeof(std::uint32_t)));
      if (!more) return points.Fail("out of memory", "53200");
      std::memcpy(more, levels, depth * sizeof(std::uint32_t));
      levels = more;
      capacity = grown;
    }
    levels[depth++] = count;
    return true;
  }

  // A run of `count` vertices at pos, which must fit in the data.
  bool Run(std::uint32_t count) {
    if (count > (data_n - pos) / (8 * dims))
      return points.Fail("stored geometry count exceeds its data");
    run_left = count;
    vertices += count;
    return true;
  }

  // The next geometry's type and count, and what it opens.
  bool Next() {
    if (data_n - pos < 8) return points.Fail("stored geometry is truncated");
    const std::uint32_t type = U32(pos), count = U32(pos + 4);
    pos += 8;
    if (!started) {
      started = true;
      root_type = type;
      root_count = count;
    }
    if (type == 0 || type > kLastType) {
      char what[64];
      std::snprintf(what, sizeof what, "stored geometry of unknown type %u",
                    static_cast<unsigned>(type));
      return points.Fail(what);
    }
    switch (type) {
      case kPoint:
        if (count > 1) return points.Fail("stored point with several vertices");
        return Run(count);
      case kCircularString:
        arcs = true;
        return Run(count);
      case kLine:
      case kTriangle:
        return Run(count);
      case kPolygon: {
        const std::size_t counts = 4 * (std::size_t{count} + count % 2);
        if (counts > data_n - pos)
          return points.Fail("stored geometry count exceeds its data");
        rings_at = pos;
        rings_left = count;
        pos += counts;
        return true;
      }
      default:  // parts, each at least a type and a count
        if (count > (data_n - pos) / 8)
          return points.Fail("stored geometry count exceeds its data");
        return Push(count);
    }
  }

  // Up to `budget` vertices more: 1 while some remain, 0 when done, -1
  // for malformed input, -2 for a refused vertex.
  int Step(std::size_t budget) {
    if (failed) return Failed();
    while (budget > 0) {
      if (run_left > 0) {
        const std::size_t k = run_left < budget ? run_left : budget;
        for (std::size_t i = 0; i < k; ++i, pos += 8 * dims) {
          double X, Y, Z = 0;
          std::memcpy(&X, data + pos, 8);
          std::memcpy(&Y, data + pos + 8, 8);
          if (z) std::memcpy(&Z, data + pos + 16, 8);
          if (!points.Add(pos, X, Y, Z, *this)) return Failed();
        }
        run_left -= k;
        budget -= k;
      } else if (rings_left > 0) {
        --rings_left;
        const std::uint32_t count = U32(rings_at);
        rings_at += 4;
        if (!Run(count)) return Failed();
      } else {
        while (depth > 0 && levels[depth - 1] == 0) --depth;
        if (depth == 0 && started) return Finish();
        if (depth > 0) --levels[depth - 1];
        if (!Next()) return Failed();
        --budget;  // a part without vertices costs a step too
      }
    }
    return 1;
  }

  int Finish() {
    if (!points.Flush(*this)) return Failed();
    if (pos != data_n) {
      points.Fail("trailing bytes after the geometry");
      return Failed();
    }
    const std::int32_t srid = points.OutputSrid();
    out[0] = static_cast<std::uint8_t>((srid >> 16) & 0x1F);
    out[1] = static_cast<std::uint8_t>(srid >> 8);
    out[2] = static_cast<std::uint8_t>(srid);
    // The box where PostGIS keeps one; else the data moves up into its
    // room.
    if (boxed > 0 && !arcs && NeedsBox()) {
      float box[8];
      std::size_t k = 0;
      for (int d = 0; d < dims; ++d) {
        box[k++] = FloatDown(low[d]);
        box[k++] = FloatUp(high[d]);
      }
      std::memcpy(out + data_at - box_bytes, box, box_bytes);
      out[3] |= kBox;
    } else {
      std::memmove(out + data_at - box_bytes, data, data_n);
      data_at -= box_bytes;
    }
    done = true;
    return 0;
  }

  bool NeedsBox() const {
    switch (root_type) {
      case kPoint:
        return false;
      case kLine:
        return vertices > 2;
      case kMultiPoint:
        return root_count != 1;
      case kMultiLine:
        return root_count != 1 || vertices > 2;
      default:
        return true;
    }
  }

  int Failed() {
    failed = true;
    return points.refused() ? -2 : -1;
  }

  // A converted vertex, written over its copy, and taken into the box.
  void Put(std::size_t at, double X, double Y, double Z) {
    std::memcpy(data + at, &X, 8);
    std::memcpy(data + at + 8, &Y, 8);
    if (z) std::memcpy(data + at + 16, &Z, 8);
    double c[4] = {X, Y, 0, 0};
    for (int d = 2; d < dims; ++d) std::memcpy(&c[d], data + at + 8 * d, 8);
    const bool first = boxed == 0;
    ++boxed;
    for (int d = 0; d < dims; ++d) {
      low[d] = first || c[d] < low[d] ? c[d] : low[d];
      high[d] = first || c[d] > high[d] ? c[d] : high[d];
    }
  }

  GeometryPoints points;
  VorquenAllocate allocate;
  void* allocate_arg;
  std::uint8_t* out;
  std::uint8_t* data = nullptr;  // in the output
  std::size_t data_at = 0, data_n = 0, pos = 0;
  bool z = false, m = false;
  int dims = 2;
  std::size_t box_bytes = 0;
  bool failed = false, started = false, done = false, arcs = false;
  std::uint32_t root_type = 0, root_count = 0;
  std::size_t vertices = 0, boxed = 0;
  double low[4] = {0, 0, 0, 0}, high[4] = {0, 0, 0, 0};
  // Where the walk stands: vertices left in the current run, rings left
  // in the current polygon and where their counts are, and the parts left
  // in each open collection.
  std::size_t run_left = 0, rings_left = 0, rings_at = 0;
  std::uint32_t inline_levels[16];
  std::uint32_t* levels = inline_levels;
  std::size_t depth = 0, capacity = 16;
};

// A cancel may abandon a job between two steps: nothing may need a
// destructor.
static_assert(std::is_trivially_destructible_v<VorquenGeometryJob>);

extern "C" std::size_t vorquen_geometry_job_size(void) {
  return sizeof(VorquenGeometryJob);
}

extern "C" std::size_t vorquen_geometry_capacity(std::size_t n) {
  return n + kExtendedSize + 8 * sizeof(float);
}

extern "C" VorquenGeometryJob* vorquen_geometry_begin(
    void* memory, const std::uint8_t* in, std::size_t n, int forward,
    std::int32_t zone, VorquenLimits limits, std::uint8_t* out,
    VorquenAllocate allocate, void* allocate_arg) {
  return new (memory) VorquenGeometryJob(in, n, forward != 0, zone, limits, out,
                                         allocate, allocate_arg);
}

extern "C" int vorquen_geometry_step(VorquenGeometryJob* job,
                                     std::size_t vertices) {
  return job->done ? 0 : job->Step(vertices);
}

extern "C" std::size_t vorquen_geometry_size(const VorquenGeometryJob* job) {
  return job->data_at + job->data_n;
}

extern "C" std::int32_t vorquen_geometry_srid(const std::uint8_t* in,
                                              std::size_t n) {
  if (n < kFlagsEnd) return 0;
  std::int32_t srid = (in[0] & 0x1F) << 16 | in[1] << 8 | in[2];
  return srid & 0x100000 ? srid - 0x200000 : srid;  // 21-bit two's complement
}

extern "C" const char* vorquen_geometry_error(const VorquenGeometryJob* job,
                                              const char** sqlstate) {
  *sqlstate = job->points.sqlstate();
  return job->points.error();
}
