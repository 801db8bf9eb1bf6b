#include "datum.hpp"

#include <cmath>
#include <limits>

#include "arctangent.hpp"
#include "exact_arithmetic.hpp"
#include "numerics.hpp"
#include "pi_bits.hpp"
#include "sin_cos.hpp"

namespace vorquen::datum {

namespace {

// pi/180 rounded to double, as PROJ and every geodetic library convert
// (the projection's own truncated factors are its own).
constexpr double kRadiansPerDegree = 0.017453292519943295;
// 180/pi as a double-double from the generated bits of pi: a result in
// radians becomes degrees with one rounding, not two.
constexpr DoubleDouble kDegreesPerRadian =
    DividedBy(DoubleDouble{180, 0},
              DoubleDouble{2 * HalfPiBits(0, 53), 2 * HalfPiBits(53, 53)});
double ToDegrees(double radians) {
  const DoubleDouble d = Times(kDegreesPerRadian, radians);
  return d.hi + d.lo;
}
// An arc-second in radians: pi/648000 rounded through the degree.
constexpr double kRadiansPerArcSecond = kRadiansPerDegree / 3600;

// The rotations in radians with the signs of the position vector
// convention (coordinate frame rotations reversed).
struct Rotation {
  double x, y, z;
};
Rotation RotationOf(const Helmert& t) {
  const double sign = t.convention == Convention::kPositionVector ? 1 : -1;
  return {sign * (t.rx * kRadiansPerArcSecond),
          sign * (t.ry * kRadiansPerArcSecond),
          sign * (t.rz * kRadiansPerArcSecond)};
}

// 1 + ds 10^-6.
double ScaleOf(const Helmert& t) { return 1 + t.ds * 1e-6; }

// sin and cos of the angle whose tangent is num / den (den >= 0).
struct SineCosineOfTangent {
  double sin, cos;
};
SineCosineOfTangent FromTangent(double num, double den) {
  const double r = std::sqrt(num * num + den * den);
  return {num / r, den / r};
}

}  // namespace

Geocentric ToGeocentric(const Ellipsoid& e, const Geodetic& g) {
  const SineCosine phi = SinCos(g.lat * kRadiansPerDegree);
  const SineCosine lam = SinCos(g.lon * kRadiansPerDegree);
  const double N = e.a / std::sqrt(1 - e.e2 * (phi.sin * phi.sin));
  const double horizontal = (N + g.h) * phi.cos;
  return {horizontal * lam.cos, horizontal * lam.sin,
          (N * (1 - e.e2) + g.h) * phi.sin};
}

Geodetic ToGeodetic(const Ellipsoid& e, const Geocentric& c, bool with_height) {
  const double p = std::sqrt(c.X * c.X + c.Y * c.Y);
  // Bowring's starting value, then two steps: beta -> phi -> beta -> phi.
  double beta_num = e.a * c.Z, beta_den = e.b * p;
  double phi_num = 0, phi_den = 0;
  for (int step = 0; step < 2; ++step) {
    const SineCosineOfTangent beta = FromTangent(beta_num, beta_den);
    phi_num = c.Z + e.ep2 * e.b * (beta.sin * beta.sin * beta.sin);
    phi_den = p - e.e2 * e.a * (beta.cos * beta.cos * beta.cos);
    beta_num = (1 - e.f) * phi_num;
    beta_den = phi_den;
  }
  double h = std::numeric_limits<double>::quiet_NaN();
  if (with_height) {
    const SineCosineOfTangent phi = FromTangent(phi_num, phi_den);
    h = (p * phi.cos + c.Z * phi.sin) -
        e.a * std::sqrt(1 - e.e2 * (phi.sin * phi.sin));
  }
  return {ToDegrees(Atan2(c.Y, c.X)), ToDegrees(Atan2(phi_num, phi_den)), h};
}

Geocentric HelmertForward(const Helmert& t, const Geocentric& c) {
  const Rotation r = RotationOf(t);
  const double m = ScaleOf(t);
  return {t.tx + m * ((c.X - r.z * c.Y) + r.y * c.Z),
          t.ty + m * ((r.z * c.X + c.Y) - r.x * c.Z),
          t.tz + m * ((c.Z - r.y * c.X) + r.x * c.Y)};
}

Geocentric HelmertReverse(const Helmert& t, const Geocentric& c) {
  const Rotation r = RotationOf(t);
  const double m = ScaleOf(t);
  const double dx = (c.X - t.tx) / m, dy = (c.Y - t.ty) / m,
               dz = (c.Z - t.tz) / m;
  return {(dx + r.z * dy) - r.y * dz, (dy - r.z * dx) + r.x * dz,
          (dz + r.y * dx) - r.x * dy};
}

Geodetic ToWgs84(const Helmert& to_wgs84, const Geodetic& local,
                 bool with_height) {
  return ToGeodetic(kWgs84,
                    HelmertForward(to_wgs84, ToGeocentric(kKrassowsky, local)),
                    with_height);
}

Geodetic FromWgs84(const Helmert& to_wgs84, const Geodetic& wgs,
                   bool with_height) {
  return ToGeodetic(kKrassowsky,
                    HelmertReverse(to_wgs84, ToGeocentric(kWgs84, wgs)),
                    with_height);
}

}  // namespace vorquen::datum
