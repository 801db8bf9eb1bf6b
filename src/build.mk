# The build description of the library's sources (GCC and Clang), in one
# place for every build of them: CMake (cmake/VorquenSources.cmake reads
# it for the library targets, cmake/VorquenCompileOptions.cmake and
# cmake/VorquenBatch.cmake for the flags, web/CMakeLists.txt and the
# fuzzers take CMake's targets), setup.py and postgres/Makefile, which
# includes this file.  Only "NAME = words" lines and comments: CMake and
# setup.py read it line by line.  tests/source_tree.py holds every
# build to it.

# The sources, one list per layer: each folder under src/ is one build
# target and its sources are listed here and nowhere else.
#   numerics/      exact arithmetic, sine, cosine and arctangent: the static
#                  archive vorquen_numerics, from which each library takes
#                  what it calls (Vorquen the sine and cosine only);
#   projection/    the two series and the exported functions: Vorquen;
#   datum/         the datum step and its operations table: VorquenBatch;
#   batch/         the block drivers over arrays: VorquenBatch;
#   batch/kernel/  the kernels, compiled once per instruction set.
# rules/ is header-only.
SOURCES_NUMERICS = numerics/arctangent.cpp numerics/sin_cos_exact.cpp numerics/sin_cos_table.cpp
SOURCES_PROJECTION = projection/exported_functions.cpp projection/forward.cpp projection/inverse.cpp
SOURCES_DATUM = datum/c_api.cpp datum/datum_step.cpp datum/operations.cpp
SOURCES_BATCH = batch/datum_blocks.cpp batch/datum_c_api.cpp batch/kernel_choice.cpp batch/projection_blocks.cpp batch/version.cpp
SOURCES_BATCH_KERNEL = batch/kernel/datum_kernel.cpp batch/kernel/projection_kernel.cpp
# The bindings (Python, PostgreSQL, WebAssembly) compile every source above
# but these: the extended library's C interface to the datum step and its
# version, which each binding states in its own way.
SOURCES_NOT_IN_BINDINGS = datum/c_api.cpp batch/datum_c_api.cpp batch/version.cpp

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

# The batch kernels (SOURCES_BATCH_KERNEL), after NUMERICS, whose
# -fno-fast-math turns trapping math back on: -O3 for the loop
# vectorizer; -fno-trapping-math lets it turn the lanes'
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
# WebAssembly (Emscripten): 128-bit SIMD, two doubles a vector, and two
# vectors in flight (interleaving: each lane's operations and their order
# stay as they are), which hides the dividers' latency: 12 % faster under
# Node.
KERNEL_simd128 = -msimd128 -mllvm -force-vector-interleave=2
