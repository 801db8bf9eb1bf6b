// libFuzzer target over the SQL functions of postgres/vorquen_pg.c, called
// without a server (postgres_harness.c): every function with any number
// of its optional arguments, any zones, limits, SRIDs, EPSG operations and
// points, and geometries either well-formed points of any SRID (with or
// without Z) or any bytes.  Properties, whatever the arguments:
//   - no crash, no sanitizer report; two calls on one call site (as for
//     two rows, the second finding what the first kept) give the same;
//   - an error has a message and a SQLSTATE: 22023 for an argument out of
//     range (zone, max_offset, SRIDs, the operation), the rules' own for a
//     point they refuse;
//   - a result is the shared rules' (src/rules/zone_rules.hpp,
//     src/rules/datum_rules.hpp, src/rules/datum_choice.hpp) for the arguments
//     as the PostgreSQL guide gives them, bit for bit: the conversions and
//     zones point by point; vorquen_transform of a point through the datum step
//     (WGS 84 to or from the zone of a target SRID, by the operation given
//     or the datum's default, outside its area only where asked, heights
//     in Z moved) and between zones of one datum; the functions over EWKB
//     and stored geometries as the bridge gives them for the same zone and
//     limits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_checks.hpp"
#include "geometry_points.hpp"
#include "numerics/ieee_double.hpp"
#include "postgres_harness.h"
#include "rules/datum_choice.hpp"
#include "rules/zone_rules.hpp"
#include "vorquen.h"
#include "vorquen_bridge.h"

namespace {

namespace rules = vorquen::rules;
namespace pg = vorquen::postgres;

using vorquen::fuzz::Check;

std::string Text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

bool SameBits(double a, double b) {
  return vorquen::numerics::BitsOf(a) == vorquen::numerics::BitsOf(b);
}

// The input read as the arguments' values: numbers often from a table of
// those that matter (zone edges, poles, the SRIDs and operations of both
// datums), else raw bits.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint64_t Bits(int bytes) {
    std::uint64_t v = 0;
    for (int k = 0; k < bytes; ++k) v = v << 8 | Byte();
    return v;
  }
  double Double() {
    static constexpr double kValues[] = {
        0,          -0.0,       117,    40,     -177,       180,
        -180,       90,         -90,    89.99,  4.5,        9,
        9.0000001,  1e300,      -1e300, 5e-324, 4418676.15, 20448687.997,
        7413326.62, 6182342.21, 60e6,   0.5,    37.6,       55.75,
        109,        38,         150,    -1e7,   1e7};
    const std::uint8_t how = Byte();
    if (how < 96) {
      return kValues[how % (sizeof kValues / sizeof *kValues)] +
             static_cast<std::int8_t>(Byte()) * (how < 48 ? 1 : 1e-3);
    }
    if (how < 104) return how & 1 ? NAN : (how & 2 ? -INFINITY : INFINITY);
    return vorquen::numerics::FromBits(Bits(8));
  }
  std::int32_t Zone() {
    const std::uint8_t how = Byte();
    if (how < 200) return how % 64 - 1;  // -1..62
    return static_cast<std::int32_t>(Bits(4));
  }
  std::int32_t Srid() {
    static constexpr std::int32_t kSrids[] = {4326,  4284,  4214,  0,
                                              28401, 28433, 21412, 21424};
    const std::uint8_t how = Byte();
    if (how < 32) return kSrids[how % 8];
    if (how < 128) return 28400 + how % 34;  // 28400..28433
    if (how < 200) return 21410 + how % 16;  // 21410..21425
    return static_cast<std::int32_t>(Bits(3) & 0xfffff) - (how & 1) * 0x100000;
  }
  std::int32_t Operation() {
    const std::uint8_t how = Byte();
    if (how < 200)
      return vorquen::datum::kOperations[how % vorquen::datum::kOperationCount]
          .epsg;
    return static_cast<std::int32_t>(Bits(4));
  }
  std::vector<std::uint8_t> Rest() {
    std::vector<std::uint8_t> r(data_ + at_, data_ + size_);
    at_ = size_;
    return r;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_, at_ = 0;
};

PgFuzzArgument Int4(std::int32_t v) { return {kPgInt4, v, 0, 0, nullptr, 0}; }
PgFuzzArgument Float8(double v) { return {kPgFloat8, 0, v, 0, nullptr, 0}; }
PgFuzzArgument Bool(bool v) { return {kPgBool, 0, 0, v, nullptr, 0}; }
PgFuzzArgument Bytes(const std::vector<std::uint8_t>& v) {
  return {kPgBytes, 0, 0, 0, v.data(), v.size()};
}

bool SameResult(const PgFuzzResult& a, const PgFuzzResult& b) {
  if (a.error != b.error) return false;
  if (a.error)
    return std::strcmp(a.sqlstate, b.sqlstate) == 0 &&
           std::strcmp(a.message, b.message) == 0;
  for (int k = 0; k < a.fields; ++k) {
    if (a.field_int4[k] != b.field_int4[k] ||
        !SameBits(a.field_float8[k], b.field_float8[k]))
      return false;
  }
  return a.fields == b.fields && a.int4 == b.int4 && a.size == b.size &&
         (a.size == 0 || std::memcmp(a.bytes, b.bytes, a.size) == 0);
}

// Calls the function; checks what holds for every call, and returns the
// first call's result.
PgFuzzResult Call(PgFuzzFunction f, const std::vector<PgFuzzArgument>& args) {
  PgFuzzResult first, second;
  pg_fuzz_call(f, static_cast<int>(args.size()), args.data(), &first, &second);
  Check(SameResult(first, second),
        "the second call on a call site gave another result");
  if (first.error) {
    Check(first.message[0] != '\0', "an error without a message");
    Check(std::strlen(first.sqlstate) == 5, "an error without a SQLSTATE");
  }
  return first;
}

void ExpectError(const PgFuzzResult& r, const char* sqlstate,
                 const std::string& what) {
  Check(r.error, what + ": no error");
  Check(std::strcmp(r.sqlstate, sqlstate) == 0,
        what + ": SQLSTATE " + r.sqlstate + ", not " + sqlstate + " (" +
            r.message + ")");
}

// The optional zone and limits that follow the first arguments (a zone
// 1..60, max_offset in range): false for an argument out of range.
struct Optional {
  std::optional<std::int32_t> zone;
  rules::Limits limits;
  bool valid = true;
};
Optional ReadOptional(Reader& in, int n, std::vector<PgFuzzArgument>* args) {
  Optional o;
  if (n > 0) {
    const std::int32_t z = in.Zone();
    args->push_back(Int4(z));
    o.zone = z;
    o.valid &= z >= 1 && z <= 60;
  }
  if (n > 1) {
    o.limits.max_offset = in.Double();
    args->push_back(Float8(o.limits.max_offset));
    o.valid &= rules::ValidMaxOffset(o.limits.max_offset);
  }
  if (n > 2) {
    o.limits.easting_without_prefix = in.Byte() & 1;
    args->push_back(Bool(o.limits.easting_without_prefix));
  }
  return o;
}

VorquenLimits BridgeLimits(const rules::Limits& l) {
  VorquenLimits v = vorquen_default_limits();
  v.max_offset = l.max_offset;
  v.easting_without_prefix = l.easting_without_prefix;
  return v;
}

// vorquen_lb_to_xy and vorquen_xy_to_lb: the library's two functions.
void LibraryPair(Reader& in, bool forward) {
  const std::int32_t zone = in.Zone();
  const double a = in.Double(), b = in.Double();
  const PgFuzzResult r =
      Call(forward ? kPgLbToXy : kPgXyToLb, {Int4(zone), Float8(a), Float8(b)});
  double r1, r2;
  (forward ? vLBToXY : vXYToLB)(zone, a, b, &r1, &r2);
  Check(!r.error && r.fields == 2 && SameBits(r.field_float8[0], r1) &&
            SameBits(r.field_float8[1], r2),
        "the library's pair differs");
}

// vorquen_forward and vorquen_inverse: (zone, a, b) by the zone rules.
void ByRules(Reader& in, bool forward) {
  const double a = in.Double(), b = in.Double();
  std::vector<PgFuzzArgument> args = {Float8(a), Float8(b)};
  const Optional o = ReadOptional(in, in.Byte() % 4, &args);
  const PgFuzzResult r = Call(forward ? kPgForward : kPgInverse, args);
  if (!o.valid) return ExpectError(r, "22023", "an argument out of range");
  std::int32_t zone;
  double r1, r2;
  const rules::Refusal refusal = (forward ? rules::Forward : rules::Inverse)(
      a, b, o.zone, o.limits, &zone, &r1, &r2);
  if (refusal != rules::Refusal::kNone)
    return ExpectError(r, rules::SqlState(refusal), "a refused point");
  Check(!r.error && r.fields == 3 && r.field_int4[0] == zone &&
            SameBits(r.field_float8[1], r1) && SameBits(r.field_float8[2], r2),
        "a point converted otherwise than by the rules");
}

// vorquen_zone_of_longitude and vorquen_zone_of_easting.
void ZoneOf(Reader& in, bool longitude) {
  const double v = in.Double();
  const PgFuzzResult r =
      Call(longitude ? kPgZoneOfLongitude : kPgZoneOfEasting, {Float8(v)});
  const std::optional<std::int32_t> zone =
      longitude ? (std::isfinite(v)
                       ? std::optional<std::int32_t>(
                             rules::ZoneOfLongitude(rules::WrapLongitude(v)))
                       : std::nullopt)
                : rules::ZoneOfEasting(v);
  if (!zone)
    return ExpectError(r, longitude || !std::isfinite(v) ? "22023" : "22003",
                       "no zone");
  Check(!r.error && r.int4 == *zone, "another zone");
}

// The functions over EWKB and stored geometries with a given zone: as the
// bridge transforms the same bytes with the same zone and limits.
void GeometryByRules(Reader& in, bool forward, bool ewkb) {
  std::vector<PgFuzzArgument> args = {Bytes({})};
  const Optional o = ReadOptional(in, in.Byte() % 4, &args);
  const std::vector<std::uint8_t> bytes = in.Rest();
  args[0] = Bytes(bytes);
  const PgFuzzResult r =
      Call(ewkb ? (forward ? kPgForwardEwkb : kPgInverseEwkb)
                : (forward ? kPgForwardGeometry : kPgInverseGeometry),
           args);
  if (!o.valid) return ExpectError(r, "22023", "an argument out of range");
  const std::int32_t zone = o.zone.value_or(0);
  std::vector<std::uint8_t> out;
  std::string sqlstate, message;
  if (ewkb) {
    out.resize(bytes.size() + 4);
    std::size_t n = 0;
    char state[6], error[640];
    if (vorquen_transform_ewkb(bytes.data(), bytes.size(), forward, zone,
                               BridgeLimits(o.limits), out.data(), &n, state,
                               error, sizeof error) != 0) {
      sqlstate = state;
      message = error;
    }
    out.resize(n);
  } else {
    std::vector<char> memory(vorquen_geometry_job_size());
    std::vector<std::vector<char>> blocks;
    out.resize(vorquen_geometry_capacity(bytes.size()));
    VorquenGeometryJob* job = vorquen_geometry_begin(
        memory.data(), bytes.data(), bytes.size(), forward, zone,
        BridgeLimits(o.limits), out.data(),
        [](void* arg, std::size_t size) -> void* {
          auto* b = static_cast<std::vector<std::vector<char>>*>(arg);
          b->emplace_back(size);
          return b->back().data();
        },
        &blocks);
    int state;
    while ((state = vorquen_geometry_step(job, 8192)) == 1) {
    }
    if (state == 0) {
      out.resize(vorquen_geometry_size(job));
    } else {
      const char* s;
      message = vorquen_geometry_error(job, &s);
      sqlstate = s;
    }
  }
  if (!sqlstate.empty()) {
    ExpectError(r, sqlstate.c_str(), "a geometry the bridge refuses");
    Check(message == r.message, "another message than the bridge's");
    return;
  }
  Check(!r.error && r.size == out.size() &&
            (out.empty() || std::memcmp(r.bytes, out.data(), out.size()) == 0),
        "another geometry than the bridge's");
}

// A point in the stored form: SRID, version 2 flags (Z where asked), type
// 1, one vertex.
std::vector<std::uint8_t> StoredPoint(std::int32_t srid, bool z, double X,
                                      double Y, double Z) {
  const auto s = static_cast<std::uint32_t>(srid) & 0x1fffff;
  std::vector<std::uint8_t> p = {static_cast<std::uint8_t>(s >> 16),
                                 static_cast<std::uint8_t>(s >> 8),
                                 static_cast<std::uint8_t>(s),
                                 static_cast<std::uint8_t>(0x40 | (z ? 1 : 0))};
  const std::uint32_t type_count[2] = {1, 1};
  const double vertex[3] = {X, Y, Z};
  const auto* t = reinterpret_cast<const std::uint8_t*>(type_count);
  const auto* v = reinterpret_cast<const std::uint8_t*>(vertex);
  p.insert(p.end(), t, t + sizeof type_count);
  p.insert(p.end(), v, v + (z ? 3 : 2) * sizeof(double));
  return p;
}

struct Vertex {
  double X, Y, Z;
};
// What vorquen_transform gives for a point, as the guide has it: an error's
// SQLSTATE, or the point's SRID and vertex.
struct Expected {
  const char* sqlstate = nullptr;  // an error
  bool unchanged = false;          // the geometry comes back as it was
  std::int32_t srid = 0;
  Vertex v{};
  bool moves_height = false;  // the datum step's, not the vertex's own Z
};

Expected Refused(rules::Refusal r) {
  Expected e;
  e.sqlstate = rules::SqlState(r);
  return e;
}
Expected ArgumentError() {
  Expected e;
  e.sqlstate = "22023";
  return e;
}

// The easting the rules give in zone `zone` (61 and 62: EPSG's zones past
// 180 degrees, zones 1 and 2 with 60 000 000 m more).
double Around(std::int32_t zone) {
  return zone > pg::kZonesAround ? pg::kEastingAround : 0;
}

// WGS 84 to or from the zone of a projected SRID, by the datum step.
Expected ThroughDatumStep(std::int32_t source, int n, std::int32_t target,
                          std::int32_t operation, bool outside_area, bool z,
                          Vertex v) {
  const bool forward = source == pg::kWgs84Srid;
  if (n == 1) return ArgumentError();
  std::int32_t zone = 0;
  const pg::ZoneSystems* datum =
      pg::SystemsOfSrid(forward ? target : source, &zone);
  if (!datum || zone == 0) return ArgumentError();
  rules::DatumRequest request;
  request.datum = datum->name;
  if (n > 2) request.operation = operation;
  request.outside_area = n > 3 && outside_area;
  const rules::DatumChoice choice = rules::ChooseDatumStep(
      request, {"datum", "operation", "", "", "outside_area"});
  if (!choice.error.empty()) return ArgumentError();
  const rules::Limits limits;
  std::int32_t zone_out;
  double r1, r2, h = v.Z;
  Expected e;
  const rules::Refusal refusal =
      forward ? rules::ForwardFromWgs84(v.X, v.Y, *choice.step,
                                        pg::RulesZone(zone), limits, &zone_out,
                                        &r1, &r2, z ? v.Z : 0, z ? &h : nullptr)
              : rules::InverseToWgs84(v.Y, v.X - Around(zone), *choice.step,
                                      pg::RulesZone(zone), limits, &zone_out,
                                      &r1, &r2, z ? v.Z : 0, z ? &h : nullptr);
  if (refusal != rules::Refusal::kNone) return Refused(refusal);
  e.srid = forward ? target : pg::kWgs84Srid;
  e.moves_height = z;
  e.v = forward ? Vertex{r2 + Around(zone), r1, h} : Vertex{r1, r2, h};
  return e;
}

// Between the systems of one datum: back to longitude and latitude, then
// into the target's zone (or the point's own, without a target).
Expected WithinDatum(std::int32_t source, int n, std::int32_t target,
                     Vertex v) {
  if (n > 2) return ArgumentError();
  std::int32_t source_zone, target_zone = 0;
  const pg::ZoneSystems* datum = pg::SystemsOfSrid(source, &source_zone);
  if (!datum) return ArgumentError();
  if (n > 1 && pg::SystemsOfSrid(target, &target_zone) != datum)
    return ArgumentError();
  Expected e;
  if (n > 1 && source_zone == target_zone) {
    e.unchanged = true;
    return e;
  }
  const rules::Limits limits;
  std::int32_t zone;
  double L = v.X, B = v.Y, x, y;
  if (source_zone != 0) {
    const rules::Refusal r =
        rules::Inverse(v.Y, v.X - Around(source_zone),
                       pg::RulesZone(source_zone), limits, &zone, &L, &B);
    if (r != rules::Refusal::kNone) return Refused(r);
  }
  if (n == 1 ? source_zone != 0 : target_zone == 0) {
    e.srid = datum->geographic;
    e.v = {L, B, v.Z};
    return e;
  }
  const std::optional<std::int32_t> given =
      n > 1 ? std::optional<std::int32_t>(pg::RulesZone(target_zone))
            : std::nullopt;
  const rules::Refusal r = rules::Forward(L, B, given, limits, &zone, &x, &y);
  if (r != rules::Refusal::kNone) return Refused(r);
  // Without a target, the zones past 180 degrees that the datum numbers.
  if (n == 1 && zone <= datum->past_180) zone += pg::kZonesAround;
  if (n > 1) zone = target_zone;
  e.srid = pg::ProjectedSrid(datum, zone);
  e.v = {y + Around(zone), x, v.Z};
  return e;
}

void Transform(Reader& in) {
  const int n = 1 + in.Byte() % 4;
  const bool point = in.Byte() & 1, z = in.Byte() & 1;
  const std::int32_t source = in.Srid(), target = in.Srid(),
                     operation = in.Operation();
  const bool outside_area = in.Byte() & 1;
  const Vertex v{in.Double(), in.Double(), z ? in.Double() : 0};
  const std::vector<std::uint8_t> geometry =
      point ? StoredPoint(source, z, v.X, v.Y, v.Z) : in.Rest();
  std::vector<PgFuzzArgument> args = {Bytes(geometry)};
  if (n > 1) args.push_back(Int4(target));
  if (n > 2) args.push_back(Int4(operation));
  if (n > 3) args.push_back(Bool(outside_area));
  const PgFuzzResult r = Call(kPgTransform, args);
  if (!point) return;

  // The SRID as the stored form holds it: 21 bits.
  const std::int32_t srid =
      vorquen_geometry_srid(geometry.data(), geometry.size());
  const Expected e =
      srid == pg::kWgs84Srid || (n > 1 && target == pg::kWgs84Srid)
          ? ThroughDatumStep(srid, n, target, operation, outside_area, z, v)
          : WithinDatum(srid, n, target, v);
  if (e.sqlstate) return ExpectError(r, e.sqlstate, "vorquen_transform");
  Check(!r.error, std::string("vorquen_transform refused: ") + r.message);
  if (e.unchanged) {
    Check(r.size == geometry.size() &&
              std::memcmp(r.bytes, geometry.data(), r.size) == 0,
          "a geometry already in the target's system changed");
    return;
  }
  // A point's result: the same layout, version 2, no box.
  Check(r.size == geometry.size(), "a point came back in another size");
  Vertex got{};
  std::memcpy(&got.X, r.bytes + 12, sizeof got.X);
  std::memcpy(&got.Y, r.bytes + 20, sizeof got.Y);
  if (z) std::memcpy(&got.Z, r.bytes + 28, sizeof got.Z);
  Check(vorquen_geometry_srid(r.bytes, r.size) == e.srid,
        "vorquen_transform gave SRID " +
            std::to_string(vorquen_geometry_srid(r.bytes, r.size)) + ", not " +
            std::to_string(e.srid));
  Check(SameBits(got.X, e.v.X) && SameBits(got.Y, e.v.Y) &&
            (!z || SameBits(got.Z, e.v.Z)),
        "vorquen_transform converted a point otherwise than the rules");
  Check(std::isfinite(got.X) && std::isfinite(got.Y) &&
            (!e.moves_height || std::isfinite(got.Z)),
        "vorquen_transform gave a number that is not finite (height " +
            Text(v.Z) + ")");
}

void TestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data + 1, size - 1);
  switch (data[0] % 11) {
    case 0:
    case 1:
      LibraryPair(in, data[0] % 11 == 0);
      break;
    case 2:
    case 3:
      ByRules(in, data[0] % 11 == 2);
      break;
    case 4:
    case 5:
      ZoneOf(in, data[0] % 11 == 4);
      break;
    case 6:
    case 7:
      GeometryByRules(in, data[0] % 11 == 6, true);
      break;
    case 8:
    case 9:
      GeometryByRules(in, data[0] % 11 == 8, false);
      break;
    default:
      Transform(in);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 1) return 0;
  TestOneInput(data, size);
  pg_fuzz_release();
  return 0;
}
