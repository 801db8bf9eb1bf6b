// The forward Gauss-Krueger series, shared by the per-call core
// (forward.cpp) and the batch kernel: geodetic latitude and longitude
// difference to northing and relative easting, by the classical power
// series in the longitude difference l (to l^6 for x, l^5 for y).
//
// With t = tan B, eta^2 = e'^2 cos^2 B and N the prime-vertical radius,
//   x = X + N t cos^2B l^2/2 + N t cos^4B (5 - t^2 + 9 eta^2 + 4 eta^4) l^4/24
//         + N t cos^6B (61 - 58 t^2 + t^4) l^6/720
//   y = N cosB l + N cos^3B (1 - t^2 + eta^2) l^3/6
//         + N cos^5B (5 - 18 t^2 + t^4 + 14 eta^2 - 58 t^2 eta^2) l^5/120
// The series are evaluated with s = sin B and c2 = cos^2 B = 1 - s^2 so that
// nothing is divided by cos B and nothing forms tan B: the poles stay finite.
// The evaluation order below is the reference order; keep it.
//
// Symbols (one meaning each):
//   b, l      latitude and longitude difference in radians (forward factor)
//   s         sin b
//   s2, c2    sin^2 b and cos^2 b = 1 - s2;   c4 = c2^2
//   eta2      eta^2 = e'^2 cos^2 b
//   Nc        N cos b, the prime-vertical radius times cos b, metres
//   m         Nc l;   l2 = l^2, l3 = l^3
//   X         meridian arc from the equator to b, metres
//   P, Q      brackets of the higher northing and easting terms
//   term0..8  the meridian-arc terms K0 b, K2 sin 2b, ..., K8 sin 8b
#ifndef VORQUEN_PROJECTION_FORWARD_SERIES_HPP
#define VORQUEN_PROJECTION_FORWARD_SERIES_HPP

#include <cmath>

#include "numerics/multiple_angles.hpp"
#include "numerics/sin_cos.hpp"
#include "projection/krassovsky_constants.hpp"

namespace vorquen::projection::forward_series {

using numerics::Sin;

// Meridian-arc series of the Krassovsky ellipsoid, metres per radian and
// metres.  K0 is this direction's own rounding of the mean radius.
constexpr double K0 = 6367558.4971;
constexpr double K2 = 16036.4803;
constexpr double K4 = 16.8281;
constexpr double K6 = 0.02198;
constexpr double K8 = 0.000031;
constexpr double kArcSineCoefficients[4] = {K2, K4, K6, K8};

constexpr double kOneTwentieth = 1.0 / 20;
constexpr double kOneTwentyFourth = 1.0 / 24;
constexpr double kOneThirtieth = 1.0 / 30;
constexpr double kOneSixth = 1.0 / 6;

// Meridian arc from the equator to latitude b (radians):
//   X = K0 b - K2 sin 2b + K4 sin 4b - K6 sin 6b + K8 sin 8b
// summed left to right, each sine evaluated at its multiple angle.
inline double MeridianArcBySines(double b) {
  return K0 * b - K2 * Sin(b + b) + K4 * Sin(4 * b) - K6 * Sin(6 * b) +
         K8 * Sin(8 * b);
}

// The same sum from multiple-angle sines m that carry the error bounds
// `bounds`.  The sum rises with the K4 and K8 terms, falls with the K2 and
// K6 terms, and every rounding step is monotonic; so it is formed at the
// two ends of the bounds, and when both ends round to the same double every
// set of terms inside the bounds, the sine function's included, gives that
// double.  Returns false when the ends differ.
inline bool MeridianArcWithin(double b, const numerics::MultipleAngles& m,
                              const numerics::TermBounds& bounds, double* X) {
  const double term0 = K0 * b;
  const double term2 = K2 * m.sin2, term4 = K4 * m.sin4, term6 = K6 * m.sin6,
               term8 = K8 * m.sin8;
  const numerics::Bounds e = numerics::TermErrorBounds(
      bounds, kArcSineCoefficients, b, std::fabs(m.sin2));
  const double low =
      term0 - (term2 + e.e2) + (term4 - e.e4) - (term6 + e.e6) + (term8 - e.e8);
  const double high =
      term0 - (term2 - e.e2) + (term4 + e.e4) - (term6 - e.e6) + (term8 + e.e8);
  *X = low;
  return low == high;
}

// The meridian arc as MeridianArcBySines gives it, to the bit, mostly
// without calling the sine: from sin b and cos b (about 97 calls in 100),
// else from the sine and cosine of 2b (nearly all the rest), else by the
// four sines.
inline double MeridianArc(double b, double sin_b, double cos_b) {
  double X;
  if (MeridianArcWithin(b, numerics::FromAngle(sin_b, cos_b),
                        numerics::kFromAngleBounds, &X))
    return X;
  const numerics::SineCosine at2b = numerics::SinCos(b + b);
  if (MeridianArcWithin(b, numerics::FromDoubleAngle(at2b.sin, at2b.cos),
                        numerics::kFromDoubleAngleBounds, &X))
    return X;
  return MeridianArcBySines(b);
}

// Bracket of the l^4 and l^6 northing terms, divided by cos^2 B:
//   P = (61 c^4 - (58 c^2 - s^2) s^2) l^2/30 + (9 + 4 eta^2) eta^2 c^2
//       + (5 c^2 - s^2)
// which is cos^2B (5 - t^2 + 9 eta^2 + 4 eta^4) + cos^4B (61 - 58t^2 + t^4)
// l^2/30 with t^2 cos^2 B = s^2.
inline double NorthingBracket(double s2, double c2, double c4, double eta2,
                              double l2) {
  return (61 * c4 - (58 * c2 - s2) * s2) * l2 * kOneThirtieth +
         (9 + 4 * eta2) * eta2 * c2 + (5 * c2 - s2);
}

// Bracket of the l^3 and l^5 easting terms:
//   Q = (5 c^4 - ((58 eta^2 + 18) c^2 - s^2) s^2 + 14 eta^2 c^4) l^2/20
//       + (c^2 - s^2) + eta^2 c^2
// i.e. cos^2B (1 - t^2 + eta^2) + cos^4B (5 - 18t^2 + t^4 + 14eta^2
// - 58t^2 eta^2) l^2/20.
inline double EastingBracket(double s2, double c2, double c4, double eta2,
                             double l2) {
  return (5 * c4 - ((58 * eta2 + 18) * c2 - s2) * s2 + 14 * eta2 * c4) * l2 *
             kOneTwentieth +
         (c2 - s2) + eta2 * c2;
}

// Everything but the meridian arc, from sin b and cos b (one pair for
// both) and l: x = X + northing_terms, and the relative easting y.
struct SeriesTerms {
  double northing_terms, y;
};
inline SeriesTerms Series(double s, double cos_b, double l) {
  const double s2 = s * s;
  const double c2 = 1 - s2;
  // Nc = N cos B = a cos B / sqrt(1 - e^2 sin^2 B)
  const double Nc =
      kSemiMajorAxis * cos_b / std::sqrt(1 - kEccentricitySq * s2);
  const double eta2 = kSecondEccentricitySq * c2;
  const double c4 = c2 * c2;
  const double m = Nc * l;
  const double l2 = l * l;
  const double l3 = l2 * l;
  const double P = NorthingBracket(s2, c2, c4, eta2, l2);
  const double Q = EastingBracket(s2, c2, c4, eta2, l2);
  return {s * l * (m * 0.5 + Nc * l3 * P * kOneTwentyFourth),
          m + Nc * l3 * Q * kOneSixth};
}

}  // namespace vorquen::projection::forward_series

#endif  // VORQUEN_PROJECTION_FORWARD_SERIES_HPP
