// The vector floor of the batch benchmark: glibc's own vector functions
// (libmvec) computing, for every point, a sine, a cosine, a square root and
// a division, the least a projection of this kind must compute, at the
// widest width the processor has (8 lanes with AVX-512, 4 with AVX2).
#include "vector_floor.hpp"

// GCC 12's own AVX-512 intrinsics (_mm512_sqrt_pd) start from
// _mm512_undefined_pd() and warn about it where they are inlined.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include <cstddef>

extern "C" {
__m512d _ZGVeN8v_sin(__m512d);
__m512d _ZGVeN8v_cos(__m512d);
__m256d _ZGVdN4v_sin(__m256d);
__m256d _ZGVdN4v_cos(__m256d);
}

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kEccentricitySq = 0.0066934216229659;

__attribute__((target("avx512f"))) double Floor8(const double* B,
                                                 std::size_t n) {
  __m512d sum = _mm512_setzero_pd();
  const __m512d one = _mm512_set1_pd(1), e2 = _mm512_set1_pd(kEccentricitySq);
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    const __m512d b =
        _mm512_mul_pd(_mm512_loadu_pd(B + i), _mm512_set1_pd(kDegToRad));
    const __m512d s = _ZGVeN8v_sin(b), c = _ZGVeN8v_cos(b);
    const __m512d w = _mm512_sqrt_pd(
        _mm512_sub_pd(one, _mm512_mul_pd(e2, _mm512_mul_pd(s, s))));
    sum = _mm512_add_pd(sum, _mm512_div_pd(c, w));
  }
  alignas(64) double lanes[8];
  _mm512_store_pd(lanes, sum);
  return ((lanes[0] + lanes[1]) + (lanes[2] + lanes[3])) +
         ((lanes[4] + lanes[5]) + (lanes[6] + lanes[7]));
}

__attribute__((target("avx2"))) double Floor4(const double* B, std::size_t n) {
  __m256d sum = _mm256_setzero_pd();
  const __m256d one = _mm256_set1_pd(1), e2 = _mm256_set1_pd(kEccentricitySq);
  for (std::size_t i = 0; i + 4 <= n; i += 4) {
    const __m256d b =
        _mm256_mul_pd(_mm256_loadu_pd(B + i), _mm256_set1_pd(kDegToRad));
    const __m256d s = _ZGVdN4v_sin(b), c = _ZGVdN4v_cos(b);
    const __m256d w = _mm256_sqrt_pd(
        _mm256_sub_pd(one, _mm256_mul_pd(e2, _mm256_mul_pd(s, s))));
    sum = _mm256_add_pd(sum, _mm256_div_pd(c, w));
  }
  alignas(32) double lanes[4];
  _mm256_store_pd(lanes, sum);
  return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

}  // namespace

int VectorFloorWidth() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return 8;
  if (__builtin_cpu_supports("avx2")) return 4;
  return 0;
}

double VectorFloor(const double* B, std::size_t n) {
  return VectorFloorWidth() == 8 ? Floor8(B, n) : Floor4(B, n);
}
