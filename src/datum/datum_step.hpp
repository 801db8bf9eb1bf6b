// The datum step: geodetic coordinates on one ellipsoid to geocentric
// coordinates, a Helmert transformation between the two datums' geocentric
// frames, and back to geodetic coordinates on the other ellipsoid.  Plain
// IEEE arithmetic in a fixed order with the library's own sine, cosine and
// arctangent: the same bits on every platform.
//
// The ellipsoids are those EPSG gives (Krassovsky 1940: a = 6378245 m,
// 1/f = 298.3; WGS 84: a = 6378137 m, 1/f = 298.257223563), and the angle
// factors the exact pi/180 rounded to double: the datum step is compared
// with PROJ to the micrometre.  The projection keeps its own constants.
//
// Geodetic to geocentric:
//   X = (N + h) cos phi cos lam,  Y = (N + h) cos phi sin lam,
//   Z = (N (1 - e2) + h) sin phi,  N = a / sqrt(1 - e2 sin^2 phi).
// Geocentric to geodetic, without iteration: lam = atan2(Y, X); two steps
// of Bowring's formula from his starting value,
//   tan beta0 = a Z / (b p),
//   tan phi = (Z + ep2 b sin^3 beta) / (p - e2 a cos^3 beta),
//   tan beta = (1 - f) tan phi,
// each tangent kept as a pair (numerator, denominator) and its sine and
// cosine formed with one square root, so that only the final latitude needs
// the arctangent; then
//   h = p cos phi + Z sin phi - a sqrt(1 - e2 sin^2 phi).
// For points within 100 km of the ellipsoid (the heights the rules take,
// rules::kHeightLimit) the latitude in degrees is within 3 ulp of the exact
// one, and within 1 ulp for 99 % of them, and the height within 3 nm (the
// tests measure it against MPFR): far below a micrometre; the same holds
// from -2000 km to +1000 km.  The steps assume a point far from the centre
// (|p| above e2 a, about 43 km): deeper than 4000 km they fail.
//
// The Helmert transformation (EPSG methods 9606, 9607 and, with no
// rotation and scale, 9603), in its small-angle form as EPSG defines it:
//   X' = T + (1 + ds 10^-6) R X,
// position vector convention R = [[1, -rz, ry], [rz, 1, -rx], [-ry, rx, 1]],
// coordinate frame convention its transpose (the rotations' signs
// reversed), rotations given in arc-seconds.  The reverse transformation
// is the one PROJ computes, X = R^T (X' - T) / (1 + ds 10^-6): the
// transpose of the small-angle matrix, not its inverse (forward after
// reverse is off by the rotations squared and the scale times the
// rotations: 0.1 mm for EPSG:5044, 2.5 mm for EPSG:1679), and not the
// forward one with the parameters' signs changed (up to 1.7 mm away, see
// docs/datum.md).
//
// Glossary (one meaning per name):
//   a, f    semi-major axis (m), flattening
//   b       semi-minor axis a (1 - f)
//   e2      first eccentricity squared f (2 - f)
//   ep2     second eccentricity squared e2 / (1 - e2)
//   phi     geodetic latitude; lam longitude (radians inside, degrees at
//           the interface); h ellipsoidal height (m)
//   beta    parametric latitude, tan beta = (1 - f) tan phi
//   N       prime-vertical radius of curvature
//   X, Y, Z geocentric coordinates (m); p = sqrt(X^2 + Y^2)
//   T       translation (tx, ty, tz) (m); rx, ry, rz rotations; ds scale
//           difference (parts per million); R the rotation matrix
#ifndef VORQUEN_DATUM_DATUM_STEP_HPP
#define VORQUEN_DATUM_DATUM_STEP_HPP

#include <cmath>
#include <cstddef>

#include "numerics/exact_arithmetic.hpp"
#include "numerics/ieee_double.hpp"
#include "numerics/pi_bits.hpp"

namespace vorquen::datum {

struct Ellipsoid {
  double a, f, b, e2, ep2;
};
constexpr Ellipsoid MakeEllipsoid(double a, double inverse_flattening) {
  const double f = 1 / inverse_flattening;
  const double e2 = f * (2 - f);
  return {a, f, a * (1 - f), e2, e2 / (1 - e2)};
}
inline constexpr Ellipsoid kKrassovsky = MakeEllipsoid(6378245, 298.3);
inline constexpr Ellipsoid kWgs84 = MakeEllipsoid(6378137, 298.257223563);

// Longitude and latitude in degrees (east, north positive), height in
// metres above the ellipsoid.
struct Geodetic {
  double lon, lat, h;
};
struct Geocentric {
  double X, Y, Z;
};

// Geodetic to geocentric and back; without with_height, the height is not
// worked out (NaN: the horizontal result is the same, and a caller that has
// no use for the height saves its square root).
Geocentric ToGeocentric(const Ellipsoid& e, const Geodetic& g);
Geodetic ToGeodetic(const Ellipsoid& e, const Geocentric& c,
                    bool with_height = true);

enum class Convention { kPositionVector, kCoordinateFrame };

// Seven parameters as EPSG publishes them.
struct Helmert {
  double tx, ty, tz;  // metres
  double rx, ry, rz;  // arc-seconds
  double ds;          // parts per million
  Convention convention;
};

// Whether it has rotations or a scale difference (EPSG methods 9606 and
// 9607), not translations only (9603).
constexpr bool RotatesOrScales(const Helmert& t) {
  return t.rx != 0 || t.ry != 0 || t.rz != 0 || t.ds != 0;
}

// The formulas, shared by the per-point functions and the batch kernel's
// lanes: plain arithmetic without branches, always inlined (each
// instruction set's copy stays in its caller).

// pi/180 rounded to double, as PROJ and every geodetic library convert
// (the projection's own truncated factors are its own).
inline constexpr double kRadiansPerDegree = 0.017453292519943295;
// An arc-second in radians: pi/648000 rounded through the degree.
inline constexpr double kRadiansPerArcSecond = kRadiansPerDegree / 3600;
// 180/pi as a double-double from the generated bits of pi: a result in
// radians becomes degrees with one rounding, not two.
inline constexpr numerics::DoubleDouble kDegreesPerRadian = numerics::DividedBy(
    numerics::DoubleDouble{180, 0},
    numerics::DoubleDouble{2 * numerics::HalfPiBits(0, 53),
                           2 * numerics::HalfPiBits(53, 53)});
VORQUEN_ALWAYS_INLINE inline double ToDegrees(double radians) {
  const numerics::DoubleDouble d = numerics::Times(kDegreesPerRadian, radians);
  return d.hi + d.lo;
}

// A longitude beyond +-180 degrees brought into [-180, 180] before it
// becomes radians, exactly: remainder() by 360 is exact (IEEE 754 defines
// it so), while the product with pi/180 rounds a large longitude's
// fraction of a turn away (395824185999397.6, which is 37.625 plus whole
// turns, would come out 998 m off).  Longitudes within +-180, NaN and
// infinities are left as they are: the bits of every ordinary point stay.
inline double ReducedLongitude(double lon) {
  if (std::fabs(lon) <= 180 || !std::isfinite(lon)) return lon;
  return std::remainder(lon, 360.0);
}

// X, Y, Z from the sine and cosine of phi and lam and the height h.
VORQUEN_ALWAYS_INLINE inline Geocentric GeocentricOf(const Ellipsoid& e,
                                                     double sin_phi,
                                                     double cos_phi,
                                                     double sin_lam,
                                                     double cos_lam, double h) {
  const double N = e.a / std::sqrt(1 - e.e2 * (sin_phi * sin_phi));
  const double horizontal = (N + h) * cos_phi;
  return {horizontal * cos_lam, horizontal * sin_lam,
          (N * (1 - e.e2) + h) * sin_phi};
}

// The rotations in radians with the signs of the position vector
// convention (coordinate frame rotations reversed), and the scale 1 + ds
// 10^-6.
struct Rotation {
  double x, y, z;
};
inline Rotation RotationOf(const Helmert& t) {
  const double sign = t.convention == Convention::kPositionVector ? 1 : -1;
  return {sign * (t.rx * kRadiansPerArcSecond),
          sign * (t.ry * kRadiansPerArcSecond),
          sign * (t.rz * kRadiansPerArcSecond)};
}
inline double ScaleOf(const Helmert& t) { return 1 + t.ds * 1e-6; }

// X' = T + m R X and its reverse X = R^T (X' - T) / m, for the rotation r
// and scale m of t.
VORQUEN_ALWAYS_INLINE inline Geocentric HelmertForward(const Helmert& t,
                                                       const Rotation& r,
                                                       double m,
                                                       const Geocentric& c) {
  return {t.tx + m * ((c.X - r.z * c.Y) + r.y * c.Z),
          t.ty + m * ((r.z * c.X + c.Y) - r.x * c.Z),
          t.tz + m * ((c.Z - r.y * c.X) + r.x * c.Y)};
}
VORQUEN_ALWAYS_INLINE inline Geocentric HelmertReverse(const Helmert& t,
                                                       const Rotation& r,
                                                       double m,
                                                       const Geocentric& c) {
  const double dx = (c.X - t.tx) / m, dy = (c.Y - t.ty) / m,
               dz = (c.Z - t.tz) / m;
  return {(dx + r.z * dy) - r.y * dz, (dy - r.z * dx) + r.x * dz,
          (dz + r.y * dx) - r.x * dy};
}
inline Geocentric HelmertForward(const Helmert& t, const Geocentric& c) {
  return HelmertForward(t, RotationOf(t), ScaleOf(t), c);
}
inline Geocentric HelmertReverse(const Helmert& t, const Geocentric& c) {
  return HelmertReverse(t, RotationOf(t), ScaleOf(t), c);
}

// sin and cos of the angle whose tangent is num / den (den >= 0).
struct SineCosineOfTangent {
  double sin, cos;
};
VORQUEN_ALWAYS_INLINE inline SineCosineOfTangent FromTangent(double num,
                                                             double den) {
  const double r = std::sqrt(num * num + den * den);
  return {num / r, den / r};
}

// tan phi = num / den by Bowring's starting value and two steps (beta ->
// phi -> beta -> phi), and p.
struct LatitudeTangent {
  double num, den, p;
};
VORQUEN_ALWAYS_INLINE inline LatitudeTangent BowringLatitude(
    const Ellipsoid& e, const Geocentric& c) {
  const double p = std::sqrt(c.X * c.X + c.Y * c.Y);
  double beta_num = e.a * c.Z, beta_den = e.b * p;
  double phi_num = 0, phi_den = 0;
  for (int step = 0; step < 2; ++step) {
    const SineCosineOfTangent beta = FromTangent(beta_num, beta_den);
    phi_num = c.Z + e.ep2 * e.b * (beta.sin * beta.sin * beta.sin);
    phi_den = p - e.e2 * e.a * (beta.cos * beta.cos * beta.cos);
    beta_num = (1 - e.f) * phi_num;
    beta_den = phi_den;
  }
  return {phi_num, phi_den, p};
}

// h = p cos phi + Z sin phi - a sqrt(1 - e2 sin^2 phi).
VORQUEN_ALWAYS_INLINE inline double HeightAt(const Ellipsoid& e,
                                             const LatitudeTangent& t,
                                             double Z) {
  const SineCosineOfTangent phi = FromTangent(t.num, t.den);
  return (t.p * phi.cos + Z * phi.sin) -
         e.a * std::sqrt(1 - e.e2 * (phi.sin * phi.sin));
}

// The whole step for a transformation `to_wgs84` from the Krassovsky
// datum to WGS 84: that transformation, and its reverse.
Geodetic ToWgs84(const Helmert& to_wgs84, const Geodetic& local,
                 bool with_height = true);
Geodetic FromWgs84(const Helmert& to_wgs84, const Geodetic& wgs,
                   bool with_height = true);

}  // namespace vorquen::datum

#endif  // VORQUEN_DATUM_DATUM_STEP_HPP
