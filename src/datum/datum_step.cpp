/*
 * Carries one point at a time through the header's inline formulas: degrees to geocentric metres,
 * the Helmert shift, then degrees on the other ellipsoid. No state is kept between calls.
 */
#include "datum/datum_step.hpp"

#include <limits>

#include "numerics/arctangent.hpp"
#include "numerics/sin_cos.hpp"

namespace vorquen::datum {

Geocentric ToGeocentric(const Ellipsoid& e, const Geodetic& g) {
  const numerics::SineCosine phi = numerics::SinCos(g.lat * kRadiansPerDegree);
  const numerics::SineCosine lam =
      numerics::SinCos(ReducedLongitude(g.lon) * kRadiansPerDegree);
  return GeocentricOf(e, phi.sin, phi.cos, lam.sin, lam.cos, g.h);
}

Geodetic ToGeodetic(const Ellipsoid& e, const Geocentric& c, bool with_height) {
  const LatitudeTangent phi = BowringLatitude(e, c);
  const double h = with_height ? HeightAt(e, phi, c.Z)
                               : std::numeric_limits<double>::quiet_NaN();
  // The pair goes in undivided: on the polar axis p and cos beta are 0, so phi.den is 0 and a
  // quotient would divide by zero.
  return {ToDegrees(numerics::Atan2(c.Y, c.X)),
          ToDegrees(numerics::Atan2(phi.num, phi.den)), h};
}

Geodetic ToWgs84(const Helmert& to_wgs84, const Geodetic& local,
                 bool with_height) {
  return ToGeodetic(kWgs84,
                    HelmertForward(to_wgs84, ToGeocentric(kKrassovsky, local)),
                    with_height);
}

Geodetic FromWgs84(const Helmert& to_wgs84, const Geodetic& wgs,
                   bool with_height) {
  // The same to_wgs84 parameters serve both directions; the ellipsoids swap places here along with
  // the choice of HelmertReverse.
  return ToGeodetic(kKrassovsky,
                    HelmertReverse(to_wgs84, ToGeocentric(kWgs84, wgs)),
                    with_height);
}

}  // namespace vorquen::datum
