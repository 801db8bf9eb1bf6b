// The C++ side of the PostgreSQL extension: the zone rules (shared with
// the command-line tool) behind a C interface, and the transformation of
// a geometry's EWKB.
//
// EWKB, as PostGIS writes it (and ISO WKB's Z/M type numbers): a byte
// order (0 big-endian, 1 little-endian), a 32-bit type (base type 1..7;
// flags 0x80000000 Z, 0x40000000 M, 0x20000000 SRID follows), the SRID,
// then the body: a point is its coordinates; a line string a count and
// points; a polygon a count of rings, each a line string body; the
// multi-types and collections a count of whole geometries.  Nothing read
// is trusted: every count is checked against the bytes left before
// anything is read, nesting is limited, and every read is bounds-checked.
#include "vorquen_bridge.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "vorquen.h"
#include "zone_rules.hpp"

namespace {

using vorquen::rules::Refusal;

int RefusalCode(Refusal r) {
  switch (r) {
    case Refusal::kNone:
      return kVorquenAccepted;
    case Refusal::kNotFinite:
      return kVorquenNotFinite;
    case Refusal::kLatitude:
      return kVorquenLatitude;
    case Refusal::kNoEastingZone:
      return kVorquenNoEastingZone;
    case Refusal::kBeyondThePole:
      return kVorquenBeyondPole;
  }
  return kVorquenNotFinite;
}

std::optional<std::int32_t> GivenZone(std::int32_t zone) {
  return zone ? std::optional<std::int32_t>(zone) : std::nullopt;
}

constexpr int kMaxDepth = 32;
constexpr std::uint32_t kZFlag = 0x80000000u, kMFlag = 0x40000000u,
                        kSridFlag = 0x20000000u;

class EwkbTransform {
 public:
  EwkbTransform(const std::uint8_t* in, std::size_t n, bool forward,
                std::int32_t zone, std::uint8_t* out)
      : in_(in), n_(n), forward_(forward), zone_(zone), out_(out) {}

  // False with error_/sqlstate_ set.
  bool Run(std::size_t* out_n) {
    if (!Geometry(0)) return false;
    if (pos_ != n_) return Fail("trailing bytes after the geometry");
    // The SRID, now that the zone is known.
    const std::int32_t n = zone_ - 30;
    const std::int32_t srid =
        !forward_ ? 4284 : (zone_ && n >= 2 && n <= 32 ? 28400 + n : 0);
    PutU32At(srid_at_, static_cast<std::uint32_t>(srid));
    *out_n = out_pos_;
    return true;
  }

  std::string error_;
  int sqlstate_class_ = 1;
  bool refused_ = false;  // a point refused, not malformed input

 private:
  bool Fail(const std::string& what, int sqlstate_class = 1) {
    error_ = what;
    sqlstate_class_ = sqlstate_class;
    return false;
  }

  // A refused point, named in the message (formatted only here: the
  // conversion itself must not pay for it).
  bool Refuse(int refusal, double x, double y) {
    refused_ = true;
    char where[96];
    std::snprintf(where, sizeof where, "point (%.17g %.17g)", x, y);
    switch (refusal) {
      case kVorquenLatitude:
        return Fail(std::string(where) + ": latitude outside -90..90", 2);
      case kVorquenNoEastingZone:
        return Fail(std::string(where) +
                        ": easting has no zone from 1 to 60 in its millions",
                    2);
      case kVorquenBeyondPole:
        return Fail(std::string(where) + ": northing lies beyond the pole", 2);
      default:
        return Fail(std::string(where) + ": NaN or infinite coordinate");
    }
  }

  bool Read(void* to, std::size_t bytes) {
    if (n_ - pos_ < bytes) return Fail("truncated WKB");
    std::memcpy(to, in_ + pos_, bytes);
    pos_ += bytes;
    return true;
  }
  static std::uint32_t Swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) |
           (v << 24);
  }
  bool ReadU32(std::uint32_t* v) {
    if (!Read(v, 4)) return false;
    if (!little_) *v = Swap32(*v);
    return true;
  }
  bool ReadDouble(double* v) {
    std::uint64_t bits;
    if (!Read(&bits, 8)) return false;
    if (!little_) {
      bits = (std::uint64_t{Swap32(static_cast<std::uint32_t>(bits))} << 32) |
             Swap32(static_cast<std::uint32_t>(bits >> 32));
    }
    std::memcpy(v, &bits, 8);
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
  void PutDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    if (!little_) {
      bits = (std::uint64_t{Swap32(static_cast<std::uint32_t>(bits))} << 32) |
             Swap32(static_cast<std::uint32_t>(bits >> 32));
    }
    Put(&bits, 8);
  }

  // A count of items of at least `min_bytes` each: never more than the
  // bytes left can hold.
  bool Count(std::uint32_t* count, std::size_t min_bytes) {
    if (!ReadU32(count)) return false;
    if (*count > (n_ - pos_) / min_bytes)
      return Fail("WKB count exceeds its data");
    PutU32(*count);
    return true;
  }

  bool Point(int dims) {
    double c[4];
    for (int k = 0; k < dims; ++k)
      if (!ReadDouble(&c[k])) return false;
    if (!(std::isnan(c[0]) && std::isnan(c[1]))) {  // NaN NaN: empty point
      double a, b;
      std::int32_t zone = 0;
      const int refusal =
          forward_ ? vorquen_rules_forward(c[0], c[1], zone_, &zone, &b, &a)
                   : vorquen_rules_inverse(c[1], c[0], zone_, &zone, &a, &b);
      if (refusal != kVorquenAccepted) return Refuse(refusal, c[0], c[1]);
      zone_ = zone;  // the first point's zone is the geometry's
      c[0] = a;
      c[1] = b;
    }
    for (int k = 0; k < dims; ++k) PutDouble(c[k]);
    return true;
  }

  bool Points(int dims) {
    std::uint32_t count;
    if (!Count(&count, 8 * static_cast<std::size_t>(dims))) return false;
    for (std::uint32_t i = 0; i < count; ++i)
      if (!Point(dims)) return false;
    return true;
  }

  bool Geometry(int depth) {
    if (depth > kMaxDepth) return Fail("WKB nested too deeply");
    std::uint8_t order;
    if (!Read(&order, 1)) return false;
    if (order > 1) return Fail("WKB byte order is neither 0 nor 1");
    if (depth == 0) {
      little_ = order == 1;
    } else if ((order == 1) != little_) {
      return Fail("WKB mixes byte orders");  // kept simple: one order
    }
    Put(&order, 1);
    std::uint32_t type;
    if (!ReadU32(&type)) return false;
    const std::uint32_t iso = (type & 0x0FFFFFFFu) / 1000;
    const std::uint32_t base = (type & 0x0FFFFFFFu) % 1000;
    const bool z = (type & kZFlag) || iso == 1 || iso == 3;
    const bool m = (type & kMFlag) || iso == 2 || iso == 3;
    if (iso > 3 || base < 1 || base > 7)
      return Fail("unsupported WKB geometry type " + std::to_string(type));
    if (type & kSridFlag) {
      std::uint32_t srid;
      if (!ReadU32(&srid)) return false;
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
        return Point(dims);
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

  const std::uint8_t* in_;
  std::size_t n_, pos_ = 0;
  bool forward_;
  std::int32_t zone_;
  std::uint8_t* out_;
  std::size_t out_pos_ = 0, srid_at_ = 0;
  bool little_ = true;
};

}  // namespace

extern "C" int vorquen_rules_forward(double lon, double lat, std::int32_t zone,
                                     std::int32_t* zone_out, double* x,
                                     double* y) {
  return RefusalCode(
      vorquen::rules::Forward(lon, lat, GivenZone(zone), zone_out, x, y));
}

extern "C" int vorquen_rules_inverse(double x, double y, std::int32_t zone,
                                     std::int32_t* zone_out, double* lon,
                                     double* lat) {
  return RefusalCode(
      vorquen::rules::Inverse(x, y, GivenZone(zone), zone_out, lon, lat));
}

extern "C" std::int32_t vorquen_rules_zone_of_longitude(double lon) {
  return vorquen::rules::ZoneOfAnyLongitude(lon);
}

extern "C" std::int32_t vorquen_rules_zone_of_easting(double y) {
  return vorquen::rules::ZoneOfAnyEasting(y);
}

extern "C" int vorquen_transform_ewkb(const std::uint8_t* in, std::size_t n,
                                      int forward, std::int32_t zone,
                                      std::uint8_t* out, std::size_t* out_n,
                                      int* sqlstate_class, char* error,
                                      std::size_t error_size) {
  EwkbTransform t(in, n, forward != 0, zone, out);
  if (t.Run(out_n)) return 0;
  *sqlstate_class = t.sqlstate_class_;
  std::snprintf(error, error_size, "%s", t.error_.c_str());
  return t.refused_ ? -2 : -1;
}
