// The functions the JavaScript package calls in the WebAssembly module: the
// zone rules and the datum step over arrays, the words of their refusals,
// and the choice of a datum step from the package's options, all from the
// library's own rules (zone_rules.hpp, datum_rules.hpp, datum_choice.hpp),
// and the table of the package's arguments (argument_rules.hpp).
// This file adds only the conversion of arguments: arrays in the module's
// memory, NaN and zone 0 for a refused point, strings for messages.
#include <emscripten/emscripten.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "batch/kernel_blocks.hpp"
#include "rules/angle_messages.hpp"
#include "rules/angles.hpp"
#include "rules/argument_rules.hpp"
#include "rules/datum_choice.hpp"
#include "rules/datum_step_numbers.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules.hpp"
#include "rules/zone_rules_blocks.hpp"

namespace {

namespace rules = vorquen::rules;
using rules::Refusal;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The option names as the package spells them, in its messages.
constexpr rules::OptionNames kNames{"max_offset",
                                    "easting_without_prefix: true", "zone"};
constexpr std::string_view kOutsideArea = "outside_area: true";
constexpr rules::DatumOptionNames kDatumNames{
    "datum", "operation", "helmert", "convention", "outside_area: true"};

// The last message, handed to JavaScript as a C string (the module runs
// one call at a time).
std::string last_message;

const char* Message(std::string text) {
  last_message = std::move(text);
  return last_message.c_str();
}

// The step of ten numbers at `numbers`, none where numbers is null, or a
// refusal of every point where they stand for no step.
struct Step {
  bool valid = true;
  std::optional<rules::DatumStep> step;
};
Step StepAt(const double* numbers) {
  if (!numbers) return {};
  rules::StepNumbers n;
  for (int k = 0; k < rules::kStepNumbers; ++k) n[k] = numbers[k];
  const std::optional<rules::DatumStep> step = rules::StepOf(n);
  return {step.has_value(), step};
}

// The zone rules' limits from the package's max_offset and
// easting_without_prefix.
rules::Limits LimitsOf(double max_offset, int without_prefix) {
  rules::Limits limits;
  limits.max_offset = max_offset;
  limits.easting_without_prefix = without_prefix != 0;
  return limits;
}

}  // namespace

extern "C" {

// n points (a, b) with heights h (null: none) through the zone rules,
// forward (a, b = lon, lat) or inverse (a, b = x, y), in the zones `zone`
// (null: automatic; zone_per_point 0: one zone for all), the limit
// max_offset, eastings without prefix, and the datum step of ten numbers
// (null: none).  Results to r1, r2, zone_out and h_out (null: none); a
// refused point gives NaN, zone 0 and height NaN.
EMSCRIPTEN_KEEPALIVE void vwConvert(int forward, std::size_t n, const double* a,
                                    const double* b, const double* h,
                                    const std::int32_t* zone,
                                    int zone_per_point, double max_offset,
                                    int without_prefix, const double* numbers,
                                    double* r1, double* r2,
                                    std::int32_t* zone_out, double* h_out) {
  const Step step = StepAt(numbers);
  const rules::Limits limits = LimitsOf(max_offset, without_prefix);
  const std::ptrdiff_t stride = zone_per_point ? 1 : 0;
  Refusal refusal[rules::kBatchChunk];
  for (std::size_t start = 0; start < n; start += rules::kBatchChunk) {
    const std::size_t k =
        n - start < rules::kBatchChunk ? n - start : rules::kBatchChunk;
    const std::int32_t* z = zone ? zone + start * stride : nullptr;
    const double* hs = h ? h + start : nullptr;
    double* ho = h_out ? h_out + start : nullptr;
    if (!step.valid) {
      for (std::size_t i = 0; i < k; ++i) refusal[i] = Refusal::kNotFinite;
    } else if (step.step) {
      (forward ? rules::ForwardFromWgs84Many : rules::InverseToWgs84Many)(
          k, a + start, b + start, *step.step, z, stride, limits, refusal,
          zone_out + start, r1 + start, r2 + start, hs, ho);
    } else {
      (forward ? rules::ForwardMany : rules::InverseMany)(
          k, a + start, b + start, z, stride, limits, refusal, zone_out + start,
          r1 + start, r2 + start);
    }
    for (std::size_t i = 0; i < k; ++i) {
      if (refusal[i] == Refusal::kNone) continue;
      r1[start + i] = r2[start + i] = kNaN;
      zone_out[start + i] = 0;
      if (ho) ho[i] = kNaN;
    }
  }
}

// Why the zone rules (and the datum step of ten numbers, null for none)
// refuse one point at height h, in the words every surface uses; "" if
// they take it.  has_zone 0: automatic.
EMSCRIPTEN_KEEPALIVE const char* vwExplain(int forward, double a, double b,
                                           int has_zone, std::int32_t zone,
                                           double max_offset,
                                           int without_prefix,
                                           const double* numbers, double h) {
  const Step step = StepAt(numbers);
  const rules::Limits limits = LimitsOf(max_offset, without_prefix);
  const std::optional<std::int32_t> z =
      has_zone ? std::optional<std::int32_t>(zone) : std::nullopt;
  if (!step.valid) return Message(rules::kNotADatumStep);
  if (step.step) {
    return Message(
        forward ? rules::ExplainForwardFromWgs84(a, b, *step.step, z, limits,
                                                 kNames, kOutsideArea, h)
                : rules::ExplainInverseToWgs84(a, b, *step.step, z, limits,
                                               kNames, kOutsideArea, h));
  }
  return Message(forward ? rules::ExplainForward(a, b, z, limits, kNames)
                         : rules::ExplainInverse(a, b, z, limits, kNames));
}

// The datum step the options ask for, by the rule every surface shares:
// its ten numbers to numbers_out and *has_step 1, or *has_step 0 where no
// option asks for one; the error's words where the options make no step
// ("" otherwise).  datum and convention null where not given, else their
// UTF-8 bytes, datum_size and convention_size of them (a NUL among them is
// one of the bytes, which names nothing); operation NaN where not given,
// helmert null or seven numbers.
EMSCRIPTEN_KEEPALIVE const char* vwChooseStep(
    const char* datum, std::size_t datum_size, double operation,
    const double* helmert, const char* convention, std::size_t convention_size,
    int outside_area, double* numbers_out, int* has_step) {
  rules::DatumRequest request;
  if (datum) request.datum = std::string_view(datum, datum_size);
  if (convention) {
    request.convention = std::string_view(convention, convention_size);
  }
  if (!std::isnan(operation)) {
    // An integer beyond what a code can be names no operation (0).
    request.operation =
        std::fabs(operation) < 1e15 ? static_cast<long long>(operation) : 0;
  }
  if (helmert) {
    std::array<double, 7> v;
    for (int k = 0; k < 7; ++k) v[k] = helmert[k];
    request.helmert = v;
  }
  request.outside_area = outside_area != 0;
  const rules::DatumChoice choice =
      rules::ChooseDatumStep(request, kDatumNames);
  *has_step = 0;
  if (!choice.error.empty()) return Message(choice.error);
  if (choice.step) {
    const rules::StepNumbers n = rules::NumbersOf(*choice.step);
    for (int k = 0; k < rules::kStepNumbers; ++k) numbers_out[k] = n[k];
    *has_step = 1;
  }
  return Message("");
}

// The datum step alone, to WGS 84 (to_wgs84 1) or from it, by the step of
// ten numbers, for n points with heights h (null: height 0) and results
// to lon_out, lat_out and h_out (null: no height), by the rules' own
// DatumStepMany.  A point the step refuses (outside a named operation's
// area, a height beyond its limit or not finite) or does not take (NaN,
// infinite, beyond a pole) gives NaN.  Longitudes in (-180, 180], as the
// arctangent gives them.
EMSCRIPTEN_KEEPALIVE void vwDatum(int to_wgs84, std::size_t n,
                                  const double* numbers, const double* lon,
                                  const double* lat, const double* h,
                                  double* lon_out, double* lat_out,
                                  double* h_out) {
  const Step step = StepAt(numbers);
  Refusal refusal[rules::kBatchChunk];
  for (std::size_t start = 0; start < n; start += rules::kBatchChunk) {
    const std::size_t k =
        n - start < rules::kBatchChunk ? n - start : rules::kBatchChunk;
    double* ho = h_out ? h_out + start : nullptr;
    if (step.step) {
      rules::DatumStepMany(to_wgs84 != 0, *step.step, k, lon + start,
                           lat + start, h ? h + start : nullptr, refusal,
                           lon_out + start, lat_out + start, ho);
    }
    for (std::size_t i = 0; i < k; ++i) {
      if (step.step && refusal[i] == Refusal::kNone) continue;
      lon_out[start + i] = lat_out[start + i] = kNaN;
      if (ho) ho[i] = kNaN;
    }
  }
}

// Why the datum step alone of ten numbers refuses the point (lon, lat) at
// height h, in the words every surface uses; "" if it takes it.
EMSCRIPTEN_KEEPALIVE const char* vwExplainDatum(int to_wgs84,
                                                const double* numbers,
                                                double lon, double lat,
                                                double h) {
  const Step step = StepAt(numbers);
  if (!step.step) return Message(rules::kNotADatumStep);
  return Message(rules::ExplainDatumStep(to_wgs84 != 0, *step.step, lon, lat, h,
                                         kOutsideArea));
}

// The plain conversions over arrays (vLBToXY, vXYToLB point by point, in
// the zone zone[i * zone_stride]).
EMSCRIPTEN_KEEPALIVE void vwPlain(int forward, std::size_t n,
                                  const std::int32_t* zone, int zone_stride,
                                  const double* a, const double* b, double* r1,
                                  double* r2) {
  const vorquen::batch::Kernel& kernel = vorquen::batch::Selected();
  (forward ? vorquen::batch::Forward : vorquen::batch::Inverse)(
      kernel, n, zone, zone_stride, a, b, r1, r2);
}

// The batch kernel the module runs ("simd128", or "baseline": the
// per-point functions), as vBatchKernel names the native one.
EMSCRIPTEN_KEEPALIVE const char* vwKernel() {
  return vorquen::batch::Selected().name;
}

// The zones the tool gives a longitude and an easting (0 for none).
EMSCRIPTEN_KEEPALIVE std::int32_t vwZoneOfLongitude(double L) {
  return rules::ZoneOfAnyLongitude(L);
}
EMSCRIPTEN_KEEPALIVE std::int32_t vwZoneOfEasting(double y) {
  return rules::ZoneOfAnyEasting(y);
}

// The named operations as JSON: [{"epsg": 5044, "name": "Pulkovo 1942 to
// WGS 84 (20)", "datum": "pulkovo-1942", "accuracy": 3, "area": "Russian
// Federation - onshore", "south": 41.19, "west": 19.58, ...}, ...], from
// the library's one table (EPSG's names hold no quote or backslash).
EMSCRIPTEN_KEEPALIVE const char* vwOperations() {
  std::string json = "[";
  for (std::size_t i = 0; i < vorquen::datum::kOperationCount; ++i) {
    const vorquen::datum::Operation& op = vorquen::datum::kOperations[i];
    const vorquen::datum::AreaOfUse& a = op.area;
    const auto number = [](double v) { return rules::message::Number(v); };
    json += std::string(i ? "," : "") + "{\"epsg\":" + std::to_string(op.epsg) +
            ",\"name\":\"" + op.name + "\",\"datum\":\"" +
            (op.datum == vorquen::datum::SourceDatum::kPulkovo1942
                 ? "pulkovo-1942"
                 : "beijing-1954") +
            "\",\"accuracy\":" + number(op.accuracy) + ",\"area\":\"" + a.name +
            "\",\"south\":" + number(a.south) + ",\"west\":" + number(a.west) +
            ",\"north\":" + number(a.north) + ",\"east\":" + number(a.east) +
            "}";
  }
  return Message(json + "]");
}

// The arguments' table and the words of their refusals, as JSON
// (argument_rules.hpp).
EMSCRIPTEN_KEEPALIVE const char* vwArguments() {
  return Message(rules::arguments::TableJson());
}

// The limits of max_offset: the default and the widest, degrees.
EMSCRIPTEN_KEEPALIVE double vwDefaultMaxOffset() {
  return rules::kDefaultMaxOffset;
}
EMSCRIPTEN_KEEPALIVE double vwWidestMaxOffset() {
  return rules::kWidestMaxOffset;
}

// The rules' reader of angles (rules/angles.hpp) on `size` UTF-8 bytes at
// text: the degrees into *degrees and "", or the refusal's words.  axis 0
// any, 1 longitude, 2 latitude; packed 0 none, 1 triplets, 2 DD.MMSS.
EMSCRIPTEN_KEEPALIVE const char* vwParseAngle(const char* text,
                                              std::size_t size, int axis,
                                              int packed, int decimal_comma,
                                              double* degrees) {
  namespace angles = rules::angles;
  angles::ReadOptions options;
  options.axis = static_cast<angles::Axis>(axis);
  options.packed = static_cast<angles::Packed>(packed);
  options.decimal_comma = decimal_comma;
  angles::Angle angle;
  std::string error =
      angles::Read(std::string_view(text, size), options,
                   {"decimal_comma: true", "triplets: true"}, &angle);
  *degrees = angle.degrees;
  return Message(std::move(error));
}

// The rules' writer: degrees, minutes and seconds with `decimals` decimals
// of seconds; *refused 1 with the refusal's words where the angle is not
// one it writes.
EMSCRIPTEN_KEEPALIVE const char* vwFormatAngle(double degrees, int axis,
                                               int decimals, int* refused) {
  namespace angles = rules::angles;
  *refused = !angles::Formattable(degrees);
  return Message(
      *refused
          ? rules::message::angle::NotFormattable(degrees)
          : angles::Format(degrees, static_cast<angles::Axis>(axis), decimals));
}

EMSCRIPTEN_KEEPALIVE int vwMostSecondsDecimals() {
  return rules::angles::kMostSecondsDecimals;
}

}  // extern "C"
