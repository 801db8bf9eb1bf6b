// Accuracy of Vorquen against exact transverse Mercator (GeographicLib's
// TransverseMercatorExact, Krassovsky: a = 6378245 m, f = 1/298.3, k0 = 1)
// over one 6-degree zone, 0..84 deg latitude, and what the differences come
// from.  Writes markdown tables to standard output and gnuplot data files
// (dL, B, error) into the directory given as the only argument.
//
// Errors (the zone is symmetric, so 0 <= dL <= 3 covers it):
//   forward   |(x, y) - exact| in millimetres;
//   inverse   the library's (L, B) for the exact plane point, in degrees and
//             as a distance on the ellipsoid in millimetres;
//   round trip  forward then inverse, in degrees and millimetres.
// Causes of the forward error, each measured on its own with the exact
// projection: the listed e^2 instead of the one from f = 1/298.3; the
// forward angle factor 3.141592654/180 instead of pi/180 (it scales both
// angles by 1 + 1.3e-10); and what is left, the truncation of the series
// and the rounding of its coefficients.
#include <GeographicLib/TransverseMercatorExact.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "vorquen.h"

namespace {

using GeographicLib::TransverseMercatorExact;

constexpr double kA = 6378245;
constexpr double kF = 1 / 298.3;
constexpr double kListedE2 = 0.006693421292942224;
constexpr double kPi = 3.141592653589793;
constexpr double kForwardAngleScale = 3.141592654 / kPi;  // 1 + 1.3e-10
constexpr int kZone = 31;                                 // central meridian 3
constexpr double kL0 = 3;

// Distance on the ellipsoid (a, f) of a small change dL, dB (degrees) at B.
double GroundMetres(double B, double dL, double dB) {
  const double e2 = kF * (2 - kF), rad = kPi / 180;
  const double s = std::sin(B * rad), w = std::sqrt(1 - e2 * s * s);
  const double N = kA / w, M = kA * (1 - e2) / (w * w * w);
  return std::hypot(dB * rad * M, dL * rad * N * std::cos(B * rad));
}

struct Cell {
  double dL, B;
  double forward_mm, inverse_deg, inverse_mm, round_trip_deg, round_trip_mm;
  double cause_e2_mm, cause_angle_mm, cause_series_mm;
  double inverse_no_angle_mm;  // inverse with 180/pi in place of kRadToDeg
  double truncation_mm;        // growth of cause 3 away from the meridian
};

// Bands of the summary tables: the zone (0..3 deg) and beyond it.
const double kLongitudeBands[] = {0, 1, 2, 3, 4.5, 6};
constexpr int kLongitudeBandCount = 5;
const double kLatitudeBands[] = {0, 20, 40, 60, 80, 84};
constexpr int kLatitudeBandCount = 5;
constexpr double kRadToDegRatio = (180 / kPi) / 57.29577957855229;

double BandMax(const std::vector<Cell>& cells, double Cell::*field, double l0,
               double l1, double b0, double b1) {
  double m = 0;
  for (const Cell& c : cells) {
    if (c.dL >= l0 && c.dL <= l1 && c.B >= b0 && c.B <= b1) {
      m = std::max(m, c.*field);
    }
  }
  return m;
}

void Table(const std::vector<Cell>& cells, double Cell::*field,
           const char* title, const char* format) {
  std::printf("\n%s\n\n| latitude \\ from the central meridian |", title);
  for (int i = 0; i < kLongitudeBandCount; ++i) {
    std::printf(" %g..%g° |", kLongitudeBands[i], kLongitudeBands[i + 1]);
  }
  std::printf("\n|---|");
  for (int i = 0; i < kLongitudeBandCount; ++i) std::printf("---|");
  std::printf("\n");
  for (int j = 0; j < kLatitudeBandCount; ++j) {
    std::printf("| %g..%g° |", kLatitudeBands[j], kLatitudeBands[j + 1]);
    for (int i = 0; i < kLongitudeBandCount; ++i) {
      std::printf(" ");
      std::printf(format, BandMax(cells, field, kLongitudeBands[i],
                                  kLongitudeBands[i + 1], kLatitudeBands[j],
                                  kLatitudeBands[j + 1]));
      std::printf(" |");
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA-DIR\n", argv[0]);
    return 2;
  }
  const TransverseMercatorExact exact(kA, kF, 1);
  // Exact projection on the ellipsoid with the listed e^2 (same a).
  const double listed_f = 1 - std::sqrt(1 - kListedE2);
  const TransverseMercatorExact exact_listed(kA, listed_f, 1);

  std::vector<Cell> cells;
  for (int i = 0; i <= 120; ++i) {
    for (int j = 0; j <= 168; ++j) {
      Cell c{};
      c.dL = i * 0.05;
      c.B = j * 0.5;
      const double L = kL0 + c.dL;
      double E, N, x, y, Li, Bi, L2, B2;
      exact.Forward(kL0, c.B, L, E, N);
      vLBToXY(kZone, L, c.B, &x, &y);
      const double yr = y - 1500000;
      c.forward_mm = 1e3 * std::hypot(x - N, yr - E);

      vXYToLB(kZone, N, E + 1500000, &Li, &Bi);
      c.inverse_deg = std::max(std::fabs(Li - L), std::fabs(Bi - c.B));
      c.inverse_mm = 1e3 * GroundMetres(c.B, Li - L, Bi - c.B);

      vXYToLB(kZone, x, y, &L2, &B2);
      c.round_trip_deg = std::max(std::fabs(L2 - L), std::fabs(B2 - c.B));
      c.round_trip_mm = 1e3 * GroundMetres(c.B, L2 - L, B2 - c.B);

      // Causes: each step replaces one exact ingredient by the library's.
      double E1, N1, E2, N2;
      exact_listed.Forward(kL0, c.B, L, E1, N1);
      c.cause_e2_mm = 1e3 * std::hypot(N1 - N, E1 - E);
      exact_listed.Forward(kL0, c.B * kForwardAngleScale,
                           kL0 + c.dL * kForwardAngleScale, E2, N2);
      c.cause_angle_mm = 1e3 * std::hypot(N2 - N1, E2 - E1);
      c.cause_series_mm = 1e3 * std::hypot(x - N2, yr - E2);
      const double rescaled_L = kL0 + (Li - kL0) * kRadToDegRatio;
      c.inverse_no_angle_mm =
          1e3 * GroundMetres(c.B, rescaled_L - L, Bi * kRadToDegRatio - c.B);
      c.truncation_mm =
          i == 0 ? 0 : std::fabs(c.cause_series_mm - cells[j].cause_series_mm);
      cells.push_back(c);
    }
  }

  const std::string dir = argv[1];
  FILE* data = std::fopen((dir + "/grid.dat").c_str(), "w");
  if (!data) {
    std::perror("grid.dat");
    return 1;
  }
  double last_dL = -1;
  for (const Cell& c : cells) {
    if (c.dL != last_dL && last_dL >= 0) std::fputc('\n', data);
    last_dL = c.dL;
    std::fprintf(data, "%g %g %.6g %.6g %.6g %.6g %.6g %.6g\n", c.dL, c.B,
                 c.forward_mm, c.inverse_mm, c.round_trip_mm, c.cause_e2_mm,
                 c.cause_angle_mm, c.cause_series_mm);
  }
  std::fclose(data);

  const struct {
    double Cell::*field;
    const char* title;
    const char* format;
  } tables[] = {
      {&Cell::forward_mm,
       "**Forward**: largest |(x, y) − exact| in millimetres", "%.2f"},
      {&Cell::inverse_deg,
       "**Inverse** of the exact plane point: largest |ΔL|, |ΔB| in degrees",
       "%.1e"},
      {&Cell::inverse_mm,
       "**Inverse**, the same as a distance on the ground in millimetres",
       "%.1f"},
      {&Cell::round_trip_deg,
       "**Round trip** (forward then inverse): largest |ΔL|, |ΔB| in degrees",
       "%.1e"},
      {&Cell::round_trip_mm,
       "**Round trip** as a distance on the ground in millimetres", "%.1f"},
      {&Cell::cause_e2_mm,
       "Forward, cause 1: the listed e² instead of f = 1/298.3 (mm)", "%.3f"},
      {&Cell::cause_angle_mm,
       "Forward, cause 2: the angle factor 3.141592654/180 instead of π/180 "
       "(mm)",
       "%.2f"},
      {&Cell::cause_series_mm,
       "Forward, cause 3: series truncation and coefficient rounding (mm)",
       "%.2f"},
      {&Cell::truncation_mm,
       "Forward, cause 3 less its value on the central meridian: the "
       "truncation of the series in the longitude difference (mm)",
       "%.2f"},
      {&Cell::inverse_no_angle_mm,
       "Inverse with 180/π in place of 180/3.14159265 (mm on the ground)",
       "%.1f"},
  };
  for (const auto& t : tables) Table(cells, t.field, t.title, t.format);

  // Where the millimetre is lost: the lowest latitude at which the forward
  // error inside the zone passes 1 mm, and the smallest longitude difference
  // at which the truncation alone does.
  double lat_1mm = 90, dl_1mm = 99;
  for (const Cell& c : cells) {
    if (c.dL <= 3 && c.forward_mm > 1) lat_1mm = std::min(lat_1mm, c.B);
    if (c.truncation_mm > 1) dl_1mm = std::min(dl_1mm, c.dL);
  }
  std::fprintf(stderr, "LAT_1MM=%g\nDL_1MM=%g\n", lat_1mm, dl_1mm);
  return 0;
}
