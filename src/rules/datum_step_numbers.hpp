// The datum step as ten numbers, for bindings that pass it through
// arrays (numpy broadcasts one step to every point at no cost; JavaScript
// hands it to WebAssembly in one Float64Array).  Element 0 is the EPSG code
// of a named operation, or 0 for the caller's parameters, elements 1..7
// those parameters (TX..DS as EPSG gives them), element 8 their convention
// (0 position vector, 1 coordinate frame) and element 9 whether a named
// operation goes outside its area of use.  The bindings make them from
// their arguments with ChooseDatumStep and NumbersOf only; StepOf takes
// back only numbers ChooseDatumStep could have chosen.
#ifndef VORQUEN_RULES_DATUM_STEP_NUMBERS_HPP
#define VORQUEN_RULES_DATUM_STEP_NUMBERS_HPP

#include <array>
#include <cmath>
#include <optional>

#include "datum/operations.hpp"
#include "rules/datum_choice.hpp"
#include "rules/datum_rules.hpp"

namespace vorquen::rules {

constexpr int kStepNumbers = 10;
using StepNumbers = std::array<double, kStepNumbers>;

inline StepNumbers NumbersOf(const DatumStep& step) {
  const datum::Helmert& h = step.parameters;
  const double epsg = step.operation ? step.operation->epsg : 0;
  const double frame = h.convention == datum::Convention::kCoordinateFrame;
  return {epsg, h.tx, h.ty, h.tz,  h.rx,
          h.ry, h.rz, h.ds, frame, double(step.outside_area)};
}

// Why a point is refused where the numbers stand for no step: not the
// caller's doing (the bindings make the numbers), but said all the same.
inline constexpr const char* kNotADatumStep = "not a datum step";

// The step those numbers stand for, or none if they stand for none (the
// bindings then refuse every point: only NumbersOf makes their numbers).
inline std::optional<DatumStep> StepOf(const StepNumbers& n) {
  DatumStep step;
  if (n[0] != 0) {
    step.operation = n[0] == std::floor(n[0]) && n[0] > 0 && n[0] < 1e5
                         ? datum::FindOperation(int(n[0]))
                         : nullptr;
    if (!step.operation) return std::nullopt;
  }
  if (ParameterBeyondBound(&n[1])) return std::nullopt;
  step.parameters = {n[1],
                     n[2],
                     n[3],
                     n[4],
                     n[5],
                     n[6],
                     n[7],
                     n[8] != 0 ? datum::Convention::kCoordinateFrame
                               : datum::Convention::kPositionVector};
  step.outside_area = n[9] != 0;
  return step;
}

}  // namespace vorquen::rules

#endif  // VORQUEN_RULES_DATUM_STEP_NUMBERS_HPP
