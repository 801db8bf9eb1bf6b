// sin 2a, sin 4a, sin 6a and sin 8a by the double-angle and addition
// formulas, with bounds on how far each may lie from the sine function's
// own value at the multiple angle.
//
// The meridian-arc and footpoint series need the sines of four multiples
// of one angle.  Four calls of the sine cost four argument reductions and
// polynomial evaluations; the identities cost a dozen multiplications:
//   sin 4a = 2 sin 2a cos 2a        cos 4a = 1 - 2 sin^2 2a
//   sin 6a = sin 4a cos 2a + cos 4a sin 2a
//   sin 8a = 2 sin 4a cos 4a
// with, when starting from the single angle,
//   sin 2a = 2 sin a cos a          cos 2a = 1 - 2 sin^2 a.
// The identities round differently from a sine evaluated at the multiple
// angle.  The series therefore sum their terms at both ends of the bounds
// below and accept the result only when both ends round to the same double
// (MeridianArcWithin, FootpointLatitudeWithin); otherwise they try again
// from the double angle, and
// in the last resort call the sine four times.
#ifndef VORQUEN_NUMERICS_MULTIPLE_ANGLES_HPP
#define VORQUEN_NUMERICS_MULTIPLE_ANGLES_HPP

#include <cmath>

namespace vorquen::numerics {

// sin 2a, sin 4a, sin 6a, sin 8a.
struct MultipleAngles {
  double sin2, sin4, sin6, sin8;
};

inline MultipleAngles FromDoubleAngle(double sin2a, double cos2a) {
  MultipleAngles m;
  m.sin2 = sin2a;
  m.sin4 = 2 * (sin2a * cos2a);
  const double cos4a = 1 - 2 * (sin2a * sin2a);
  m.sin6 = m.sin4 * cos2a + cos4a * sin2a;
  m.sin8 = 2 * (m.sin4 * cos4a);
  return m;
}

inline MultipleAngles FromAngle(double sin_a, double cos_a) {
  return FromDoubleAngle(2 * (sin_a * cos_a), 1 - 2 * (sin_a * sin_a));
}

// Error bounds of the series terms T_k = K_k sin(ka), k = 2, 4, 6, 8,
// against the terms formed from the sine function, in units of
// u K_k |sin 2a| (u = 2^-53).
//
// The sine and cosine are taken to be within 0.55 ulp (1.1u relative) of
// the true values, the accuracy of glibc's.  Carrying the rounding errors
// of each identity through, with |sin ka| <= (k/2)|sin 2a|, bounds the
// distance of the identities' sines from the sine function's by
//   from sin a, cos a:       4.3, 25.4, 66.3, 118   (times u |sin 2a|)
//   from sin 2a, cos 2a:     0,   8.6,  26.3, 51
// (sin 2a from the sine function is the reference's own value).  Rounding
// K_k sin(ka) on either side adds 2u|T_k| <= k u K_k |sin 2a| except where
// both sides multiply the same sine.  The factors below are those sums with
// a quarter added for margin.
struct TermBounds {
  double factor[4];
};
constexpr TermBounds kFromAngleBounds = {{8, 37, 91, 158}};
constexpr TermBounds kFromDoubleAngleBounds = {{0, 16, 41, 74}};

// The four bounds for coefficients K and angle a with |sin 2a| = abs_sin2a.
// The reference forms 6a as the rounded product 6*a (2a, 4a and 8a are
// exact), which moves its sine by up to 6u|a| more.  The last bound also
// gets 2^-1000, so that underflow, where relative bounds fail, never
// passes a check.
struct Bounds {
  double e2, e4, e6, e8;
};
inline Bounds TermErrorBounds(const TermBounds& b, const double (&K)[4],
                              double a, double abs_sin2a) {
  constexpr double u = 0x1p-53;
  return {u * K[0] * b.factor[0] * abs_sin2a,
          u * K[1] * b.factor[1] * abs_sin2a,
          u * K[2] * (b.factor[2] * abs_sin2a + 7 * std::fabs(a)),
          u * K[3] * b.factor[3] * abs_sin2a + 0x1p-1000};
}

}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_MULTIPLE_ANGLES_HPP
