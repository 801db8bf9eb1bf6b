// Floating-point requirements of the series code.
//
// Every platform must give the same bits: double arithmetic rounded to
// double after each operation, in the order written.  That rules out
// -ffast-math (reassociation, reciprocal tricks), fused multiply-add
// contraction (built with -ffp-contract=off) and x87 extended-precision
// intermediates (32-bit x86 builds use SSE2 arithmetic).
#ifndef VORQUEN_NUMERICS_IEEE_DOUBLE_HPP
#define VORQUEN_NUMERICS_IEEE_DOUBLE_HPP

#include <cfloat>
#include <cstdint>
#include <cstring>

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

namespace vorquen::numerics {

// The bits of a double, and a double from its bits: reinterpretations,
// which cost nothing in vector code.  The library's one bit cast: every
// other reading or making of a double's bits goes through these.
inline std::uint64_t BitsOf(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
inline double FromBits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// 2^k for -1022 <= k <= 1023 (a normal double), from its bits: the biased
// exponent k + 1023 and a zero fraction.
inline double PowerOfTwo(int k) {
  return FromBits(static_cast<std::uint64_t>(k + 1023) << 52);
}

// v with its sign flipped where flip is kSignBit, v itself where flip is 0:
// exact, as multiplying by -1 or 1 is, with neither a multiplication nor a
// branch.
inline double WithSignFlipped(double v, std::uint64_t flip) {
  return FromBits(BitsOf(v) ^ flip);
}

}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_IEEE_DOUBLE_HPP
