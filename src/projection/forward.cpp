// Forward Gauss-Krueger projection, one point: the series of
// forward_series.hpp in their reference order.
#include <cmath>

#include "numerics/ieee_double.hpp"
#include "numerics/sin_cos.hpp"
#include "projection/central_meridian_series.hpp"
#include "projection/forward_series.hpp"
#include "projection/krassovsky_constants.hpp"

namespace vorquen::projection {

using namespace forward_series;

void CoreLBToXY(double dL, double B, double* x_out, double* y_out) {
  const double b = B * kDegToRad;
  const double l = dL * kDegToRad;
  const numerics::SineCosine at_b =
      numerics::SinCos(b);  // one reduction for both
  const SeriesTerms terms = Series(at_b.sin, at_b.cos, l);
  *x_out = MeridianArc(b, at_b.sin, at_b.cos) + terms.northing_terms;
  *y_out = terms.y;
}

}  // namespace vorquen::projection
