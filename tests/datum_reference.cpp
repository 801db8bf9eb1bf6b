/*
 * Shifts geodetic points between WGS 84 and the Krassovsky ellipsoid in double arithmetic, with
 * the arctangent and the change to degrees worked in MPFR. Both directions run geodetic to
 * geocentric, through the seven Helmert parameters, and back to geodetic on the other ellipsoid.
 * Results are compared bit for bit, so the grouping of sums and products matters: an algebraically
 * equal rewrite can change the last bit.
 */
#include "datum_reference.hpp"

#include <mpfr.h>

#include <cmath>

#include "mpfr_reference.hpp"

namespace datum_reference {
namespace {

namespace datum = vorquen::datum;

constexpr double kRadiansPerDegree = 0.017453292519943295;

double Atan2(double y, double x) {
  mpfr_t a, b;
  mpfr_inits2(256, a, b, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(a, y, MPFR_RNDN);
  mpfr_set_d(b, x, MPFR_RNDN);
  mpfr_atan2(a, a, b, MPFR_RNDN);
  const double v = mpfr_get_d(a, MPFR_RNDN);
  mpfr_clears(a, b, static_cast<mpfr_ptr>(nullptr));
  return v;
}

// radians 180/pi, rounded once.
double Degrees(double radians) {
  // Multiplying and dividing at 256 bits avoids the extra error of a 180/pi already rounded to
  // double.
  mpfr_t r, pi;
  mpfr_inits2(256, r, pi, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(r, radians, MPFR_RNDN);
  mpfr_mul_ui(r, r, 180, MPFR_RNDN);
  mpfr_const_pi(pi, MPFR_RNDN);
  mpfr_div(r, r, pi, MPFR_RNDN);
  const double v = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clears(r, pi, static_cast<mpfr_ptr>(nullptr));
  return v;
}

// A longitude of 190 becomes -170, while exactly 180 stays as it is.
datum::Geocentric Geocentric(const datum::Ellipsoid& e,
                             const datum::Geodetic& g) {
  // A longitude beyond +-180 degrees is first reduced by whole turns, exactly.
  const double lon =
      std::fabs(g.lon) <= 180 ? g.lon : std::remainder(g.lon, 360.0);
  const double phi = g.lat * kRadiansPerDegree, lam = lon * kRadiansPerDegree;
  const double sphi = mpfr_reference::Sin(phi), cphi = mpfr_reference::Cos(phi);
  const double N = e.a / std::sqrt(1 - e.e2 * (sphi * sphi));
  const double horizontal = (N + g.h) * cphi;
  return {horizontal * mpfr_reference::Cos(lam),
          horizontal * mpfr_reference::Sin(lam), (N * (1 - e.e2) + g.h) * sphi};
}

datum::Geodetic Geodetic(const datum::Ellipsoid& e,
                         const datum::Geocentric& c) {
  // Not std::hypot, which may round differently.
  const double p = std::sqrt(c.X * c.X + c.Y * c.Y);
  // tan beta0 = a Z / (b p); two Bowring steps.
  double bn = e.a * c.Z, bd = e.b * p, pn = 0, pd = 0;
  // bn/bd holds tan beta and pn/pd tan phi, kept as pairs so that a pole, where p is 0, needs no
  // division by zero.
  for (int step = 0; step < 2; ++step) {
    const double r = std::sqrt(bn * bn + bd * bd);
    const double sb = bn / r, cb = bd / r;
    pn = c.Z + e.ep2 * e.b * (sb * sb * sb);
    pd = p - e.e2 * e.a * (cb * cb * cb);
    bn = (1 - e.f) * pn;
    bd = pd;
  }
  // Normalising the pair gives the sine and cosine of the latitude without a trigonometric call.
  // The height formula also holds at a pole, where it reduces to |Z| - b.
  const double r = std::sqrt(pn * pn + pd * pd);
  const double sphi = pn / r, cphi = pd / r;
  const double h =
      (p * cphi + c.Z * sphi) - e.a * std::sqrt(1 - e.e2 * (sphi * sphi));
  return {Degrees(Atan2(c.Y, c.X)), Degrees(Atan2(pn, pd)), h};
}

// Rotations in radians, position vector signs.
void Rotation(const datum::Helmert& t, double* rx, double* ry, double* rz) {
  // A coordinate frame ry of -0.35 becomes +0.35 arc-seconds here.
  const double sign =
      t.convention == datum::Convention::kPositionVector ? 1 : -1;
  const double arc_second = kRadiansPerDegree / 3600;
  *rx = sign * (t.rx * arc_second);
  *ry = sign * (t.ry * arc_second);
  *rz = sign * (t.rz * arc_second);
}

}  // namespace

// Undoes ToWgs84 in reverse order: translation, scale, then rotation with the signs flipped. That
// small-angle matrix is the transpose, not the exact inverse, so a round trip leaves a
// second-order residue.
datum::Geodetic FromWgs84(const datum::Helmert& t, const datum::Geodetic& wgs) {
  const datum::Geocentric c = Geocentric(datum::kWgs84, wgs);
  double rx, ry, rz;
  Rotation(t, &rx, &ry, &rz);
  // ds is in parts per million: -0.22 gives 0.99999978.
  const double m = 1 + t.ds * 1e-6;
  const double dx = (c.X - t.tx) / m, dy = (c.Y - t.ty) / m,
               dz = (c.Z - t.tz) / m;
  return Geodetic(datum::kKrassovsky,
                  {(dx + rz * dy) - ry * dz, (dy - rz * dx) + rx * dz,
                   (dz + ry * dx) - rx * dy});
}

// The parameters are defined in this direction, so the translation is added last, unscaled.
datum::Geodetic ToWgs84(const datum::Helmert& t, const datum::Geodetic& local) {
  const datum::Geocentric c = Geocentric(datum::kKrassovsky, local);
  double rx, ry, rz;
  Rotation(t, &rx, &ry, &rz);
  const double m = 1 + t.ds * 1e-6;
  return Geodetic(datum::kWgs84, {t.tx + m * ((c.X - rz * c.Y) + ry * c.Z),
                                  t.ty + m * ((rz * c.X + c.Y) - rx * c.Z),
                                  t.tz + m * ((c.Z - ry * c.X) + rx * c.Y)});
}

}  // namespace datum_reference
