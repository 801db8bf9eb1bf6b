// The datum step: geodetic coordinates on one ellipsoid to geocentric
// coordinates, a Helmert transformation between the two datums' geocentric
// frames, and back to geodetic coordinates on the other ellipsoid.  Plain
// IEEE arithmetic in a fixed order with the library's own sine, cosine and
// arctangent: the same bits on every platform.
//
// The ellipsoids are those EPSG gives (Krassowsky 1940: a = 6378245 m,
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
// For points within 10 km of the ellipsoid the latitude in degrees is
// within 3 ulp of the exact one, and within 1 ulp for 99 % of them (the
// tests measure it against MPFR): far below a micrometre; the steps assume a
// point far from the centre (|p| above e2 a, about 43 km).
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
#ifndef VORQUEN_DATUM_HPP
#define VORQUEN_DATUM_HPP

namespace vorquen::datum {

struct Ellipsoid {
  double a, f, b, e2, ep2;
};
constexpr Ellipsoid MakeEllipsoid(double a, double inverse_flattening) {
  const double f = 1 / inverse_flattening;
  const double e2 = f * (2 - f);
  return {a, f, a * (1 - f), e2, e2 / (1 - e2)};
}
inline constexpr Ellipsoid kKrassowsky = MakeEllipsoid(6378245, 298.3);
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

Geocentric HelmertForward(const Helmert& t, const Geocentric& c);
Geocentric HelmertReverse(const Helmert& t, const Geocentric& c);

// The whole step for a transformation `to_wgs84` from the Krassowsky
// datum to WGS 84: that transformation, and its reverse.
Geodetic ToWgs84(const Helmert& to_wgs84, const Geodetic& local,
                 bool with_height = true);
Geodetic FromWgs84(const Helmert& to_wgs84, const Geodetic& wgs,
                   bool with_height = true);

}  // namespace vorquen::datum

#endif  // VORQUEN_DATUM_HPP
