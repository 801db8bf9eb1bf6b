// The benchmarks' points: 1 000 000 random points of zone 50
// (|L - 117| <= 3 deg, |B| <= 84 deg) and their plane coordinates, the
// same in every benchmark program.
#ifndef VORQUEN_BENCH_POINTS_HPP
#define VORQUEN_BENCH_POINTS_HPP

#include <cstddef>
#include <random>
#include <vector>

#include "vorquen.h"

namespace bench {

constexpr int kZone = 50;
constexpr double kCentralMeridian = 117;
constexpr double kPrefix = 20000000;
constexpr double kFalseEasting = 500000;
constexpr std::size_t kPoints = 1000000;

struct Points {
  std::vector<double> L, B;  // degrees
  std::vector<double> x, y;  // metres, zone-prefixed easting
};

inline const Points& Data() {
  static const Points p = [] {
    Points p;
    std::mt19937_64 rng(20261214);
    std::uniform_real_distribution<double> dL(-3, 3), lat(-84, 84);
    for (std::size_t i = 0; i < kPoints; ++i) {
      p.L.push_back(kCentralMeridian + dL(rng));
      p.B.push_back(lat(rng));
      double x, y;
      vLBToXY(kZone, p.L.back(), p.B.back(), &x, &y);
      p.x.push_back(x);
      p.y.push_back(y);
    }
    return p;
  }();
  return p;
}

}  // namespace bench

#endif  // VORQUEN_BENCH_POINTS_HPP
