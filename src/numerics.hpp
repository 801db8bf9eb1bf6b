// Floating-point requirements of the series code.
//
// Every platform must give the same bits: double arithmetic rounded to
// double after each operation, in the order written.  That rules out
// -ffast-math (reassociation, reciprocal tricks), fused multiply-add
// contraction (built with -ffp-contract=off) and x87 extended-precision
// intermediates (32-bit x86 builds use SSE2 arithmetic).
#ifndef VORQUEN_NUMERICS_HPP
#define VORQUEN_NUMERICS_HPP

#include <cfloat>

#if defined(__FAST_MATH__)
#error "Vorquen must not be built with -ffast-math: results must be exact IEEE."
#endif

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error \
    "Vorquen needs double arithmetic evaluated in double (on 32-bit x86 build with -msse2 -mfpmath=sse)."
#endif

// Inlining that the compiler's heuristics would refuse for a function of
// this size, where the caller's constants (a zero low part) make most of
// it fold away.
#if defined(__GNUC__)
#define VORQUEN_ALWAYS_INLINE __attribute__((always_inline))
#else
#define VORQUEN_ALWAYS_INLINE
#endif

#endif  // VORQUEN_NUMERICS_HPP
