// Which datum step a caller asked for: the one rule by which the tool's
// options, Python's arguments and SQL's put the step together, and the
// words of its errors.
//
// A datum named alone takes its default operation (Pulkovo 1942:
// EPSG:5044, GOST R 51794-2008); Beijing 1954 has none, for EPSG gives it
// only regional operations.  An operation named with a datum must be one of
// that datum's.  Parameters of the caller's own need their rotation
// convention named: there is no default convention, because the same seven
// numbers in the other one put points tens of metres off, the most common
// fault in this field; and they must be numbers some datum transformation
// could have (kParameterBounds).  Going outside the area of use needs an
// operation, the only kind of step that has an area.
#ifndef VORQUEN_RULES_DATUM_CHOICE_HPP
#define VORQUEN_RULES_DATUM_CHOICE_HPP

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "datum/operations.hpp"
#include "rules/datum_rules.hpp"

namespace vorquen::rules {

// How a surface spells the datum step's options in its messages (the
// tool "--datum", Python "datum", ...); a surface without parameters of
// the caller's own leaves helmert empty.
struct DatumOptionNames {
  std::string_view datum, operation, helmert, convention, outside_area;
};

// What the caller gave; an option not given is empty.
struct DatumRequest {
  std::optional<std::string_view> datum;  // "pulkovo-1942", "beijing-1954"
  std::optional<long long> operation;     // an EPSG code
  std::optional<std::array<double, 7>> helmert;  // TX..DS as EPSG gives them
  std::optional<std::string_view> convention;    // "position-vector", ...
  bool outside_area = false;
};

// The step asked for (none where no option asks for one: the coordinates
// are on the Krassovsky datum already), or the error that says why the
// options do not make one.
struct DatumChoice {
  std::optional<DatumStep> step;
  std::string error;  // empty if the options make sense
};

// --- bounds of parameters of the caller's own
// ----------------------------------

// What a datum transformation's seven parameters can be: a little more
// than the largest of any geodetic datum transformation in EPSG's dataset
// (proj.db, EPSG v10.076: methods 9603, 9606, 9607, 9636, 1031..1066,
// deprecated entries left out, units by the unit of measure columns; the
// tests check the bounds against every transformation with these
// parameters in PROJ's copy).  Numbers beyond them belong to no datum: a
// slip of unit (millimetres for metres, milli-arc-seconds for
// arc-seconds) or of typing.
//
// Translations: the largest is 2623.922 m (tz of EPSG:8835, Fatu Iva 72
// to RGPF (1)); all but 7 of the 1327 are below a kilometre.
constexpr double kMaxTranslation = 3000;  // metres
// Rotations: the largest is 76.8019" (ry of EPSG:1964, RGR92 to Reunion
// 1947 (1)).  The bound is also where the small-angle form of the
// transformation (datum/datum_step.hpp) stays a rotation: its matrix I + [r]x
// stretches a vector across the axis by sqrt(1 + r^2), 1 + 7.5e-8 at
// 80" (half a metre at the Earth's radius, and the reverse, the
// transpose, misses the forward's inverse by r^2, a metre), but by a
// kilometre at a degree, and at 10^6" (4.8 rad) puts the point five
// Earth radii from the centre.
constexpr double kMaxRotation = 80;  // arc-seconds
// Scale differences: the largest is 268.361 ppm (EPSG:8849, IGN72 Nuku
// Hiva to RGPF (2)); 518 of the 597 are below 10 ppm.
constexpr double kMaxScale = 300;  // parts per million

// The seven parameters TX..DS by name, with their bound and unit.
struct ParameterBound {
  std::string_view name;
  double bound;
  std::string_view unit;
};
inline constexpr std::array<ParameterBound, 7> kParameterBounds = {{
    {"tx", kMaxTranslation, "m"},
    {"ty", kMaxTranslation, "m"},
    {"tz", kMaxTranslation, "m"},
    {"rx", kMaxRotation, "arc-seconds"},
    {"ry", kMaxRotation, "arc-seconds"},
    {"rz", kMaxRotation, "arc-seconds"},
    {"ds", kMaxScale, "ppm"},
}};

// The index of the first of the seven parameters beyond its bound (or not
// a number), none if all are within theirs.
inline std::optional<std::size_t> ParameterBeyondBound(const double* seven) {
  for (std::size_t k = 0; k < kParameterBounds.size(); ++k) {
    if (!(std::fabs(seven[k]) <= kParameterBounds[k].bound)) return k;
  }
  return std::nullopt;
}

namespace message {

// "--helmert rx (number 4 of 7) 1000000 arc-seconds is beyond ±80
// arc-seconds: ...": the parameter k of the seven, its value and its bound.
inline std::string BeyondBound(std::string_view option, std::size_t k,
                               double value) {
  const ParameterBound& p = kParameterBounds[k];
  const char* what = k < 3   ? "a shift"
                     : k < 6 ? "a rotation"
                             : "a scale difference";
  return std::string(option) + " " + std::string(p.name) + " (number " +
         std::to_string(k + 1) + " of 7) " + Number(value) + " " +
         std::string(p.unit) + " is beyond \u00b1" + Number(p.bound) + " " +
         std::string(p.unit) + ": " + what +
         " larger than any datum transformation's (check its unit)";
}

// A datum by its name ("Pulkovo 1942"), for the messages that speak of
// the datum itself rather than of the option that named it.
inline std::string_view DatumName(datum::SourceDatum source) {
  return source == datum::SourceDatum::kPulkovo1942 ? "Pulkovo 1942"
                                                    : "Beijing 1954";
}

// The EPSG codes of a datum's operations, as "15918, 15936, ...".
inline std::string OperationCodes(datum::SourceDatum source) {
  std::string codes;
  for (std::size_t i = 0; i < datum::kOperationCount; ++i) {
    const datum::Operation& op = datum::kOperations[i];
    if (op.datum != source) continue;
    codes += (codes.empty() ? "" : ", ") + std::to_string(op.epsg);
  }
  return codes;
}

// A height given where no datum step is asked for, as each surface names
// its options: "--height-column needs a datum step (--datum, --operation
// or --helmert): only the datum step moves heights".
inline std::string HeightNeedsStep(std::string_view height,
                                   const DatumOptionNames& names) {
  return std::string(height) + " needs a datum step (" +
         std::string(names.datum) + ", " + std::string(names.operation) +
         " or " + std::string(names.helmert) +
         "): only the datum step moves heights";
}

}  // namespace message

inline DatumChoice ChooseDatumStep(const DatumRequest& request,
                                   const DatumOptionNames& names) {
  using datum::SourceDatum;
  const auto fail = [](std::string text) {
    return DatumChoice{std::nullopt, std::move(text)};
  };
  std::optional<SourceDatum> source;
  if (request.datum) {
    if (*request.datum == "pulkovo-1942") {
      source = SourceDatum::kPulkovo1942;
    } else if (*request.datum == "beijing-1954") {
      source = SourceDatum::kBeijing1954;
    } else {
      return fail(std::string(names.datum) +
                  " takes pulkovo-1942 or beijing-1954");
    }
  }
  const datum::Operation* operation = nullptr;
  if (request.operation) {
    const long long code = *request.operation;
    operation = code > 0 && code < 100000
                    ? datum::FindOperation(static_cast<int>(code))
                    : nullptr;
    if (!operation) {
      return fail(std::string(names.operation) +
                  " takes the EPSG code of a transformation to WGS 84: "
                  "Pulkovo 1942 " +
                  message::OperationCodes(SourceDatum::kPulkovo1942) +
                  "; Beijing 1954 " +
                  message::OperationCodes(SourceDatum::kBeijing1954));
    }
  }
  DatumChoice choice;
  if (request.helmert || request.convention) {
    if (!request.helmert || !request.convention) {
      return fail(std::string(names.helmert) + " needs " +
                  std::string(names.convention) +
                  " (position-vector or coordinate-frame): the same seven "
                  "numbers in the other convention put points tens of "
                  "metres off");
    }
    datum::Helmert h{};
    if (*request.convention == "position-vector") {
      h.convention = datum::Convention::kPositionVector;
    } else if (*request.convention == "coordinate-frame") {
      h.convention = datum::Convention::kCoordinateFrame;
    } else {
      return fail(std::string(names.convention) +
                  " takes position-vector or coordinate-frame");
    }
    if (operation) {
      return fail(std::string(names.helmert) + " and " +
                  std::string(names.operation) + ": give one of them");
    }
    const std::array<double, 7>& v = *request.helmert;
    for (double p : v) {
      if (!std::isfinite(p))
        return fail(std::string(names.helmert) + " takes finite numbers");
    }
    if (const std::optional<std::size_t> k = ParameterBeyondBound(v.data()))
      return fail(message::BeyondBound(names.helmert, *k, v[*k]));
    h.tx = v[0], h.ty = v[1], h.tz = v[2];
    h.rx = v[3], h.ry = v[4], h.rz = v[5], h.ds = v[6];
    choice.step = DatumStep{nullptr, h, false};
  } else if (operation || source) {
    if (operation && source && operation->datum != *source) {
      // "operation 15918 transforms Beijing 1954, not Pulkovo 1942 (datum
      // pulkovo-1942)": both datums by name, the option where it was given.
      return fail(
          std::string(names.operation) + " " + std::to_string(operation->epsg) +
          " transforms " + std::string(message::DatumName(operation->datum)) +
          ", not " + std::string(message::DatumName(*source)) + " (" +
          std::string(names.datum) + " " + std::string(*request.datum) + ")");
    }
    if (!operation) operation = datum::DefaultOperation(*source);
    if (!operation) {
      return fail(std::string(message::DatumName(*source)) +
                  " has no default operation (EPSG defines only "
                  "regional ones): name one with " +
                  std::string(names.operation) + " (" +
                  message::OperationCodes(SourceDatum::kBeijing1954) + ")" +
                  (names.helmert.empty()
                       ? ""
                       : " or give " + std::string(names.helmert)));
    }
    choice.step = DatumStep{operation, {}, false};
  }
  if (request.outside_area) {
    if (!choice.step || !choice.step->operation) {
      return fail(std::string(names.outside_area) + " needs an operation (" +
                  std::string(names.datum) + " or " +
                  std::string(names.operation) + ")");
    }
    choice.step->outside_area = true;
  }
  return choice;
}

}  // namespace vorquen::rules

#endif  // VORQUEN_RULES_DATUM_CHOICE_HPP
