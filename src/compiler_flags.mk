# The compiler flags of the library's sources (GCC and Clang), in one
# place for every build of them: CMake (cmake/VorquenCompileOptions.cmake,
# cmake/VorquenBatch.cmake, web/CMakeLists.txt), setup.py and
# postgres/Makefile, which includes this file.  Only "NAME = flags" lines
# and comments: the other two read it line by line.

# IEEE double, rounded after every operation: no contraction into fused
# multiply-adds, no fast-math.  -fno-math-errno only drops the errno
# branch around sqrt; the results are the same IEEE values.  C and C++.
NUMERICS = -ffp-contract=off -fno-fast-math -fno-math-errno
# Clang, C++ only: the sine and cosine table is generated at compile time,
# and Clang's default budget for constant evaluation (2^20 steps) is too
# small for it.
NUMERICS_CLANG = -fconstexpr-steps=67108864
# 32-bit x86: SSE2 arithmetic instead of the x87's 80-bit registers.
NUMERICS_X86_32 = -msse2 -mfpmath=sse

# The batch kernels (src/batch_kernel.cpp, src/datum_kernel.cpp), after
# NUMERICS, whose -fno-fast-math turns trapping math back on: -O3 for the
# loop vectorizer; -fno-trapping-math lets it turn the lanes'
# double-to-int conversions and selects into vector code (it concerns
# floating-point exception flags only, never a value).
KERNEL = -O3 -fno-trapping-math
# On x86-64 the kernels are compiled once per instruction set and chosen
# at run time: AVX-512 (F, DQ, VL) and AVX2, each tuned for the first
# processors that had it (generic tuning leaves the table gathers scalar;
# tuning changes instruction choice, never a result).
KERNEL_ISAS_X86_64 = avx512 avx2
KERNEL_avx512 = -mavx512f -mavx512dq -mavx512vl -mavx2 -mtune=skylake-avx512 -mprefer-vector-width=512
KERNEL_avx2 = -mavx2 -mtune=haswell
