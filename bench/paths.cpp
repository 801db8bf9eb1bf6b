// Which path the correctly rounded sine and cosine take on the arguments
// the conversions give them, for the benchmarks' points (points.hpp; the
// inverse points are the forward results): the share decided by the fast
// path and the share left to the exact slow path.
#include <cstddef>
#include <cstdio>

#include "numerics/sin_cos.hpp"
#include "points.hpp"
#include "projection/krassovsky_constants.hpp"
#include "vorquen.h"

namespace {

struct Tally {
  long calls = 0, exact = 0;
  void Add(double x) {
    vorquen::numerics::SineCosine r;
    ++calls;
    exact += !vorquen::numerics::sin_cos::SinCosFast(x, &r);
  }
  void Print(const char* what) const {
    std::printf("%-34s %8ld calls  fast %.4f%%  exact %.4f%%\n", what, calls,
                100.0 * (calls - exact) / calls, 100.0 * exact / calls);
  }
};

}  // namespace

int main() {
  const bench::Points& p = bench::Data();
  // The footpoint series as the library evaluates it (the same bits).
  const double F0 = 1.570460641219e-7, F2 = 0.0025184647783, F4 = 3.6998873e-6,
               F6 = 7.4449e-9, F8 = 1.828e-11;
  Tally forward, footpoint_argument, footpoint;
  for (std::size_t i = 0; i < bench::kPoints; ++i) {
    forward.Add(p.B[i] * vorquen::projection::kDegToRad);
    const double beta = p.x[i] * F0;
    footpoint_argument.Add(beta + beta);
    using vorquen::numerics::Sin;
    footpoint.Add(F2 * Sin(beta + beta) + F8 * Sin(8 * beta) +
                  F6 * Sin(6 * beta) + F4 * Sin(4 * beta) + beta);
  }
  forward.Print("forward: latitude b");
  footpoint_argument.Print("inverse: double footpoint arg 2beta");
  footpoint.Print("inverse: footpoint latitude Bf");
  return 0;
}
