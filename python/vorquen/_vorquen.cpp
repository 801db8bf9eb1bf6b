// The numpy ufuncs of the vorquen Python package: the library's two
// conversions, the conversions with the command-line tool's zone rules,
// and the zone rules themselves.  Each is a loop over strided arrays;
// numpy broadcasts, casts, handles out= and where=, and releases the GIL
// around the loops (no loop touches a Python object).
//
// The zone argument of lb_to_xy and xy_to_lb takes every integer type, as
// forward() and inverse() do: int32, int64 and uint64 loops (narrower
// integers are cast safely); a float zone is a TypeError (numpy's casting
// rules), and so is a bool zone, whose loop comes first so that numpy
// never casts True to zone 1.  A zone outside 32 bits is never wrapped:
// the call raises ValueError.  (The checks are in the loops because numpy
// caches type resolution: a check in a type resolver would run only on the
// first call.)
//
// Every loop leaves the floating-point exception flags as it found them:
// NaN in gives NaN out silently, as numpy's own functions do, and the
// conversions' internal comparisons never show as warnings.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "batch/kernel_blocks.hpp"
#include "rules/angle_messages.hpp"
#include "rules/angles.hpp"
#include "rules/argument_rules.hpp"
#include "rules/datum_choice.hpp"
#include "rules/datum_step_numbers.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules.hpp"
#include "rules/zone_rules_blocks.hpp"
#include "vorquen.h"

namespace {

using vorquen::rules::kStepNumbers;
using vorquen::rules::NumbersOf;
using vorquen::rules::Refusal;
using vorquen::rules::StepNumbers;
using vorquen::rules::StepOf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class T>
T Load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
void Store(char* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// An error for the whole call, raised once the loop is done: the loop runs
// without the GIL, so it is taken for the error; numpy checks for a Python
// error after the loop and raises it.  The first error stands.
void RaiseFromLoop(PyObject* type, const std::string& text) {
  const PyGILState_STATE gil = PyGILState_Ensure();
  if (!PyErr_Occurred()) PyErr_SetString(type, text.c_str());
  PyGILState_Release(gil);
}

// "lb_to_xy(): zone must be a 32-bit integer, not a bool": a zone the C
// functions do not take, in the words of the argument table.
std::string ZoneMustBe(const char* ufunc, const std::string& value) {
  namespace arguments = vorquen::rules::arguments;
  return arguments::Fill(arguments::kMustBe,
                         {{"function", ufunc},
                          {"name", "zone"},
                          {"expected", arguments::kLibraryZone},
                          {"value", value}});
}

// Whether a zone of any integer type fits 32 bits; a ValueError naming the
// ufunc and the zone if not, never a wrapped zone.
template <class Zone>
bool ZoneFits(Zone zone, const char* ufunc) {
  const bool fits = std::is_signed_v<Zone>
                        ? zone >= static_cast<Zone>(INT32_MIN) &&
                              zone <= static_cast<Zone>(INT32_MAX)
                        : static_cast<unsigned long long>(zone) <= INT32_MAX;
  if (!fits)
    RaiseFromLoop(PyExc_ValueError, ZoneMustBe(ufunc, std::to_string(zone)));
  return fits;
}

// The floating-point exception flags as a loop found them, restored when
// it ends.
class KeepFloatingPointFlags {
 public:
  KeepFloatingPointFlags() : before_(std::fetestexcept(FE_ALL_EXCEPT)) {}
  ~KeepFloatingPointFlags() { std::feclearexcept(FE_ALL_EXCEPT & ~before_); }
  KeepFloatingPointFlags(const KeepFloatingPointFlags&) = delete;
  KeepFloatingPointFlags& operator=(const KeepFloatingPointFlags&) = delete;

 private:
  int before_;
};

// A bool zone: a TypeError for the call (its loop's data is the ufunc's
// name), and NaN results.
void BoolZoneLoop(char** args, const npy_intp* dimensions,
                  const npy_intp* steps, void* ufunc) {
  if (dimensions[0] > 0) {
    RaiseFromLoop(PyExc_TypeError,
                  ZoneMustBe(static_cast<const char*>(ufunc), "a bool"));
  }
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    Store(args[3] + i * steps[3], kNaN);
    Store(args[4] + i * steps[4], kNaN);
  }
}

// A batch conversion (vorquen::batch::Forward or Inverse).
using BatchConversion = void (*)(const vorquen::batch::Kernel&, std::size_t,
                                 const std::int32_t*, std::ptrdiff_t,
                                 const double*, const double*, double*,
                                 double*);

// (zone, a, b) -> (out1, out2) by the batch conversion, for a zone of type
// Zone: numpy's strided arrays gathered chunk by chunk into contiguous
// buffers for the vector kernel, and the results scattered back.
template <class Zone, BatchConversion Convert>
void ZoneLoop(char** args, const npy_intp* dimensions, const npy_intp* steps,
              void* ufunc) {
  const KeepFloatingPointFlags flags;
  constexpr npy_intp kChunk = 512;
  std::int32_t zones[kChunk];
  double a[kChunk], b[kChunk], r1[kChunk], r2[kChunk];
  bool fits[kChunk];
  const vorquen::batch::Kernel& kernel = vorquen::batch::Selected();
  const npy_intp n = dimensions[0];
  for (npy_intp start = 0; start < n; start += kChunk) {
    const npy_intp count = std::min(kChunk, n - start);
    for (npy_intp i = 0; i < count; ++i) {
      const Zone z = Load<Zone>(args[0] + (start + i) * steps[0]);
      fits[i] = ZoneFits(z, static_cast<const char*>(ufunc));
      zones[i] = fits[i] ? static_cast<std::int32_t>(z) : 0;
      a[i] = Load<double>(args[1] + (start + i) * steps[1]);
      b[i] = Load<double>(args[2] + (start + i) * steps[2]);
    }
    Convert(kernel, static_cast<std::size_t>(count), zones, 1, a, b, r1, r2);
    for (npy_intp i = 0; i < count; ++i) {
      Store(args[3] + (start + i) * steps[3], fits[i] ? r1[i] : kNaN);
      Store(args[4] + (start + i) * steps[4], fits[i] ? r2[i] : kNaN);
    }
  }
}

// (zone, a, b, max_offset) -> (out1, out2, zone) by the zone rules in a
// given zone of type Zone, or, where Zone is void, (a, b, max_offset) ->
// (out1, out2, zone) with the zones the rules choose; eastings without
// their prefix when WithoutPrefix.  With WithDatum, the ten numbers of a
// datum step follow max_offset, and a and b (forward) or the results
// (inverse) are WGS 84; with WithHeight too, an ellipsoidal height h
// follows b and its value on the other ellipsoid follows the zone.  A
// refused point gives NaN (height NaN) and zone 0.  Chunks of the strided
// arrays are gathered into contiguous buffers, each run of equal limits
// and steps converted at once.
template <class Zone, bool Forward, bool WithoutPrefix, bool WithDatum,
          bool WithHeight = false>
void RulesLoop(char** args, const npy_intp* dimensions, const npy_intp* steps,
               void* ufunc) {
  static_assert(WithDatum || !WithHeight, "only the datum step moves heights");
  const KeepFloatingPointFlags flags;
  constexpr bool kGiven = !std::is_void_v<Zone>;
  constexpr int kA = kGiven, kB = kA + 1, kH = kB + 1, kM = kH + WithHeight,
                kO1 = kM + 1 + (WithDatum ? kStepNumbers : 0), kO2 = kO1 + 1,
                kOZ = kO2 + 1, kOH = kOZ + 1;
  constexpr npy_intp kChunk = vorquen::rules::kBatchChunk;
  std::int32_t zones[kChunk], zone_out[kChunk];
  double a[kChunk], b[kChunk], h[kChunk], m[kChunk], r1[kChunk], r2[kChunk],
      h_out[kChunk];
  bool fits[kChunk];
  Refusal refusal[kChunk];
  vorquen::rules::Limits limits;
  limits.easting_without_prefix = WithoutPrefix;
  // The datum step of point i (numbers as they are, bit for bit).
  const auto step_at = [&](npy_intp i) {
    StepNumbers n{};
    for (int k = 0; k < (WithDatum ? kStepNumbers : 0); ++k)
      n[k] = Load<double>(args[kM + 1 + k] + i * steps[kM + 1 + k]);
    return n;
  };
  const auto same = [](const StepNumbers& u, const StepNumbers& v) {
    return std::memcmp(u.data(), v.data(), sizeof u) == 0;
  };
  const npy_intp n = dimensions[0];
  for (npy_intp start = 0; start < n; start += kChunk) {
    const npy_intp count = std::min(kChunk, n - start);
    for (npy_intp i = 0; i < count; ++i) {
      fits[i] = true;
      if constexpr (kGiven) {
        const Zone z = Load<Zone>(args[0] + (start + i) * steps[0]);
        fits[i] = ZoneFits(z, static_cast<const char*>(ufunc));
        zones[i] = fits[i] ? static_cast<std::int32_t>(z) : 0;
      }
      a[i] = Load<double>(args[kA] + (start + i) * steps[kA]);
      b[i] = Load<double>(args[kB] + (start + i) * steps[kB]);
      if constexpr (WithHeight)
        h[i] = Load<double>(args[kH] + (start + i) * steps[kH]);
      m[i] = Load<double>(args[kM] + (start + i) * steps[kM]);
    }
    for (npy_intp run = 0, end; run < count; run = end) {
      const StepNumbers numbers = step_at(start + run);
      for (end = run + 1; end < count && m[end] == m[run] &&
                          same(step_at(start + end), numbers);) {
        ++end;
      }
      limits.max_offset = m[run];
      const std::size_t k = static_cast<std::size_t>(end - run);
      const std::int32_t* z = kGiven ? zones + run : nullptr;
      if constexpr (WithDatum) {
        const std::optional<vorquen::rules::DatumStep> step = StepOf(numbers);
        if (!step) {
          std::fill(fits + run, fits + end, false);
          continue;
        }
        (Forward ? vorquen::rules::ForwardFromWgs84Many
                 : vorquen::rules::InverseToWgs84Many)(
            k, a + run, b + run, *step, z, 1, limits, refusal + run,
            zone_out + run, r1 + run, r2 + run, WithHeight ? h + run : nullptr,
            WithHeight ? h_out + run : nullptr);
      } else {
        (Forward ? vorquen::rules::ForwardMany : vorquen::rules::InverseMany)(
            k, a + run, b + run, z, 1, limits, refusal + run, zone_out + run,
            r1 + run, r2 + run);
      }
    }
    for (npy_intp i = 0; i < count; ++i) {
      const bool accepted = fits[i] && refusal[i] == Refusal::kNone;
      Store(args[kO1] + (start + i) * steps[kO1], accepted ? r1[i] : kNaN);
      Store(args[kO2] + (start + i) * steps[kO2], accepted ? r2[i] : kNaN);
      Store(args[kOZ] + (start + i) * steps[kOZ],
            accepted ? zone_out[i] : std::int32_t{0});
      if constexpr (WithHeight)
        Store(args[kOH] + (start + i) * steps[kOH], accepted ? h_out[i] : kNaN);
    }
  }
}

// double -> int32 zone by the tool's rules, 0 where there is none.
template <std::int32_t (*Zone)(double)>
void ZoneRuleLoop(char** args, const npy_intp* dimensions,
                  const npy_intp* steps, void*) {
  const KeepFloatingPointFlags flags;
  char *in = args[0], *out = args[1];
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    Store(out, Zone(Load<double>(in)));
    in += steps[0], out += steps[1];
  }
}

// Loops, their data and their type signatures must outlive the ufuncs.
using vorquen::batch::Forward;
using vorquen::batch::Inverse;
PyUFuncGenericFunction lb_to_xy_loops[] = {
    BoolZoneLoop, ZoneLoop<npy_int32, Forward>, ZoneLoop<npy_int64, Forward>,
    ZoneLoop<npy_uint64, Forward>};
PyUFuncGenericFunction xy_to_lb_loops[] = {
    BoolZoneLoop, ZoneLoop<npy_int32, Inverse>, ZoneLoop<npy_int64, Inverse>,
    ZoneLoop<npy_uint64, Inverse>};
// The zone rules' loops: given zones of 32 or 64 bits, or the rules'
// zones; without and with the datum step, and with heights.
template <bool Forward, bool WithoutPrefix, bool WithDatum,
          bool WithHeight = false>
PyUFuncGenericFunction given_zone_loops[] = {
    RulesLoop<npy_int32, Forward, WithoutPrefix, WithDatum, WithHeight>,
    RulesLoop<npy_int64, Forward, WithoutPrefix, WithDatum, WithHeight>};
template <bool Forward, bool WithDatum, bool WithHeight = false>
PyUFuncGenericFunction automatic_loops[] = {
    RulesLoop<void, Forward, false, WithDatum, WithHeight>};
PyUFuncGenericFunction zone_of_longitude_loops[] = {
    ZoneRuleLoop<vorquen::rules::ZoneOfAnyLongitude>};
PyUFuncGenericFunction zone_of_easting_loops[] = {
    ZoneRuleLoop<vorquen::rules::ZoneOfAnyEasting>};
// Each loop's data: its ufunc's name, for the errors it raises.
char lb_to_xy_name[] = "lb_to_xy", xy_to_lb_name[] = "xy_to_lb",
     forward_name[] = "forward", inverse_name[] = "inverse";
void* lb_to_xy_data[] = {lb_to_xy_name, lb_to_xy_name, lb_to_xy_name,
                         lb_to_xy_name};
void* xy_to_lb_data[] = {xy_to_lb_name, xy_to_lb_name, xy_to_lb_name,
                         xy_to_lb_name};
void* forward_data[] = {forward_name, forward_name};
void* inverse_data[] = {inverse_name, inverse_name};
char zone_types[] = {NPY_BOOL,   NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE,
                     NPY_DOUBLE, NPY_INT32,  NPY_DOUBLE, NPY_DOUBLE,
                     NPY_DOUBLE, NPY_DOUBLE, NPY_INT64,  NPY_DOUBLE,
                     NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_UINT64,
                     NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE};
// The zone rules' type signatures, loop after loop: the zone (if given),
// the two coordinates, the height (if any), max_offset and the datum
// step's numbers (if any) as doubles, then the two results, the zone and
// the height (if any).
template <bool WithDatum, bool WithHeight, char... Zone>
constexpr auto RulesTypes() {
  constexpr int kLoops = sizeof...(Zone) ? int(sizeof...(Zone)) : 1;
  constexpr int kIn = (sizeof...(Zone) ? 1 : 0) + 3 + WithHeight +
                      (WithDatum ? kStepNumbers : 0);
  constexpr int kOut = 3 + WithHeight;
  constexpr char kZones[] = {Zone..., NPY_NOTYPE};
  std::array<char, kLoops*(kIn + kOut)> types{};
  for (int loop = 0, i = 0; loop < kLoops; ++loop) {
    for (int k = 0; k < kIn; ++k) {
      types[i++] = k == 0 && sizeof...(Zone) ? kZones[loop] : char(NPY_DOUBLE);
    }
    types[i++] = NPY_DOUBLE;
    types[i++] = NPY_DOUBLE;
    types[i++] = NPY_INT32;
    if (WithHeight) types[i++] = NPY_DOUBLE;
  }
  return types;
}
auto rules_zone_types = RulesTypes<false, false, NPY_INT32, NPY_INT64>();
auto automatic_types = RulesTypes<false, false>();
auto datum_zone_types = RulesTypes<true, false, NPY_INT32, NPY_INT64>();
auto datum_automatic_types = RulesTypes<true, false>();
auto height_zone_types = RulesTypes<true, true, NPY_INT32, NPY_INT64>();
auto height_automatic_types = RulesTypes<true, true>();
char rule_types[] = {NPY_DOUBLE, NPY_INT32};

struct UfuncDefinition {
  const char* name;
  PyUFuncGenericFunction* loops;
  void** data;
  char* types;
  int ntypes, nin, nout;
  const char* doc;
};

const UfuncDefinition kUfuncs[] = {
    {"lb_to_xy", lb_to_xy_loops, lb_to_xy_data, zone_types, 4, 3, 2,
     "lb_to_xy(zone, lon, lat, /, out=(None, None), *, where=True, ...)\n\n"
     "Longitude and latitude (decimal degrees) to northing x and zone-\n"
     "prefixed easting y (metres) in the given zone, as vLBToXY: every\n"
     "result the same bits as the C library.  zone counts like UTM\n"
     "(zone 50: central meridian 117 E, y = 20 500 000 on it); integers\n"
     "of any type (a float or bool zone is a TypeError); a zone outside\n"
     "32 bits is a ValueError, never a wrapped zone.\n"
     "Nothing else is checked: use forward() for the zone rules.\n"
     "Returns (x, y)."},
    {"xy_to_lb", xy_to_lb_loops, xy_to_lb_data, zone_types, 4, 3, 2,
     "xy_to_lb(zone, x, y, /, out=(None, None), *, where=True, ...)\n\n"
     "Northing x and zone-prefixed easting y (metres) to longitude and\n"
     "latitude (decimal degrees) in the given zone, as vXYToLB.  Nothing\n"
     "is checked: use inverse() for the zone rules.  Returns (lon, lat)."},
    {"_forward_in_zone", given_zone_loops<true, false, false>, forward_data,
     rules_zone_types.data(), 2, 4, 3,
     "forward() with a given zone: (x, y, zone), NaN and 0 if refused."},
    {"_inverse_in_zone", given_zone_loops<false, false, false>, inverse_data,
     rules_zone_types.data(), 2, 4, 3,
     "inverse() with a given zone: (lon, lat, zone), NaN and 0 if "
     "refused."},
    {"_inverse_in_zone_without_prefix", given_zone_loops<false, true, false>,
     inverse_data, rules_zone_types.data(), 2, 4, 3,
     "inverse() with a given zone and eastings without the zone prefix."},
    {"_forward_automatic", automatic_loops<true, false>, forward_data,
     automatic_types.data(), 1, 3, 3,
     "forward() with automatic zones: (x, y, zone), NaN and 0 if refused."},
    {"_inverse_automatic", automatic_loops<false, false>, inverse_data,
     automatic_types.data(), 1, 3, 3,
     "inverse() with automatic zones: (lon, lat, zone), NaN and 0 if "
     "refused."},
    {"_forward_in_zone_wgs84", given_zone_loops<true, false, true>,
     forward_data, datum_zone_types.data(), 2, 4 + kStepNumbers, 3,
     "_forward_in_zone with WGS 84 input and the datum step's numbers."},
    {"_inverse_in_zone_wgs84", given_zone_loops<false, false, true>,
     inverse_data, datum_zone_types.data(), 2, 4 + kStepNumbers, 3,
     "_inverse_in_zone with WGS 84 results and the datum step's numbers."},
    {"_inverse_in_zone_without_prefix_wgs84",
     given_zone_loops<false, true, true>, inverse_data, datum_zone_types.data(),
     2, 4 + kStepNumbers, 3,
     "_inverse_in_zone_without_prefix with WGS 84 results."},
    {"_forward_automatic_wgs84", automatic_loops<true, true>, forward_data,
     datum_automatic_types.data(), 1, 3 + kStepNumbers, 3,
     "_forward_automatic with WGS 84 input and the datum step's numbers."},
    {"_inverse_automatic_wgs84", automatic_loops<false, true>, inverse_data,
     datum_automatic_types.data(), 1, 3 + kStepNumbers, 3,
     "_inverse_automatic with WGS 84 results and the datum step's numbers."},
    {"_forward_in_zone_wgs84_height", given_zone_loops<true, false, true, true>,
     forward_data, height_zone_types.data(), 2, 5 + kStepNumbers, 4,
     "_forward_in_zone_wgs84 with heights: (x, y, zone, height)."},
    {"_inverse_in_zone_wgs84_height",
     given_zone_loops<false, false, true, true>, inverse_data,
     height_zone_types.data(), 2, 5 + kStepNumbers, 4,
     "_inverse_in_zone_wgs84 with heights: (lon, lat, zone, height)."},
    {"_inverse_in_zone_without_prefix_wgs84_height",
     given_zone_loops<false, true, true, true>, inverse_data,
     height_zone_types.data(), 2, 5 + kStepNumbers, 4,
     "_inverse_in_zone_without_prefix_wgs84 with heights."},
    {"_forward_automatic_wgs84_height", automatic_loops<true, true, true>,
     forward_data, height_automatic_types.data(), 1, 4 + kStepNumbers, 4,
     "_forward_automatic_wgs84 with heights: (x, y, zone, height)."},
    {"_inverse_automatic_wgs84_height", automatic_loops<false, true, true>,
     inverse_data, height_automatic_types.data(), 1, 4 + kStepNumbers, 4,
     "_inverse_automatic_wgs84 with heights: (lon, lat, zone, height)."},
    {"zone_of_longitude", zone_of_longitude_loops, forward_data, rule_types, 1,
     1, 1,
     "zone_of_longitude(lon, /, out=None, *, where=True, ...)\n\n"
     "The zone the tool gives a longitude (decimal degrees): brought into\n"
     "[-180, 180), zone floor((L + 180) / 6) + 1, so 114 <= L < 120 is\n"
     "zone 50 and 180 is zone 1.  int32; 0 for NaN or infinity."},
    {"zone_of_easting", zone_of_easting_loops, inverse_data, rule_types, 1, 1,
     1,
     "zone_of_easting(y, /, out=None, *, where=True, ...)\n\n"
     "The zone in the millions of a zone-prefixed easting (metres):\n"
     "floor(y / 1000000) + 30, so 20 585 396 is zone 50.  int32; 0 where\n"
     "that is outside 1..60 and for NaN or infinity."},
};

// A step tuple of ten floats, or None, as _datum_step() makes it.
bool ReadStep(PyObject* object, std::optional<StepNumbers>* numbers) {
  if (object == Py_None) return true;
  if (!PyTuple_Check(object) || PyTuple_GET_SIZE(object) != kStepNumbers) {
    PyErr_SetString(PyExc_TypeError, "a datum step is a tuple of ten floats");
    return false;
  }
  StepNumbers n;
  for (int k = 0; k < kStepNumbers; ++k) {
    n[k] = PyFloat_AsDouble(PyTuple_GET_ITEM(object, k));
    if (n[k] == -1 && PyErr_Occurred()) return false;
  }
  *numbers = n;
  return true;
}

// _refusal(forward, a, b, zone, max_offset, without_prefix, step[, h]) ->
// str or None: why the rules refuse one point (zone None: automatic; step
// None: no datum step; h its height, 0 by default), in the words every
// surface uses.
PyObject* Refusal_(PyObject*, PyObject* args) {
  int forward, without_prefix;
  double a, b, max_offset, h = 0;
  PyObject *zone_object, *step_object;
  if (!PyArg_ParseTuple(args, "pddOdpO|d", &forward, &a, &b, &zone_object,
                        &max_offset, &without_prefix, &step_object, &h)) {
    return nullptr;
  }
  std::optional<std::int32_t> zone;
  if (zone_object != Py_None) {
    const long z = PyLong_AsLong(zone_object);
    if (z == -1 && PyErr_Occurred()) return nullptr;
    zone = static_cast<std::int32_t>(z);
  }
  std::optional<StepNumbers> numbers;
  if (!ReadStep(step_object, &numbers)) return nullptr;
  vorquen::rules::Limits limits;
  limits.max_offset = max_offset;
  limits.easting_without_prefix = without_prefix;
  constexpr vorquen::rules::OptionNames names{
      "max_offset", "easting_without_prefix=True", "zone"};
  constexpr std::string_view outside = "outside_area=True";
  std::string why;
  if (numbers) {
    const std::optional<vorquen::rules::DatumStep> step = StepOf(*numbers);
    if (!step) {
      why = vorquen::rules::kNotADatumStep;
    } else if (forward) {
      why = vorquen::rules::ExplainForwardFromWgs84(a, b, *step, zone, limits,
                                                    names, outside, h);
    } else {
      why = vorquen::rules::ExplainInverseToWgs84(a, b, *step, zone, limits,
                                                  names, outside, h);
    }
  } else {
    why = forward ? vorquen::rules::ExplainForward(a, b, zone, limits, names)
                  : vorquen::rules::ExplainInverse(a, b, zone, limits, names);
  }
  if (why.empty()) Py_RETURN_NONE;
  return PyUnicode_FromStringAndSize(why.data(),
                                     static_cast<Py_ssize_t>(why.size()));
}

// A str argument as its UTF-8 bytes, or none for None.  A lone surrogate
// becomes the bytes it would be (as JavaScript's strings reach the web
// glue), so that such a name is refused as one that names nothing rather
// than raising an encoding error.
class Text {
 public:
  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { Py_XDECREF(bytes_); }
  bool Read(PyObject* object, std::optional<std::string_view>* text) {
    if (object == Py_None) return true;
    bytes_ = PyUnicode_AsEncodedString(object, "utf-8", "surrogatepass");
    if (!bytes_) return false;
    *text =
        std::string_view(PyBytes_AS_STRING(bytes_),
                         static_cast<std::size_t>(PyBytes_GET_SIZE(bytes_)));
    return true;
  }

 private:
  PyObject* bytes_ = nullptr;
};

// _datum_step(datum, operation, helmert, convention, outside_area) -> the
// step's ten numbers, or None where no argument asks for a step; a
// ValueError with the words every surface uses where the arguments make no
// step.  The package has checked their types: str or None, int or None, a
// tuple of seven floats or None, str or None, bool.
PyObject* DatumStep_(PyObject*, PyObject* args) {
  PyObject *datum, *operation, *helmert, *convention;
  int outside_area;
  if (!PyArg_ParseTuple(args, "OOOOp", &datum, &operation, &helmert,
                        &convention, &outside_area)) {
    return nullptr;
  }
  vorquen::rules::DatumRequest request;
  request.outside_area = outside_area;
  Text datum_text, convention_text;
  if (!datum_text.Read(datum, &request.datum) ||
      !convention_text.Read(convention, &request.convention)) {
    return nullptr;
  }
  if (operation != Py_None) {
    int overflow;
    const long long code = PyLong_AsLongLongAndOverflow(operation, &overflow);
    if (code == -1 && PyErr_Occurred()) return nullptr;
    request.operation = overflow ? 0 : code;  // 0 names no operation
  }
  if (helmert != Py_None) {
    std::array<double, 7> v;
    if (!PyTuple_Check(helmert) || PyTuple_GET_SIZE(helmert) != 7) {
      PyErr_SetString(PyExc_TypeError, "helmert is a tuple of seven floats");
      return nullptr;
    }
    for (int k = 0; k < 7; ++k) {
      v[k] = PyFloat_AsDouble(PyTuple_GET_ITEM(helmert, k));
      if (v[k] == -1 && PyErr_Occurred()) return nullptr;
    }
    request.helmert = v;
  }
  constexpr vorquen::rules::DatumOptionNames names{
      "datum", "operation", "helmert", "convention", "outside_area=True"};
  const vorquen::rules::DatumChoice choice =
      vorquen::rules::ChooseDatumStep(request, names);
  if (!choice.error.empty()) {
    PyErr_SetString(PyExc_ValueError, choice.error.c_str());
    return nullptr;
  }
  if (!choice.step) Py_RETURN_NONE;
  const StepNumbers n = NumbersOf(*choice.step);
  return Py_BuildValue("(dddddddddd)", n[0], n[1], n[2], n[3], n[4], n[5], n[6],
                       n[7], n[8], n[9]);
}

// _parse_angle(text, axis, packed, decimal_comma) -> degrees: the rules'
// reader (rules/angles.hpp), axis 0 any, 1 longitude, 2 latitude; packed
// 0 none, 1 triplets, 2 DD.MMSS.  A ValueError with the rules' words.
PyObject* ParseAngle_(PyObject*, PyObject* args) {
  const char* text;
  Py_ssize_t size;
  int axis, packed, decimal_comma;
  if (!PyArg_ParseTuple(args, "s#iip", &text, &size, &axis, &packed,
                        &decimal_comma)) {
    return nullptr;
  }
  namespace angles = vorquen::rules::angles;
  angles::ReadOptions options;
  options.axis = static_cast<angles::Axis>(axis);
  options.packed = static_cast<angles::Packed>(packed);
  options.decimal_comma = decimal_comma;
  angles::Angle angle;
  const std::string error =
      angles::Read(std::string_view(text, static_cast<std::size_t>(size)),
                   options, {"decimal_comma=True", "triplets=True"}, &angle);
  if (!error.empty()) {
    PyErr_SetString(PyExc_ValueError, error.c_str());
    return nullptr;
  }
  return PyFloat_FromDouble(angle.degrees);
}

// _format_angle(degrees, axis, decimals) -> str: the rules' writer.
PyObject* FormatAngle_(PyObject*, PyObject* args) {
  double degrees;
  int axis, decimals;
  if (!PyArg_ParseTuple(args, "dii", &degrees, &axis, &decimals))
    return nullptr;
  namespace angles = vorquen::rules::angles;
  if (!angles::Formattable(degrees)) {
    PyErr_SetString(
        PyExc_ValueError,
        vorquen::rules::message::angle::NotFormattable(degrees).c_str());
    return nullptr;
  }
  const std::string text =
      angles::Format(degrees, static_cast<angles::Axis>(axis), decimals);
  return PyUnicode_FromStringAndSize(text.data(),
                                     static_cast<Py_ssize_t>(text.size()));
}

PyMethodDef kFunctions[] = {
    {"_parse_angle", ParseAngle_, METH_VARARGS,
     "_parse_angle(text, axis, packed, decimal_comma): the angle's degrees."},
    {"_format_angle", FormatAngle_, METH_VARARGS,
     "_format_angle(degrees, axis, decimals): degrees, minutes and seconds."},
    {"_refusal", Refusal_, METH_VARARGS,
     "_refusal(forward, a, b, zone, max_offset, without_prefix, step[, h]): "
     "why the rules refuse the point, or None."},
    {"_datum_step", DatumStep_, METH_VARARGS,
     "_datum_step(datum, operation, helmert, convention, outside_area): the "
     "datum step's numbers for the ufuncs, or None."},
    {nullptr, nullptr, 0, nullptr}};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT,
                       "_vorquen",
                       "Vorquen's numpy ufuncs; see the vorquen package.",
                       -1,
                       kFunctions,
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__vorquen(void) {
  import_array();
  import_umath();
  PyObject* module = PyModule_Create(&kModule);
  if (!module) return nullptr;
  // The zone rules' limits, from their one definition, the arguments'
  // table (argument_rules.hpp) and the version.
  if (PyModule_AddStringConstant(module, "__version__", VORQUEN_VERSION) < 0 ||
      PyModule_AddStringConstant(
          module, "_ARGUMENTS",
          vorquen::rules::arguments::TableJson().c_str()) < 0 ||
      PyModule_AddObject(
          module, "DEFAULT_MAX_OFFSET",
          PyFloat_FromDouble(vorquen::rules::kDefaultMaxOffset)) < 0 ||
      PyModule_AddObject(module, "WIDEST_MAX_OFFSET",
                         PyFloat_FromDouble(vorquen::rules::kWidestMaxOffset)) <
          0 ||
      PyModule_AddIntConstant(module, "_MOST_SECONDS_DECIMALS",
                              vorquen::rules::angles::kMostSecondsDecimals) <
          0) {
    Py_DECREF(module);
    return nullptr;
  }
  for (const UfuncDefinition& definition : kUfuncs) {
    PyObject* ufunc = PyUFunc_FromFuncAndData(
        definition.loops, definition.data, definition.types, definition.ntypes,
        definition.nin, definition.nout, PyUFunc_None, definition.name,
        definition.doc, 0);
    if (!ufunc) {
      Py_DECREF(module);
      return nullptr;
    }
    if (PyModule_AddObject(module, definition.name, ufunc) < 0) {
      Py_DECREF(ufunc);
      Py_DECREF(module);
      return nullptr;
    }
  }
  return module;
}
