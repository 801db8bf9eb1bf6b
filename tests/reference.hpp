// The straightforward evaluation of both conversions: every sine at its own
// multiple angle, t^4 and D^4 by the power function, each expression in the
// order the formulas are written.  The library's faster evaluation must
// agree with it to the last bit or within a unit or two in the last place.
#ifndef VORQUEN_TESTS_REFERENCE_HPP
#define VORQUEN_TESTS_REFERENCE_HPP

#include <cstdint>

namespace reference {

void LBToXY(std::int32_t zone, double L, double B, double* x, double* y);
void XYToLB(std::int32_t zone, double x, double y, double* L, double* B);

}  // namespace reference

#endif  // VORQUEN_TESTS_REFERENCE_HPP
