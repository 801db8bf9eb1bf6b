// The inverse Gauss-Krueger series, shared by the per-call core
// (inverse.cpp) and the batch kernel: northing and relative easting back
// to geodetic latitude and longitude.
//
// The footpoint latitude Bf (the latitude whose meridian arc equals x) comes
// from a closed sine series in beta = x F0.  With t, eta and D = y/Nf taken
// at the footpoint (Nf the prime-vertical radius there; Nf/Mf = 1 + eta^2):
//   B = Bf - t(1+eta^2) D^2/2
//          + t(1+eta^2)(5 + 3t^2 + eta^2 - 9 eta^2 t^2) D^4/24
//          - t(1+eta^2)(61 + 90t^2 + 45t^4) D^6/720
//   l = (D - (1 + 2t^2 + eta^2) D^3/6
//          + (5 + 28t^2 + 24t^4 + 6eta^2 + 8eta^2 t^2) D^5/120) / cos Bf
// The evaluation order below is the reference order; keep it.
//
// Symbols (one meaning each):
//   beta      footpoint argument x F0, radians
//   term2..8  the footpoint terms F2 sin 2beta, ..., F8 sin 8beta
//   Bf        footpoint latitude, radians;  sf, cf = sin Bf, cos Bf
//   Nf        prime-vertical radius at Bf, metres
//   t         tan Bf = sf / cf;  t2 = t^2, t4 = t^4
//   eta       e' cos Bf;  eta2 = eta^2
//   D         yr / Nf;  D2 = D^2, D4 = D^4
//   U, V      brackets of the latitude and longitude series
//   l         longitude difference, radians
#ifndef VORQUEN_PROJECTION_INVERSE_SERIES_HPP
#define VORQUEN_PROJECTION_INVERSE_SERIES_HPP

#include <algorithm>
#include <cmath>

#include "numerics/fourth_power.hpp"
#include "numerics/multiple_angles.hpp"
#include "numerics/sin_cos.hpp"
#include "projection/krassovsky_constants.hpp"

namespace vorquen::projection::inverse_series {

using numerics::Sin;

// Footpoint series: radians of footpoint argument per metre of northing, and
// the coefficients of sin 2beta .. sin 8beta (radians).  F0 is this
// direction's own constant, not the reciprocal of the forward K0.
constexpr double F0 = 1.570460641219e-7;
constexpr double F2 = 0.0025184647783;
constexpr double F4 = 3.6998873e-6;
constexpr double F6 = 7.4449e-9;
constexpr double F8 = 1.828e-11;
constexpr double kFootpointSineCoefficients[4] = {F2, F4, F6, F8};

constexpr double kOneSixth = 1.0 / 6;
constexpr double kOneTwelfth = 1.0 / 12;
constexpr double kOneHundredTwentieth = 1.0 / 120;
constexpr double kOneThreeHundredSixtieth = 1.0 / 360;

// Footpoint latitude from beta = x F0 (radians):
//   Bf = (((F2 sin 2beta + F8 sin 8beta) + F6 sin 6beta) + F4 sin 4beta) + beta
// the small terms first, so that beta is added last; each sine evaluated at
// its multiple angle.
inline double FootpointLatitudeBySines(double beta) {
  return F2 * Sin(beta + beta) + F8 * Sin(8 * beta) + F6 * Sin(6 * beta) +
         F4 * Sin(4 * beta) + beta;
}

// The same sum from multiple-angle sines m with error bounds `bounds`.  It
// rises with every term and every rounding step is monotonic: when the two
// ends of the bounds round to the same double, so does every set of terms
// inside them, the sine function's included.  Returns false otherwise.
inline bool FootpointLatitudeWithin(double beta,
                                    const numerics::MultipleAngles& m,
                                    const numerics::TermBounds& bounds,
                                    double* Bf) {
  const double term2 = F2 * m.sin2, term4 = F4 * m.sin4, term6 = F6 * m.sin6,
               term8 = F8 * m.sin8;
  const numerics::Bounds e = numerics::TermErrorBounds(
      bounds, kFootpointSineCoefficients, beta, std::fabs(m.sin2));
  const double low =
      (term2 - e.e2) + (term8 - e.e8) + (term6 - e.e6) + (term4 - e.e4) + beta;
  const double high =
      (term2 + e.e2) + (term8 + e.e8) + (term6 + e.e6) + (term4 + e.e4) + beta;
  *Bf = low;
  return low == high;
}

// The footpoint latitude as FootpointLatitudeBySines gives it, to the bit:
// sin 4beta .. sin 8beta from the sine and cosine of 2beta by the
// multiple-angle identities, and the four sines only in the rare case the
// check leaves open.
inline double FootpointLatitude(double beta) {
  const numerics::SineCosine at2beta = numerics::SinCos(beta + beta);
  double Bf;
  if (FootpointLatitudeWithin(
          beta, numerics::FromDoubleAngle(at2beta.sin, at2beta.cos),
          numerics::kFromDoubleAngleBounds, &Bf))
    return Bf;
  return FootpointLatitudeBySines(beta);
}

// The brackets of the latitude and longitude series, in which alone t^4
// and D^4 appear:
//   U = 1 - D^2 (3t^2 + eta^2 + 5 - 9 eta^2 t^2)/12
//         + (45 t^4 + 90 t^2 + 61) D^4/360
//   V = ((8t^2 + 6) eta^2 + 24t^4 + 28t^2 + 5) D^4/120
//         + (1 - (2t^2 + eta^2 + 1) D^2/6)
inline double LatitudeBracket(double t2, double t4, double eta2, double D2,
                              double D4) {
  return 1 - D2 * (3 * t2 + eta2 + 5 - 9 * eta2 * t2) * kOneTwelfth +
         (45 * t4 + 90 * t2 + 61) * D4 * kOneThreeHundredSixtieth;
}
inline double LongitudeBracket(double t2, double t4, double eta2, double D2,
                               double D4) {
  return ((8 * t2 + 6) * eta2 + 24 * t4 + 28 * t2 + 5) * D4 *
             kOneHundredTwentieth +
         (1 - (2 * t2 + eta2 + 1) * D2 * kOneSixth);
}

struct Brackets {
  double U, V;
};

// U and V with t^4 and D^4 as the power function gives them.  Squaring the
// squares lands within 3 ulp (relative 3u, u = 2^-53) of x^4 and the power
// function within 0.54 ulp; both brackets grow with t^4 and D^4 through
// products with non-negative factors and sums, each rounding monotonic.  So
// the brackets are formed with the squared squares widened by 6u each way,
// and when both ends agree that is the answer for the power function's
// values too (at high latitude about one call in fifty falls through to
// the exact fourth powers).
inline bool SeriesBracketsWithin(double t2, double eta2, double D2,
                                 Brackets* out) {
  constexpr double kWiden = 6 * 0x1p-53;
  const double t4 = t2 * t2, D4 = D2 * D2;
  const double t4_low = std::max(t4 - kWiden * t4, 0.0);
  const double D4_low = std::max(D4 - kWiden * D4, 0.0);
  const double t4_high = t4 + kWiden * t4, D4_high = D4 + kWiden * D4;
  *out = {LatitudeBracket(t2, t4_low, eta2, D2, D4_low),
          LongitudeBracket(t2, t4_low, eta2, D2, D4_low)};
  // Both compared without a branch (a count, not &&): the batch kernel
  // evaluates this in every lane.
  const int same = (out->U == LatitudeBracket(t2, t4_high, eta2, D2, D4_high)) +
                   (out->V == LongitudeBracket(t2, t4_high, eta2, D2, D4_high));
  return same == 2;
}
inline Brackets SeriesBrackets(double t, double t2, double eta2, double D,
                               double D2) {
  Brackets within;
  if (SeriesBracketsWithin(t2, eta2, D2, &within)) return within;
  const double t4_exact = numerics::FourthPower(t),
               D4_exact = numerics::FourthPower(D);
  return {LatitudeBracket(t2, t4_exact, eta2, D2, D4_exact),
          LongitudeBracket(t2, t4_exact, eta2, D2, D4_exact)};
}

// The quantities at the footpoint Bf (sin sf, cos cf, not a pole) for the
// relative easting yr.
struct Footpoint {
  double Nf, t, t2, eta2, D, D2;
};
inline Footpoint AtFootpoint(double sf, double cf, double yr) {
  Footpoint f;
  // Nf, prime-vertical radius at the footpoint: a / sqrt(1 - e^2 sin^2 Bf)
  f.Nf = kSemiMajorAxis / std::sqrt(1 - kEccentricitySq * sf * sf);
  f.t = sf / cf;
  f.t2 = f.t * f.t;
  const double eta = std::sqrt(kSecondEccentricitySq) * cf;
  f.eta2 = eta * eta;
  f.D = yr / f.Nf;
  f.D2 = f.D * f.D;
  return f;
}

// B (degrees) and l (radians) from the footpoint and the brackets:
//   B = Bf - U (1 + eta^2) D^2 t/2,   l = V y / (Nf cos Bf)
struct LatitudeAndDifference {
  double B, l;
};
inline LatitudeAndDifference Finish(double Bf, double cf, double yr,
                                    const Footpoint& f, const Brackets& s) {
  return {(Bf - s.U * (1 + f.eta2) * f.D2 * f.t * 0.5) * kRadToDeg,
          s.V * (yr / (f.Nf * cf))};
}

}  // namespace vorquen::projection::inverse_series

#endif  // VORQUEN_PROJECTION_INVERSE_SERIES_HPP
