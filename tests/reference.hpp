// The straightforward evaluation of both conversions: every sine at its own
// multiple angle, each expression in the order the formulas are written,
// in double arithmetic, with the sines, cosines and fourth powers
// correctly rounded by MPFR.  The library must agree with it to the bit.
#ifndef VORQUEN_TESTS_REFERENCE_HPP
#define VORQUEN_TESTS_REFERENCE_HPP

#include <cstdint>

namespace reference {

void LBToXY(std::int32_t zone, double L, double B, double* x, double* y);
void XYToLB(std::int32_t zone, double x, double y, double* L, double* B);

}  // namespace reference

#endif  // VORQUEN_TESTS_REFERENCE_HPP
