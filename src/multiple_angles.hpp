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
#ifndef VORQUEN_MULTIPLE_ANGLES_HPP
#define VORQUEN_MULTIPLE_ANGLES_HPP

#include <cmath>

namespace vorquen {

struct MultipleAngles {
  double s2, s4, s6, s8;
};

inline MultipleAngles FromDoubleAngle(double s2, double c2) {
  MultipleAngles m;
  m.s2 = s2;
  m.s4 = 2 * (s2 * c2);
  const double c4 = 1 - 2 * (s2 * s2);
  m.s6 = m.s4 * c2 + c4 * s2;
  m.s8 = 2 * (m.s4 * c4);
  return m;
}

inline MultipleAngles FromAngle(double s, double c) {
  return FromDoubleAngle(2 * (s * c), 1 - 2 * (s * s));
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

// The four bounds for coefficients K and angle a with |sin 2a| = abs_s2.
// The reference forms 6a as the rounded product 6*a (2a, 4a and 8a are
// exact), which moves its sine by up to 6u|a| more.  The last bound also
// gets 2^-1000, so that underflow, where relative bounds fail, never
// passes a check.
struct Bounds {
  double e2, e4, e6, e8;
};
inline Bounds TermErrorBounds(const TermBounds& b, const double (&K)[4],
                              double a, double abs_s2) {
  constexpr double u = 0x1p-53;
  return {u * K[0] * b.factor[0] * abs_s2, u * K[1] * b.factor[1] * abs_s2,
          u * K[2] * (b.factor[2] * abs_s2 + 7 * std::fabs(a)),
          u * K[3] * b.factor[3] * abs_s2 + 0x1p-1000};
}

}  // namespace vorquen

#endif  // VORQUEN_MULTIPLE_ANGLES_HPP
