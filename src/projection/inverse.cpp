// Inverse Gauss-Krueger projection, one point: the series of
// inverse_series.hpp in their reference order, and the pole guard.
#include <cmath>
#include <limits>

#include "numerics/ieee_double.hpp"
#include "numerics/sin_cos.hpp"
#include "projection/central_meridian_series.hpp"
#include "projection/inverse_series.hpp"
#include "projection/krassovsky_constants.hpp"
#include "projection/zone_convention.hpp"

namespace vorquen::projection {

using namespace inverse_series;

void CoreXYToLB(std::int32_t zone, double x, double yr, double* L_out,
                double* B_out) {
  const double Bf = FootpointLatitude(x * F0);
  const numerics::SineCosine at_Bf = numerics::SinCos(Bf);
  const double sf = at_Bf.sin;
  const double cf = at_Bf.cos;

  // A northing that is NaN or infinite is missing data, not a pole: answer
  // NaN rather than a valid-looking point.
  if (std::isnan(cf)) {
    *L_out = std::numeric_limits<double>::quiet_NaN();
    *B_out = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  // Footpoint on a pole to the resolution of a double: every meridian meets
  // there, the series would divide by cos Bf = 0.  Answer the pole itself,
  // with longitude 0.
  if (cf + 1 == 1) {
    *L_out = 0;
    *B_out = sf + 1 > 1 ? 90 : -90;
    return;
  }

  const Footpoint f = AtFootpoint(sf, cf, yr);
  const LatitudeAndDifference r =
      Finish(Bf, cf, yr, f, SeriesBrackets(f.t, f.t2, f.eta2, f.D, f.D2));
  *B_out = r.B;
  *L_out = LongitudeAtOffset(ZoneOffset(zone), r.l * kRadToDeg);
}

}  // namespace vorquen::projection
