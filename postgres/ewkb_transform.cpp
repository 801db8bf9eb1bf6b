// The transformation of a geometry's extended well-known binary (EWKB).
//
// EWKB, as PostGIS writes it (and ISO WKB's Z/M type numbers): a byte
// order (0 big-endian, 1 little-endian), a 32-bit type (base type 1..7;
// flags 0x80000000 Z, 0x40000000 M, 0x20000000 SRID follows), the SRID,
// then the body: a point is its coordinates; a line string a count and
// points; a polygon a count of rings, each a line string body; the
// multi-types and collections a count of whole geometries.  Nothing read
// is trusted: every count is checked against the bytes left before
// anything is read, nesting is limited, and every read is bounds-checked.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "geometry_points.hpp"
#include "numerics/ieee_double.hpp"
#include "vorquen_bridge.h"

namespace {

using vorquen::postgres::GeometryPoints;

constexpr int kMaxDepth = 32;
constexpr std::uint32_t kZFlag = 0x80000000u, kMFlag = 0x40000000u,
                        kSridFlag = 0x20000000u;

class EwkbTransform {
 public:
  EwkbTransform(const std::uint8_t* in, std::size_t n, bool forward,
                std::int32_t zone, VorquenLimits limits, std::uint8_t* out)
      : points_(forward, zone, limits), in_(in), n_(n), out_(out) {}

  // False with the points' error set.
  bool Run(std::size_t* out_n) {
    if (!Geometry(0)) {
      // A vertex refused before the fault is the first error.
      if (!points_.refused()) {
        const std::string fault = points_.error(), state = points_.sqlstate();
        if (!points_.Flush(*this)) return false;
        points_.Fail(fault.c_str(), state.c_str());
      }
      return false;
    }
    if (!points_.Flush(*this)) return false;
    if (pos_ != n_) return points_.Fail("trailing bytes after the geometry");
    // The SRID, now that the zone is known.
    PutU32At(srid_at_, static_cast<std::uint32_t>(points_.OutputSrid()));
    *out_n = out_pos_;
    return true;
  }

  const GeometryPoints& points() const { return points_; }

  // A converted vertex, written over its copy.  Z stays the copy's: the
  // EWKB functions take no datum step, which alone moves heights.
  void Put(std::size_t at, double X, double Y, double /*Z*/) {
    PutDoubleAt(at, X);
    PutDoubleAt(at + 8, Y);
  }

 private:
  bool Read(void* to, std::size_t bytes) {
    if (n_ - pos_ < bytes) return points_.Fail("truncated WKB");
    std::memcpy(to, in_ + pos_, bytes);
    pos_ += bytes;
    return true;
  }
  static std::uint32_t Swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) |
           (v << 24);
  }
  static std::uint64_t Swap64(std::uint64_t v) {
    return (std::uint64_t{Swap32(static_cast<std::uint32_t>(v))} << 32) |
           Swap32(static_cast<std::uint32_t>(v >> 32));
  }
  bool ReadU32(std::uint32_t* v) {
    if (!Read(v, 4)) return false;
    if (!little_) *v = Swap32(*v);
    return true;
  }
  bool ReadDouble(double* v) {
    std::uint64_t bits;
    if (!Read(&bits, 8)) return false;
    if (!little_) bits = Swap64(bits);
    *v = vorquen::numerics::FromBits(bits);
    return true;
  }
  void Put(const void* from, std::size_t bytes) {
    std::memcpy(out_ + out_pos_, from, bytes);
    out_pos_ += bytes;
  }
  void PutU32At(std::size_t at, std::uint32_t v) {
    if (!little_) v = Swap32(v);
    std::memcpy(out_ + at, &v, 4);
  }
  void PutU32(std::uint32_t v) {
    PutU32At(out_pos_, v);
    out_pos_ += 4;
  }
  void PutDoubleAt(std::size_t at, double v) {
    std::uint64_t bits = vorquen::numerics::BitsOf(v);
    if (!little_) bits = Swap64(bits);
    std::memcpy(out_ + at, &bits, 8);
  }

  // A count of items of at least `min_bytes` each: never more than the
  // bytes left can hold.
  bool Count(std::uint32_t* count, std::size_t min_bytes) {
    if (!ReadU32(count)) return false;
    if (*count > (n_ - pos_) / min_bytes)
      return points_.Fail("WKB count exceeds its data");
    PutU32(*count);
    return true;
  }

  // A point is copied as it is and converted later, with the points
  // around it.  A point geometry of NaN coordinates is how EWKB writes POINT
  // EMPTY, and stays as it is; a vertex of NaN is refused with the rest.
  bool Point(int dims, bool whole_geometry = false) {
    double c[4];
    for (int k = 0; k < dims; ++k)
      if (!ReadDouble(&c[k])) return false;
    const std::size_t at = out_pos_;
    for (int k = 0; k < dims; ++k) {
      PutDoubleAt(out_pos_, c[k]);
      out_pos_ += 8;
    }
    if (whole_geometry && std::isnan(c[0]) && std::isnan(c[1])) return true;
    return points_.Add(at, c[0], c[1], 0, *this);
  }

  bool Points(int dims) {
    std::uint32_t count;
    if (!Count(&count, 8 * static_cast<std::size_t>(dims))) return false;
    for (std::uint32_t i = 0; i < count; ++i)
      if (!Point(dims)) return false;
    return true;
  }

  bool Geometry(int depth) {
    if (depth > kMaxDepth) return points_.Fail("WKB nested too deeply");
    std::uint8_t order;
    if (!Read(&order, 1)) return false;
    if (order > 1) return points_.Fail("WKB byte order is neither 0 nor 1");
    if (depth == 0) {
      little_ = order == 1;
    } else if ((order == 1) != little_) {
      return points_.Fail("WKB mixes byte orders");  // kept simple: one order
    }
    Put(&order, 1);
    std::uint32_t type;
    if (!ReadU32(&type)) return false;
    const std::uint32_t iso = (type & 0x0FFFFFFFu) / 1000;
    const std::uint32_t base = (type & 0x0FFFFFFFu) % 1000;
    const bool z = (type & kZFlag) || iso == 1 || iso == 3;
    const bool m = (type & kMFlag) || iso == 2 || iso == 3;
    if (iso > 3 || base < 1 || base > 7) {
      // The type without its flags, named where WKB names it: curves and
      // surfaces are what a caller most likely sent.
      static constexpr const char* kNames[] = {
          "CircularString", "CompoundCurve",     "CurvePolygon",
          "MultiCurve",     "MultiSurface",      "Curve",
          "Surface",        "PolyhedralSurface", "TIN",
          "Triangle"};
      const char* name = base >= 8 && base <= 17 ? kNames[base - 8] : nullptr;
      char what[200];
      std::snprintf(what, sizeof what,
                    "unsupported WKB geometry type %u%s%s%s: the EWKB "
                    "functions take points, lines, polygons, their "
                    "multi-geometries and collections (vorquen_transform "
                    "takes every type)",
                    static_cast<unsigned>(base), name ? " (" : "",
                    name ? name : "", name ? ")" : "");
      return points_.Fail(what);
    }
    if (type & kSridFlag) {
      std::uint32_t srid;
      if (!ReadU32(&srid)) return false;
      if (depth == 0 && !points_.TakeSrid(static_cast<std::int32_t>(srid)))
        return false;
    }
    PutU32(base | (z ? kZFlag : 0) | (m ? kMFlag : 0) |
           (depth == 0 ? kSridFlag : 0));
    if (depth == 0) {
      srid_at_ = out_pos_;
      PutU32(0);  // set at the end
    }
    const int dims = 2 + z + m;
    switch (base) {
      case 1:
        return Point(dims, true);
      case 2:
        return Points(dims);
      case 3: {
        std::uint32_t rings;
        if (!Count(&rings, 4)) return false;
        for (std::uint32_t i = 0; i < rings; ++i)
          if (!Points(dims)) return false;
        return true;
      }
      default: {  // 4..7: multi-geometries and collections
        std::uint32_t parts;
        if (!Count(&parts, 5)) return false;
        for (std::uint32_t i = 0; i < parts; ++i)
          if (!Geometry(depth + 1)) return false;
        return true;
      }
    }
  }

  GeometryPoints points_;
  const std::uint8_t* in_;
  std::size_t n_, pos_ = 0;
  std::uint8_t* out_;
  std::size_t out_pos_ = 0, srid_at_ = 0;
  bool little_ = true;
};

}  // namespace

extern "C" int vorquen_transform_ewkb(const std::uint8_t* in, std::size_t n,
                                      int forward, std::int32_t zone,
                                      VorquenLimits limits, std::uint8_t* out,
                                      std::size_t* out_n, char* sqlstate,
                                      char* error, std::size_t error_size) {
  // Some 30 kB of pending vertices: on the heap, not the stack.
  auto* t =
      new (std::nothrow) EwkbTransform(in, n, forward != 0, zone, limits, out);
  if (!t) {
    vorquen::postgres::Report("53200", "out of memory", sqlstate, error,
                              error_size);
    return -1;
  }
  const bool ok = t->Run(out_n);
  if (!ok) {
    vorquen::postgres::Report(t->points().sqlstate(), t->points().error(),
                              sqlstate, error, error_size);
  }
  const int result = ok ? 0 : t->points().refused() ? -2 : -1;
  delete t;
  return result;
}
