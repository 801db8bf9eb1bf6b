// Correctly rounded sine, cosine and fourth power from MPFR, the
// independent reference for the library's own functions and for the
// reference evaluation of the series.
#ifndef VORQUEN_TESTS_MPFR_REFERENCE_HPP
#define VORQUEN_TESTS_MPFR_REFERENCE_HPP

#include <mpfr.h>

namespace mpfr_reference {

// f(x) rounded to nearest: MPFR at 53 bits rounds once, correctly (sine
// and cosine are never subnormal unless the argument is, and then sin x
// rounds to x).
inline double Rounded(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double x) {
  mpfr_t v;
  mpfr_init2(v, 53);
  mpfr_set_d(v, x, MPFR_RNDN);
  f(v, v, MPFR_RNDN);
  const double r = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  return r;
}
inline double Sin(double x) { return Rounded(mpfr_sin, x); }
inline double Cos(double x) { return Rounded(mpfr_cos, x); }

// x^4 exactly (212 bits hold it), rounded once to the nearest double,
// subnormal and overflowing results included.
inline double FourthPower(double x) {
  mpfr_t v;
  mpfr_init2(v, 256);
  mpfr_set_d(v, x, MPFR_RNDN);
  mpfr_pow_ui(v, v, 4, MPFR_RNDN);
  const double r = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  return r;
}

}  // namespace mpfr_reference

#endif  // VORQUEN_TESTS_MPFR_REFERENCE_HPP
