/*
 * Serves as a slow, plain yardstick for the two conversions between longitude and latitude in
 * degrees and zone-prefixed plane coordinates. Forward, the longitude offset from the zone's
 * central meridian feeds a series in powers of that offset; the inverse first finds a latitude
 * from x alone, then corrects it by the easting. Sines, cosines and fourth powers come from the
 * MPFR helpers. Regrouping an expression can change its last bits, so the order of operations
 * matters as much as the formula.
 */
#include "reference.hpp"

#include <cmath>
#include <limits>

#include "mpfr_reference.hpp"

namespace reference {

using mpfr_reference::Cos;
using mpfr_reference::FourthPower;
using mpfr_reference::Sin;

// A NaN result is the positive quiet NaN, on every platform.
double Canonical(double v) {
  return v != v ? std::numeric_limits<double>::quiet_NaN() : v;
}

void LBToXY(std::int32_t zone, double L, double B, double* x_out,
            double* y_out) {
  const double a = 6378245, e2 = 0.006693421292942224,
               ep2 = 0.006738525115790399, rho = 0.017453292522222223;
  const double n = static_cast<double>(zone) - 30;
  // Zone 50 gives n = 20 and a central meridian of 117, so L = 118 leaves dL = 1. Whole turns are
  // not removed: -179 in zone 60 gives -356, while 181 gives 4.
  const double dL = L - (n * 6 - 3);

  const double b = B * rho, l = dL * rho;
  const double s = Sin(b), s2 = s * s, c2 = 1 - s2;
  const double Nc = a * Cos(b) / std::sqrt(1 - e2 * s2);
  const double eta2 = ep2 * c2, c4 = c2 * c2, m = Nc * l;
  const double X = 6367558.4971 * b - 16036.4803 * Sin(b + b) +
                   16.8281 * Sin(4 * b) - 0.02198 * Sin(6 * b) +
                   0.000031 * Sin(8 * b);
  const double P = (61 * c4 - (58 * c2 - s2) * s2) * (l * l) * (1.0 / 30) +
                   (9 + 4 * eta2) * eta2 * c2 + (5 * c2 - s2);
  const double l3 = l * l * l;
  const double x = X + s * l * (m * 0.5 + Nc * l3 * P * (1.0 / 24));
  const double Q =
      (5 * c4 - ((58 * eta2 + 18) * c2 - s2) * s2 + 14 * eta2 * c4) * (l * l) *
          (1.0 / 20) +
      (c2 - s2) + eta2 * c2;
  const double y = m + Nc * l3 * Q * (1.0 / 6);
  *x_out = Canonical(x);
  *y_out = Canonical((n * 1000000 + y) + 500000);
}

void XYToLB(std::int32_t zone, double x, double y, double* L_out,
            double* B_out) {
  const double a = 6378245, e2 = 0.006693421292942224,
               ep2 = 0.006738525115790399, sigma = 57.29577957855229;
  const double n = static_cast<double>(zone) - 30;
  // Undoes the forward offset in two steps: for zone 50, 20585396.049 becomes 585396.049, then
  // 85396.049.
  const double yr = (y - n * 1000000) - 500000;

  const double beta = x * 1.570460641219e-7;
  const double Bf = 0.0025184647783 * Sin(beta + beta) +
                    1.828e-11 * Sin(8 * beta) + 7.4449e-9 * Sin(6 * beta) +
                    3.6998873e-6 * Sin(4 * beta) + beta;
  const double sf = Sin(Bf), cf = Cos(Bf);
  if (std::isnan(cf)) {  // missing northing: no answer
    *L_out = *B_out = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  // True once cf is too small to change 1 when added, which keeps sf / cf below from blowing up.
  // The easting is ignored here, and the sign of sf picks the pole.
  if (cf + 1 == 1) {  // the pole
    *L_out = 0;
    *B_out = sf + 1 > 1 ? 90 : -90;
    return;
  }
  const double Nf = a / std::sqrt(1 - e2 * sf * sf);
  const double t = sf / cf, t2 = t * t, t4 = FourthPower(t);
  const double eta = std::sqrt(ep2) * cf, eta2 = eta * eta;
  const double D = yr / Nf, D2 = D * D, D4 = FourthPower(D);
  const double U = 1 - D2 * (3 * t2 + eta2 + 5 - 9 * eta2 * t2) * (1.0 / 12) +
                   (45 * t4 + 90 * t2 + 61) * D4 * (1.0 / 360);
  *B_out = Canonical((Bf - U * (1 + eta2) * D2 * t * 0.5) * sigma);
  const double V =
      ((8 * t2 + 6) * eta2 + 24 * t4 + 28 * t2 + 5) * D4 * (1.0 / 120) +
      (1 - (2 * t2 + eta2 + 1) * D2 * (1.0 / 6));
  *L_out = Canonical(((V * (yr / (Nf * cf))) * sigma + n * 6) - 3);
}

}  // namespace reference

// C entry points for the point table program.
extern "C" void reference_lb_to_xy(std::int32_t zone, double a, double b,
                                   double* out1, double* out2) {
  reference::LBToXY(zone, a, b, out1, out2);
}
// Here a is x and b is y; out1 receives the longitude and out2 the latitude.
extern "C" void reference_xy_to_lb(std::int32_t zone, double a, double b,
                                   double* out1, double* out2) {
  reference::XYToLB(zone, a, b, out1, out2);
}
