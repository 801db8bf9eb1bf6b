// libmvec's sine, cosine, square root and a division per point, at the
// widest vector width of this processor (8, 4, or 0 where it has neither
// AVX-512 nor AVX2 and there is no vector floor).
#ifndef VORQUEN_BENCH_VECTOR_FLOOR_HPP
#define VORQUEN_BENCH_VECTOR_FLOOR_HPP

#include <cstddef>

int VectorFloorWidth();
double VectorFloor(const double* B, std::size_t n);

#endif  // VORQUEN_BENCH_VECTOR_FLOOR_HPP
