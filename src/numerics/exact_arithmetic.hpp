// Error-free transformations of IEEE double arithmetic: the rounding error
// of a sum or a product, itself a double, found exactly with plain
// round-to-nearest operations (no fused multiply-add, which not every
// target has and which would make results differ between targets).
//
// Symbols: a, b operands; s = fl(a + b), p = fl(a b); the error terms
// e satisfy a + b = s + e and a b = p + e exactly.
#ifndef VORQUEN_NUMERICS_EXACT_ARITHMETIC_HPP
#define VORQUEN_NUMERICS_EXACT_ARITHMETIC_HPP

namespace vorquen::numerics {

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

// Double-double arithmetic built on them, each operation good to a few
// units of 2^-106 relative (no overflow or underflow).

// a b for a double b.
constexpr DoubleDouble Times(const DoubleDouble& a, double b) {
  const DoubleDouble p = TwoProduct(a.hi, b);
  return FastTwoSum(p.hi, p.lo + a.lo * b);
}

// a b.
constexpr DoubleDouble Times(const DoubleDouble& a, const DoubleDouble& b) {
  const DoubleDouble p = TwoProduct(a.hi, b.hi);
  return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// a / d for a double d.
constexpr DoubleDouble DividedBy(const DoubleDouble& a, double d) {
  const double q1 = a.hi / d;
  const DoubleDouble p = TwoProduct(q1, d);
  const double q2 = (((a.hi - p.hi) - p.lo) + a.lo) / d;
  return FastTwoSum(q1, q2);
}

// a / d.
constexpr DoubleDouble DividedBy(const DoubleDouble& a, const DoubleDouble& d) {
  const double q1 = a.hi / d.hi;
  const DoubleDouble p = TwoProduct(q1, d.hi);
  const double q2 = (((a.hi - p.hi) - p.lo) + a.lo - q1 * d.lo) / d.hi;
  return FastTwoSum(q1, q2);
}

// a + b.
constexpr DoubleDouble Plus(const DoubleDouble& a, const DoubleDouble& b) {
  const DoubleDouble s = TwoSum(a.hi, b.hi);
  return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

constexpr DoubleDouble Negated(const DoubleDouble& a) { return {-a.hi, -a.lo}; }

// Ziv's rounding test: the double nearest y when the whole interval
// y +- err rounds to one double (then so does the true value it bounds).
inline bool RoundsUniquely(const DoubleDouble& y, double err, double* out) {
  const double up = y.hi + (y.lo + err);
  const double down = y.hi + (y.lo - err);
  *out = up;
  return up == down;
}

}  // namespace vorquen::numerics

#endif  // VORQUEN_NUMERICS_EXACT_ARITHMETIC_HPP
