// Comparing doubles bit for bit, and their distance in units in the last
// place: how many representable doubles lie between them (any NaN is at
// distance 0 from any NaN and infinitely far from every number).
#ifndef VORQUEN_TESTS_ULP_HPP
#define VORQUEN_TESTS_ULP_HPP

#include <cmath>
#include <cstdint>
#include <cstring>

// The bits of a double, for comparisons that must be exact (the sign of
// zero and of NaN included), and a double from its bits, for inputs and
// stored results written as bits.  The tests' own pair, deliberately not
// the library's (numerics/ieee_double.hpp): what checks the library's bits
// does not rest on the library's code.
inline std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}
inline double FromBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

inline std::uint64_t UlpDistance(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return 0;
  if (std::isnan(a) || std::isnan(b)) return UINT64_MAX;
  // Map the bit patterns onto a line ordered like the doubles themselves.
  auto ordered = [](double v) {
    const std::int64_t i = static_cast<std::int64_t>(Bits(v));
    return i < 0 ? INT64_MIN - i : i;
  };
  const std::int64_t ia = ordered(a), ib = ordered(b);
  return ia > ib ? std::uint64_t(ia) - std::uint64_t(ib)
                 : std::uint64_t(ib) - std::uint64_t(ia);
}

#endif  // VORQUEN_TESTS_ULP_HPP
