// The C++ side of the PostgreSQL extension: the zone rules (shared with
// the command-line tool) behind a C interface, the datums that SRIDs name,
// and the transformation of a geometry's EWKB.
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

#include "refusal_messages.hpp"
#include "vorquen.h"
#include "zone_rules.hpp"
#include "zone_rules_batch.hpp"

namespace {

namespace rules = vorquen::rules;
using rules::Refusal;

// The SQL functions' spelling of the options, for the refusal messages.
constexpr rules::OptionNames kOptionNames{
    "the max_offset argument", "the easting_without_prefix argument"};

rules::Limits RulesLimits(VorquenLimits limits) {
  rules::Limits l;
  l.max_offset = limits.max_offset;
  l.easting_without_prefix = limits.easting_without_prefix != 0;
  return l;
}

std::optional<std::int32_t> GivenZone(std::int32_t zone) {
  return zone ? std::optional<std::int32_t>(zone) : std::nullopt;
}

void Report(const char* state, const std::string& text, char* sqlstate,
            char* error, std::size_t error_size) {
  std::snprintf(sqlstate, 6, "%s", state);
  std::snprintf(error, error_size, "%s", text.c_str());
}

// The datums of the Krassovsky 1940 ellipsoid that PostGIS names, their
// geographic SRIDs and their EPSG Gauss-Krueger families: SRID family + n
// for the zone offsets n = zone - 30 that EPSG has with this easting
// prefix (checked against projinfo: 28402..28430 "Pulkovo 1942 /
// Gauss-Kruger zone 2..30", 21413..21423 "Beijing 1954 / Gauss-Kruger
// zone 13..23").
struct Datum {
  std::int32_t geographic, family, first_n, last_n;
};
constexpr Datum kDatums[] = {{4284, 28400, 2, 30}, {4214, 21400, 13, 23}};

const Datum* DatumOfGeographic(std::int32_t srid) {
  for (const Datum& d : kDatums)
    if (d.geographic == srid) return &d;
  return nullptr;
}
// The datum and zone of a projected SRID, or nothing.
const Datum* DatumOfProjected(std::int32_t srid, std::int32_t* zone) {
  for (const Datum& d : kDatums) {
    if (srid >= d.family + d.first_n && srid <= d.family + d.last_n) {
      *zone = srid - d.family + 30;
      return &d;
    }
  }
  return nullptr;
}
std::int32_t ProjectedSrid(const Datum* datum, std::int32_t zone) {
  const std::int32_t n = zone - 30;
  return datum && n >= datum->first_n && n <= datum->last_n ? datum->family + n
                                                            : 0;
}

constexpr int kMaxDepth = 32;
constexpr std::uint32_t kZFlag = 0x80000000u, kMFlag = 0x40000000u,
                        kSridFlag = 0x20000000u;

class EwkbTransform {
 public:
  EwkbTransform(const std::uint8_t* in, std::size_t n, bool forward,
                std::int32_t zone, const rules::Limits& limits,
                std::uint8_t* out)
      : in_(in),
        n_(n),
        forward_(forward),
        zone_(zone),
        limits_(limits),
        out_(out) {}

  // False with error_/sqlstate_ set.
  bool Run(std::size_t* out_n) {
    if (!Geometry(0)) {
      // A point refused before the fault is the first error.
      const std::string fault = error_;
      const char* fault_state = sqlstate_;
      if (!refused_ && !Flush()) return false;
      error_ = fault;
      sqlstate_ = fault_state;
      return false;
    }
    if (!Flush()) return false;
    if (pos_ != n_) return Fail("trailing bytes after the geometry");
    // The SRID, now that the zone is known.
    const std::int32_t srid = !datum_    ? 0
                              : forward_ ? ProjectedSrid(datum_, zone_)
                                         : datum_->geographic;
    PutU32At(srid_at_, static_cast<std::uint32_t>(srid));
    *out_n = out_pos_;
    return true;
  }

  std::string error_;
  const char* sqlstate_ = "22023";
  bool refused_ = false;  // a point refused, not malformed input

 private:
  bool Fail(const std::string& what, const char* sqlstate = "22023") {
    error_ = what;
    sqlstate_ = sqlstate;
    return false;
  }

  // The geometry's SRID: the datum it states, and for a projected SRID
  // its zone, which must agree with a given zone.
  bool TakeSrid(std::int32_t srid) {
    if (srid == 0) return true;
    std::int32_t zone = 0;
    datum_ = forward_ ? DatumOfGeographic(srid) : DatumOfProjected(srid, &zone);
    if (!datum_) {
      return Fail("geometry SRID " + std::to_string(srid) +
                  (forward_
                       ? " is not a Krassovsky 1940 datum: give SRID 4284 "
                         "(Pulkovo 1942), 4214 (Beijing 1954) or 0; convert "
                         "other data with ST_Transform(geom, 4284) first "
                         "(nothing here shifts datums)"
                       : " is not a Gauss-Krueger zone of Pulkovo 1942 (28402.."
                         "28430) or Beijing 1954 (21413..21423), nor 0"));
    }
    if (zone != 0 && zone_ != 0 && zone != zone_) {
      return Fail("zone " + std::to_string(zone_) + " contradicts SRID " +
                  std::to_string(srid) + ", which is zone " +
                  std::to_string(zone));
    }
    if (zone != 0) zone_ = zone;
    return true;
  }

  // A refused point, named in the message (formatted only here: the
  // conversion itself must not pay for it).  zone is the zone it was
  // refused in (0 for the first point of an automatic geometry).
  bool Refuse(Refusal refusal, std::int32_t zone, double X, double Y) {
    refused_ = true;
    char where[96];
    std::snprintf(where, sizeof where, "point (%.17g %.17g): ", X, Y);
    const std::string why = forward_
                                ? rules::ExplainForward(X, Y, GivenZone(zone),
                                                        limits_, kOptionNames)
                                : rules::ExplainInverse(Y, X, GivenZone(zone),
                                                        limits_, kOptionNames);
    return Fail(where + why, rules::SqlState(refusal));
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
    PutDoubleAt(out_pos_, v);
    out_pos_ += 8;
  }
  void PutDoubleAt(std::size_t at, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    if (!little_) {
      bits = (std::uint64_t{Swap32(static_cast<std::uint32_t>(bits))} << 32) |
             Swap32(static_cast<std::uint32_t>(bits >> 32));
    }
    std::memcpy(out_ + at, &bits, 8);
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

  // A point is copied as it is and converted later, with the points
  // around it, through the zone rules over arrays (the batch kernel); the
  // first point of a geometry without a zone goes at once, since its zone
  // is every other point's.
  bool Point(int dims) {
    double c[4];
    for (int k = 0; k < dims; ++k)
      if (!ReadDouble(&c[k])) return false;
    const std::size_t at = out_pos_;
    for (int k = 0; k < dims; ++k) PutDouble(c[k]);
    if (std::isnan(c[0]) && std::isnan(c[1])) return true;  // empty point
    pending_[pending_count_++] = {at, c[0], c[1]};
    return pending_count_ == rules::kBatchChunk || zone_ == 0 ? Flush() : true;
  }

  // The pending points by the rules in the geometry's zone (the given one,
  // or the first point's), written over their copies; the first refused
  // point, in the order of the geometry, is the error.  (X, Y) is (lon,
  // lat) forward and (easting, northing) inverse.
  bool Flush() {
    const std::size_t n = pending_count_;
    pending_count_ = 0;
    double a[rules::kBatchChunk], b[rules::kBatchChunk], r1[rules::kBatchChunk],
        r2[rules::kBatchChunk];
    std::int32_t zones[rules::kBatchChunk];
    Refusal refusal[rules::kBatchChunk];
    for (std::size_t i = 0; i < n; ++i) {
      a[i] = forward_ ? pending_[i].X : pending_[i].Y;
      b[i] = forward_ ? pending_[i].Y : pending_[i].X;
    }
    const std::int32_t zone = zone_;
    (forward_ ? rules::ForwardMany : rules::InverseMany)(
        n, a, b, zone ? &zone : nullptr, 0, limits_, refusal, zones, r1, r2);
    for (std::size_t i = 0; i < n; ++i) {
      if (refusal[i] != Refusal::kNone)
        return Refuse(refusal[i], zone_, pending_[i].X, pending_[i].Y);
      if (!zone_) zone_ = zones[i];
      // Forward (northing, easting) is (Y, X); inverse (lon, lat) is (X, Y).
      PutDoubleAt(pending_[i].at, forward_ ? r2[i] : r1[i]);
      PutDoubleAt(pending_[i].at + 8, forward_ ? r1[i] : r2[i]);
    }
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
      if (depth == 0 && !TakeSrid(static_cast<std::int32_t>(srid)))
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
  rules::Limits limits_;
  const Datum* datum_ = nullptr;  // from the SRID; none for SRID 0
  // Points copied but not yet converted: where the copy stands, X and Y.
  struct PendingPoint {
    std::size_t at;
    double X, Y;
  };
  PendingPoint pending_[rules::kBatchChunk];
  std::size_t pending_count_ = 0;
  std::uint8_t* out_;
  std::size_t out_pos_ = 0, srid_at_ = 0;
  bool little_ = true;
};

}  // namespace

extern "C" VorquenLimits vorquen_default_limits(void) {
  const rules::Limits l;
  return {l.max_offset, l.easting_without_prefix};
}

extern "C" int vorquen_valid_max_offset(double max_offset) {
  return rules::ValidMaxOffset(max_offset);
}

extern "C" double vorquen_widest_max_offset(void) {
  return rules::kWidestMaxOffset;
}

namespace {

// One point by the rules (Convert), with Explain's message when refused.
template <
    Refusal (*Convert)(double, double, std::optional<std::int32_t>,
                       const rules::Limits&, std::int32_t*, double*, double*),
    std::string (*Explain)(double, double, std::optional<std::int32_t>,
                           const rules::Limits&, const rules::OptionNames&)>
int ByRules(double a, double b, std::int32_t zone, VorquenLimits limits,
            std::int32_t* zone_out, double* r1, double* r2, char* sqlstate,
            char* error, std::size_t error_size) {
  const rules::Limits l = RulesLimits(limits);
  const Refusal r = Convert(a, b, GivenZone(zone), l, zone_out, r1, r2);
  if (r == Refusal::kNone) return 1;
  Report(rules::SqlState(r), Explain(a, b, GivenZone(zone), l, kOptionNames),
         sqlstate, error, error_size);
  return 0;
}

}  // namespace

extern "C" int vorquen_rules_forward(double lon, double lat, std::int32_t zone,
                                     VorquenLimits limits,
                                     std::int32_t* zone_out, double* x,
                                     double* y, char* sqlstate, char* error,
                                     std::size_t error_size) {
  return ByRules<rules::Forward, rules::ExplainForward>(
      lon, lat, zone, limits, zone_out, x, y, sqlstate, error, error_size);
}

extern "C" int vorquen_rules_inverse(double x, double y, std::int32_t zone,
                                     VorquenLimits limits,
                                     std::int32_t* zone_out, double* lon,
                                     double* lat, char* sqlstate, char* error,
                                     std::size_t error_size) {
  return ByRules<rules::Inverse, rules::ExplainInverse>(
      x, y, zone, limits, zone_out, lon, lat, sqlstate, error, error_size);
}

extern "C" std::int32_t vorquen_rules_zone_of_longitude(double lon) {
  return rules::ZoneOfAnyLongitude(lon);
}

extern "C" std::int32_t vorquen_rules_zone_of_easting(double y) {
  return rules::ZoneOfAnyEasting(y);
}

extern "C" int vorquen_transform_ewkb(const std::uint8_t* in, std::size_t n,
                                      int forward, std::int32_t zone,
                                      VorquenLimits limits, std::uint8_t* out,
                                      std::size_t* out_n, char* sqlstate,
                                      char* error, std::size_t error_size) {
  EwkbTransform t(in, n, forward != 0, zone, RulesLimits(limits), out);
  if (t.Run(out_n)) return 0;
  Report(t.sqlstate_, t.error_, sqlstate, error, error_size);
  return t.refused_ ? -2 : -1;
}
