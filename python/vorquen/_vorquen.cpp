// The numpy ufuncs of the vorquen Python package: the library's two
// conversions, the conversions with the command-line tool's zone rules,
// and the zone rules themselves.  Each is a loop over strided arrays;
// numpy broadcasts, casts, handles out= and where=, and releases the GIL
// around the loops (no loop touches a Python object).
//
// The zone argument has an int32 and an int64 loop: narrower integers are
// cast safely, a float zone is a TypeError (numpy's casting rules).  An
// int64 zone outside 32 bits is never wrapped: the call raises ValueError.
// (The check is in the loop because numpy caches type resolution: a check
// in a type resolver would run only on the first call.)
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#define NPY_NO_DEPRECATED_API NPY_1_7_API_VERSION
#include <numpy/arrayobject.h>
#include <numpy/ufuncobject.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "refusal_messages.hpp"
#include "vorquen.h"
#include "zone_rules.hpp"

namespace {

using vorquen::rules::Refusal;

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

// A zone that does not fit 32 bits: a ValueError for the call (the first
// such zone named), never a wrapped zone.  The loop runs without the GIL,
// so it is taken for the error; numpy checks for a Python error after the
// loop and raises it.
void RefuseZone(long long zone) {
  const PyGILState_STATE gil = PyGILState_Ensure();
  if (!PyErr_Occurred()) {
    PyErr_Format(PyExc_ValueError, "zone %lld does not fit a 32-bit integer",
                 zone);
  }
  PyGILState_Release(gil);
}

// (zone, a, b) -> (out1, out2) with convert(zone, a, b, &out1, &out2), for
// a zone of type Zone.
template <class Zone,
          void (*Convert)(std::int32_t, double, double, double*, double*)>
void ZoneLoop(char** args, const npy_intp* dimensions, const npy_intp* steps,
              void*) {
  char *zone = args[0], *a = args[1], *b = args[2], *o1 = args[3],
       *o2 = args[4];
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    const Zone z = Load<Zone>(zone);
    double r1 = kNaN, r2 = kNaN;
    if (z >= INT32_MIN && z <= INT32_MAX) {
      Convert(static_cast<std::int32_t>(z), Load<double>(a), Load<double>(b),
              &r1, &r2);
    } else {
      RefuseZone(static_cast<long long>(z));
    }
    Store(o1, r1);
    Store(o2, r2);
    zone += steps[0], a += steps[1], b += steps[2], o1 += steps[3],
        o2 += steps[4];
  }
}

// The zone rules (vorquen::rules::Forward or Inverse) for one point: a
// refused point gives NaN and zone 0.
using RulesConversion = Refusal (*)(double, double, std::optional<std::int32_t>,
                                    const vorquen::rules::Limits&,
                                    std::int32_t*, double*, double*);
template <RulesConversion Convert>
std::int32_t ByRules(double a, double b, std::optional<std::int32_t> zone,
                     const vorquen::rules::Limits& limits, double* r1,
                     double* r2) {
  std::int32_t chosen = 0;
  if (Convert(a, b, zone, limits, &chosen, r1, r2) != Refusal::kNone) {
    *r1 = *r2 = kNaN;
    return 0;
  }
  return chosen;
}

// (zone, a, b, max_offset) -> (out1, out2, zone) by the rules in a given
// zone, for a zone of type Zone; eastings without their prefix when
// WithoutPrefix.
template <class Zone, RulesConversion Convert, bool WithoutPrefix>
void GivenZoneLoop(char** args, const npy_intp* dimensions,
                   const npy_intp* steps, void*) {
  char *zone = args[0], *a = args[1], *b = args[2], *m = args[3], *o1 = args[4],
       *o2 = args[5], *oz = args[6];
  vorquen::rules::Limits limits;
  limits.easting_without_prefix = WithoutPrefix;
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    const Zone z = Load<Zone>(zone);
    double r1 = kNaN, r2 = kNaN;
    std::int32_t chosen = 0;
    limits.max_offset = Load<double>(m);
    if (z >= INT32_MIN && z <= INT32_MAX) {
      chosen = ByRules<Convert>(Load<double>(a), Load<double>(b),
                                static_cast<std::int32_t>(z), limits, &r1, &r2);
    } else {
      RefuseZone(static_cast<long long>(z));
    }
    Store(o1, r1);
    Store(o2, r2);
    Store(oz, chosen);
    zone += steps[0], a += steps[1], b += steps[2], m += steps[3],
        o1 += steps[4], o2 += steps[5], oz += steps[6];
  }
}

// (a, b, max_offset) -> (out1, out2, zone): the rules choose the zone.
template <RulesConversion Convert>
void AutomaticZoneLoop(char** args, const npy_intp* dimensions,
                       const npy_intp* steps, void*) {
  char *a = args[0], *b = args[1], *m = args[2], *o1 = args[3], *o2 = args[4],
       *oz = args[5];
  vorquen::rules::Limits limits;
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    double r1, r2;
    limits.max_offset = Load<double>(m);
    const std::int32_t zone = ByRules<Convert>(Load<double>(a), Load<double>(b),
                                               std::nullopt, limits, &r1, &r2);
    Store(o1, r1);
    Store(o2, r2);
    Store(oz, zone);
    a += steps[0], b += steps[1], m += steps[2], o1 += steps[3], o2 += steps[4],
        oz += steps[5];
  }
}

// double -> int32 zone by the tool's rules, 0 where there is none.
template <std::int32_t (*Zone)(double)>
void ZoneRuleLoop(char** args, const npy_intp* dimensions,
                  const npy_intp* steps, void*) {
  char *in = args[0], *out = args[1];
  for (npy_intp i = 0; i < dimensions[0]; ++i) {
    Store(out, Zone(Load<double>(in)));
    in += steps[0], out += steps[1];
  }
}

// Loops, their data and their type signatures must outlive the ufuncs.
PyUFuncGenericFunction lb_to_xy_loops[] = {ZoneLoop<npy_int32, vLBToXY>,
                                           ZoneLoop<npy_int64, vLBToXY>};
PyUFuncGenericFunction xy_to_lb_loops[] = {ZoneLoop<npy_int32, vXYToLB>,
                                           ZoneLoop<npy_int64, vXYToLB>};
using vorquen::rules::Forward;
using vorquen::rules::Inverse;
PyUFuncGenericFunction forward_zone_loops[] = {
    GivenZoneLoop<npy_int32, Forward, false>,
    GivenZoneLoop<npy_int64, Forward, false>};
PyUFuncGenericFunction inverse_zone_loops[] = {
    GivenZoneLoop<npy_int32, Inverse, false>,
    GivenZoneLoop<npy_int64, Inverse, false>};
PyUFuncGenericFunction inverse_unprefixed_loops[] = {
    GivenZoneLoop<npy_int32, Inverse, true>,
    GivenZoneLoop<npy_int64, Inverse, true>};
PyUFuncGenericFunction forward_auto_loops[] = {AutomaticZoneLoop<Forward>};
PyUFuncGenericFunction inverse_auto_loops[] = {AutomaticZoneLoop<Inverse>};
PyUFuncGenericFunction zone_of_longitude_loops[] = {
    ZoneRuleLoop<vorquen::rules::ZoneOfAnyLongitude>};
PyUFuncGenericFunction zone_of_easting_loops[] = {
    ZoneRuleLoop<vorquen::rules::ZoneOfAnyEasting>};
void* no_data[] = {nullptr, nullptr};
char zone_types[] = {NPY_INT32, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE,
                     NPY_INT64, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE};
char rules_zone_types[] = {NPY_INT32,  NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE,
                           NPY_DOUBLE, NPY_DOUBLE, NPY_INT32,  NPY_INT64,
                           NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE,
                           NPY_DOUBLE, NPY_INT32};
char automatic_types[] = {NPY_DOUBLE, NPY_DOUBLE, NPY_DOUBLE,
                          NPY_DOUBLE, NPY_DOUBLE, NPY_INT32};
char rule_types[] = {NPY_DOUBLE, NPY_INT32};

struct UfuncSpec {
  const char* name;
  PyUFuncGenericFunction* loops;
  char* types;
  int ntypes, nin, nout;
  const char* doc;
};

const UfuncSpec kUfuncs[] = {
    {"lb_to_xy", lb_to_xy_loops, zone_types, 2, 3, 2,
     "lb_to_xy(zone, lon, lat, /, out=(None, None), *, where=True, ...)\n\n"
     "Longitude and latitude (decimal degrees) to northing x and zone-\n"
     "prefixed easting y (metres) in the given zone, as vLBToXY: every\n"
     "result the same bits as the C library.  zone counts like UTM\n"
     "(zone 50: central meridian 117 E, y = 20 500 000 on it); integer\n"
     "zones only (a float zone is a TypeError); a zone outside 32 bits\n"
     "is a ValueError, never a wrapped zone.\n"
     "Nothing else is checked: use forward() for the tool's rules.\n"
     "Returns (x, y)."},
    {"xy_to_lb", xy_to_lb_loops, zone_types, 2, 3, 2,
     "xy_to_lb(zone, x, y, /, out=(None, None), *, where=True, ...)\n\n"
     "Northing x and zone-prefixed easting y (metres) to longitude and\n"
     "latitude (decimal degrees) in the given zone, as vXYToLB.  Nothing\n"
     "is checked: use inverse() for the tool's rules.  Returns (lon, lat)."},
    {"_forward_in_zone", forward_zone_loops, rules_zone_types, 2, 4, 3,
     "forward() with a given zone: (x, y, zone), NaN and 0 if refused."},
    {"_inverse_in_zone", inverse_zone_loops, rules_zone_types, 2, 4, 3,
     "inverse() with a given zone: (lon, lat, zone), NaN and 0 if "
     "refused."},
    {"_inverse_in_zone_without_prefix", inverse_unprefixed_loops,
     rules_zone_types, 2, 4, 3,
     "inverse() with a given zone and eastings without the zone prefix."},
    {"_forward_automatic", forward_auto_loops, automatic_types, 1, 3, 3,
     "forward() with automatic zones: (x, y, zone), NaN and 0 if refused."},
    {"_inverse_automatic", inverse_auto_loops, automatic_types, 1, 3, 3,
     "inverse() with automatic zones: (lon, lat, zone), NaN and 0 if "
     "refused."},
    {"zone_of_longitude", zone_of_longitude_loops, rule_types, 1, 1, 1,
     "zone_of_longitude(lon, /, out=None, *, where=True, ...)\n\n"
     "The zone the tool gives a longitude (decimal degrees): brought into\n"
     "[-180, 180), zone floor((L + 180) / 6) + 1, so 114 <= L < 120 is\n"
     "zone 50 and 180 is zone 1.  int32; 0 for NaN or infinity."},
    {"zone_of_easting", zone_of_easting_loops, rule_types, 1, 1, 1,
     "zone_of_easting(y, /, out=None, *, where=True, ...)\n\n"
     "The zone in the millions of a zone-prefixed easting (metres):\n"
     "floor(y / 1000000) + 30, so 20 585 396 is zone 50.  int32; 0 where\n"
     "that is outside 1..60 and for NaN or infinity."},
};

// _refusal(forward, a, b, zone, max_offset, without_prefix) -> str or None:
// why the zone rules refuse one point (zone None: automatic), in the words
// every surface uses.
PyObject* Refusal_(PyObject*, PyObject* args) {
  int forward, without_prefix;
  double a, b, max_offset;
  PyObject* zone_object;
  if (!PyArg_ParseTuple(args, "pddOdp", &forward, &a, &b, &zone_object,
                        &max_offset, &without_prefix)) {
    return nullptr;
  }
  std::optional<std::int32_t> zone;
  if (zone_object != Py_None) {
    const long z = PyLong_AsLong(zone_object);
    if (z == -1 && PyErr_Occurred()) return nullptr;
    zone = static_cast<std::int32_t>(z);
  }
  vorquen::rules::Limits limits;
  limits.max_offset = max_offset;
  limits.easting_without_prefix = without_prefix;
  constexpr vorquen::rules::OptionNames names{"max_offset=",
                                              "easting_without_prefix=True"};
  const std::string why =
      forward ? vorquen::rules::ExplainForward(a, b, zone, limits, names)
              : vorquen::rules::ExplainInverse(a, b, zone, limits, names);
  if (why.empty()) Py_RETURN_NONE;
  return PyUnicode_FromStringAndSize(why.data(),
                                     static_cast<Py_ssize_t>(why.size()));
}

PyMethodDef kFunctions[] = {
    {"_refusal", Refusal_, METH_VARARGS,
     "_refusal(forward, a, b, zone, max_offset, without_prefix): why the "
     "zone rules refuse the point, or None."},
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
  // The zone rules' limits, from their one definition.
  if (PyModule_AddObject(
          module, "DEFAULT_MAX_OFFSET",
          PyFloat_FromDouble(vorquen::rules::kDefaultMaxOffset)) < 0 ||
      PyModule_AddObject(module, "WIDEST_MAX_OFFSET",
                         PyFloat_FromDouble(vorquen::rules::kWidestMaxOffset)) <
          0) {
    Py_DECREF(module);
    return nullptr;
  }
  for (const UfuncSpec& spec : kUfuncs) {
    PyObject* ufunc = PyUFunc_FromFuncAndData(
        spec.loops, no_data, spec.types, spec.ntypes, spec.nin, spec.nout,
        PyUFunc_None, spec.name, spec.doc, 0);
    if (!ufunc) {
      Py_DECREF(module);
      return nullptr;
    }
    if (PyModule_AddObject(module, spec.name, ufunc) < 0) {
      Py_DECREF(ufunc);
      Py_DECREF(module);
      return nullptr;
    }
  }
  return module;
}
