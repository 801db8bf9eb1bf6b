// Error-free transformations of IEEE double arithmetic: the rounding error
// of a sum or a product, itself a double, found exactly with plain
// round-to-nearest operations (no fused multiply-add, which not every
// target has and which would make results differ between targets).
//
// Symbols: a, b operands; s = fl(a + b), p = fl(a b); the error terms
// e satisfy a + b = s + e and a b = p + e exactly.
#ifndef VORQUEN_EXACT_ARITHMETIC_HPP
#define VORQUEN_EXACT_ARITHMETIC_HPP

namespace vorquen {

// A double-double: the unevaluated sum hi + lo with |lo| <= ulp(hi)/2.
struct DoubleDouble {
  double hi, lo;
};

// Knuth's TwoSum: s + e = a + b exactly, for any a, b (no overflow).
constexpr DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double b_virtual = s - a;
  const double a_virtual = s - b_virtual;
  return {s, (a - a_virtual) + (b - b_virtual)};
}

// Dekker's Fast2Sum: s + e = a + b exactly when |a| >= |b| (or a = 0).
constexpr DoubleDouble FastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Veltkamp's split: a = hi + lo with hi and lo of at most 26 significant
// bits each, so that their products are exact.  134217729 = 2^27 + 1.
struct Split {
  double hi, lo;
};
constexpr Split VeltkampSplit(double a) {
  const double c = 134217729.0 * a;
  const double hi = c - (c - a);
  return {hi, a - hi};
}

// Dekker's product: p + e = a b exactly, when no partial product
// overflows or underflows (|a|, |b| within 2^-480 .. 2^480 or so suffices
// for every use here).
constexpr DoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
  const Split x = VeltkampSplit(a), y = VeltkampSplit(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

}  // namespace vorquen

#endif  // VORQUEN_EXACT_ARITHMETIC_HPP
