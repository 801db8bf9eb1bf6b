#include "numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "numerics/ieee_double.hpp"

#if !defined(__cpp_lib_to_chars)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rules/refusal_messages.hpp"
#endif

// The digit arithmetic below reads and writes eight digits as one 64-bit
// word, first digit in the lowest byte.
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the decimal reading and writing here assume a little-endian machine"
#endif

namespace vorquen::cli {

namespace {

// 10^0 .. 10^19, the largest power of ten below 2^64.
constexpr std::uint64_t kPowersOfTen[] = {1u,
                                          10u,
                                          100u,
                                          1000u,
                                          10000u,
                                          100000u,
                                          1000000u,
                                          10000000u,
                                          100000000u,
                                          1000000000u,
                                          10000000000u,
                                          100000000000u,
                                          1000000000000u,
                                          10000000000000u,
                                          100000000000000u,
                                          1000000000000000u,
                                          10000000000000000u,
                                          100000000000000000u,
                                          1000000000000000000u,
                                          10000000000000000000u};

// Doubles from and to text: std::from_chars and std::to_chars where the
// C++ library has them for doubles.
#if defined(__cpp_lib_to_chars)
std::from_chars_result FromChars(const char* first, const char* last,
                                 double* value) {
  return std::from_chars(first, last, *value);
}
char* ToCharsShortest(char* first, char* last, double v,
                      std::chars_format format) {
  return std::to_chars(first, last, v, format).ptr;
}
char* ToCharsFixed(char* first, char* last, double v, int decimals) {
  return std::to_chars(first, last, v, std::chars_format::fixed, decimals).ptr;
}
#else
// For C++ libraries without the floating-point from_chars and to_chars
// (the WebAssembly build's), the same texts and values by the C library,
// whose strtod and printf round correctly as they do.
//
// from_chars's grammar: a minus sign, digits with at most one point and at
// least one digit, an exponent only where digits follow its sign; "inf",
// "infinity", "nan" and "nan(chars)" in any case.  Its result_out_of_range:
// a value that overflows to infinity or underflows to zero from digits
// that are not all zeros (a subnormal result is in range).
std::from_chars_result FromChars(const char* first, const char* last,
                                 double* value) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto word = [&](const char* p, std::string_view w) {
    if (static_cast<std::size_t>(last - p) < w.size()) return false;
    for (std::size_t i = 0; i < w.size(); ++i) {
      if ((p[i] | 0x20) != w[i]) return false;
    }
    return true;
  };
  const char* p = first + (first != last && *first == '-');
  const double sign = p == first ? 1.0 : -1.0;
  if (word(p, "inf")) {
    *value = sign * HUGE_VAL;
    return {p + (word(p, "infinity") ? 8 : 3), std::errc()};
  }
  if (word(p, "nan")) {
    const char* end = p + 3;
    const char* q = end;
    if (q != last && *q == '(') {
      ++q;
      while (q != last &&
             (digit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') ||
              *q == '_')) {
        ++q;
      }
      if (q != last && *q == ')') end = q + 1;
    }
    *value = std::nan("");
    return {end, std::errc()};
  }
  bool any = false, nonzero = false;
  const auto digits = [&] {
    for (; p != last && digit(*p); ++p) {
      any = true;
      nonzero |= *p != '0';
    }
  };
  digits();
  if (p != last && *p == '.') {
    ++p;
    digits();
  }
  if (!any) return {first, std::errc::invalid_argument};
  const char* end = p;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && digit(*q)) {
      while (q != last && digit(*q)) ++q;
      end = q;
    }
  }
  const std::string text(first, end);  // strtod wants the terminating NUL
  const double read = std::strtod(text.c_str(), nullptr);
  if (std::isinf(read) || (read == 0 && nonzero))
    return {end, std::errc::result_out_of_range};
  *value = read;
  return {end, std::errc()};
}
char* ToCharsShortest(char* first, char* last, double v,
                      std::chars_format format) {
  const std::string text = rules::message::ShortestByRoundTrip(
      v, format == std::chars_format::fixed);
  const std::size_t n = std::min(text.size(), std::size_t(last - first));
  std::memcpy(first, text.data(), n);
  return first + n;
}
char* ToCharsFixed(char* first, char* last, double v, int decimals) {
  const int n = std::snprintf(first, static_cast<std::size_t>(last - first),
                              "%.*f", decimals, v);
  return first + std::min(n, static_cast<int>(last - first));
}
#endif

// The number at the start of [first, last) by FromChars: its end, or null
// where it is no finite number (ParseNumber on the whole field says why).
const char* ReadByLibrary(const char* first, const char* last, double* value) {
  const auto [end, ec] = FromChars(first, last, value);
  return ec == std::errc() && std::isfinite(*value) ? end : nullptr;
}

constexpr double kExactPowersOfTen[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether the 8 bytes at p are all decimal digits, and their value, with
// the first digit most significant.  SWAR: the digits of a little-endian
// word, first digit in the lowest byte.
//  - Subtracting '0' (0x30) from every byte borrows into bit 7 of a byte
//    below '0'; adding 0x46 carries into bit 7 of a byte above '9'
//    (0x39 + 0x46 = 0x7F is the largest sum that stays below 0x80), and
//    bytes of 0x80 and above have bit 7 set after the addition anyway.
//    Any bit 7 in either result means a non-digit; a borrow or carry that
//    crosses into the next byte starts at such a byte, so it never turns a
//    bad word into a good one.
//  - With digit values d0..d7, v*10 + (v >> 8) leaves in bytes 0, 2, 4, 6
//    the pairs p0 = 10 d0 + d1, ..., p3 = 10 d6 + d7 (each at most 99, so
//    no byte overflows into its neighbour; the odd bytes are discarded).
//  - Masking bytes 0 and 4 (p0, p2) and multiplying by 100 + 10^6 2^32
//    (0x64 and 0x000F4240 in the high half) puts p0 10^6 + p2 100 in bits
//    32..63; bytes 2 and 6 (p1, p3), shifted down, times 1 + 10^4 2^32
//    (0x2710 = 10^4) put p1 10^4 + p3 there.  Their sum's high half is
//    the eight-digit value, below 10^8 < 2^32, so nothing carries out.
bool EightDigits(const char* p, std::uint32_t* value) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  const std::uint64_t sub = w - 0x3030303030303030u;
  const std::uint64_t add = w + 0x4646464646464646u;
  if ((sub | add) & 0x8080808080808080u) return false;
  std::uint64_t v = sub;
  v = (v * 10) + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * 0x000F424000000064u) +
       (((v >> 16) & 0x000000FF000000FFu) * 0x0000271000000001u)) >>
      32;
  *value = static_cast<std::uint32_t>(v);
  return true;
}

#if defined(__SIZEOF_INT128__)
// GCC's and Clang's 128-bit integers (an extension, hence __extension__).
__extension__ typedef unsigned __int128 Wide;

// Bits needed for v > 0.
constexpr int BitLength(Wide v) {
  int n = 0;
  for (; v != 0; v >>= 1) ++n;
  return n;
}

// R_j = floor(2^(63 + b) / 10^j) + 1 for j = 1..19, where 10^j has b bits:
// the reciprocal of 10^j scaled to 64 bits (2^63 <= R_j < 2^64, checked
// below), rounded up, so that w R_j lies above w 2^(63+b) / 10^j by less
// than w.
struct Reciprocal {
  std::uint64_t r;
  int exponent;  // 63 + b
};
constexpr Reciprocal MakeReciprocal(int j) {
  Wide ten = 1;
  for (int i = 0; i < j; ++i) ten *= 10;
  const int e = 63 + BitLength(ten);
  return {static_cast<std::uint64_t>((Wide{1} << e) / ten + 1), e};
}
template <int... j>
struct ReciprocalTable {
  static constexpr Reciprocal kValues[] = {MakeReciprocal(j)...};
};
constexpr const Reciprocal (&kReciprocals)[19] = ReciprocalTable<
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19>::kValues;
constexpr bool ReciprocalsFit() {
  for (const Reciprocal& r : kReciprocals) {
    if (r.r < (std::uint64_t{1} << 63)) return false;  // and < 2^64 as stored
  }
  return true;
}
static_assert(ReciprocalsFit(), "each reciprocal has exactly 64 bits");

// w / 10^j correctly rounded, for 2^53 < w < 2^64 and 1 <= j <= 19: the
// 17- to 19-digit decimals that Clinger's path cannot take because w is not
// an exact double, such as 10-decimal survey coordinates.  With
// T = w 2^e / 10^j (real) and P = w R_j, P - T lies in (0, w).  Let the top
// 54 bits of P be the mantissa and one rounding bit, the `shift` bits below
// them the rest.  Where the rest is at least w, T has the same top bits
// (P's rest exceeds P - T, so no bit boundary lies between them) and a rest
// above zero: never an exact tie, and the rounding bit alone decides.
// Elsewhere (about one in 2^9: the rest is some 2^9 w wide) false, and
// the library reads it.
bool DivideByPowerOfTen(std::uint64_t w, int j, double* value) {
  const Reciprocal& r = kReciprocals[j - 1];
  const Wide p = Wide{w} * r.r;
  const auto top = static_cast<std::uint64_t>(p >> 64);  // w > 2^53: nonzero
  const int shift = 64 - __builtin_clzll(top) + 64 - 54;
  const Wide rest = p & ((Wide{1} << shift) - 1);
  if (rest < w) return false;
  const auto bits54 = static_cast<std::uint64_t>(p >> shift);
  const std::uint64_t m = (bits54 >> 1) + (bits54 & 1);  // <= 2^53: exact
  *value =
      static_cast<double>(m) * numerics::PowerOfTwo(shift + 1 - r.exponent);
  return true;
}
#else
// Without 128-bit integers the library reads these.
bool DivideByPowerOfTen(std::uint64_t, int, double*) { return false; }
#endif

}  // namespace

// Clinger's fast path: a decimal with at most 19 digits (leading zeros
// included) whose digits form an integer w <= 2^53 and whose power of ten
// 10^q has |q| <= 22.  Then w and 10^|q| are exact doubles and one
// multiplication or division rounds the value correctly.  Beyond 2^53 (17
// to 19 digits) and -19 <= q <= -1, DivideByPowerOfTen.  Every other
// decimal, and the rare one near a rounding boundary there, goes to
// FromChars.
const char* ParseNumberPrefix(const char* p, const char* end, double* value) {
  const char* const first = p;
  const bool negative = p != end && *p == '-';
  p += negative;
  // The digits, leading zeros included, into w, eight at a time where
  // eight follow; more than 19 may wrap w around, and go to FromChars.
  std::uint64_t w = 0;
  const auto read_digits = [&] {
    const char* const start = p;
    std::uint32_t eight;
    while (end - p >= 8 && EightDigits(p, &eight)) {
      w = 100000000 * w + eight;
      p += 8;
    }
    for (; p != end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      w = 10 * w + static_cast<unsigned>(*p - '0');
    }
    return static_cast<int>(p - start);
  };
  int digits = read_digits();
  int fraction_digits = 0;
  if (p != end && *p == '.') {
    ++p;
    fraction_digits = read_digits();
    digits += fraction_digits;
  }
  if (digits == 0) return nullptr;
  if (digits > 19) return ReadByLibrary(first, end, value);
  int exponent = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negative_exponent = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const first_exponent_digit = p;
    for (; p != end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      if (exponent > 1000) return ReadByLibrary(first, end, value);
      exponent = 10 * exponent + (*p - '0');
    }
    if (p == first_exponent_digit) return nullptr;
    if (negative_exponent) exponent = -exponent;
  }
  const int q = exponent - fraction_digits;
  double v;
  if (w <= (std::uint64_t{1} << 53) && q >= -22 && q <= 22) {
    v = static_cast<double>(w);
    v = q < 0 ? v / kExactPowersOfTen[-q] : v * kExactPowersOfTen[q];
  } else if (q < -19 || q > -1 || !DivideByPowerOfTen(w, -q, &v)) {
    return ReadByLibrary(first, end, value);
  }
  *value = negative ? -v : v;
  return p;
}

namespace {

// Decimal digits of 0 < v < 10^18 (at least one): log10 from the bit
// length (1233/4096 ~ log10 2), corrected by one comparison.
int CountDigits(std::uint64_t v) {
  const int t = ((64 - __builtin_clzll(v | 1)) * 1233) >> 12;
  return t + (v >= kPowersOfTen[t]);
}

// Writes the 8 decimal digits of v < 10^8, zero-padded, computed in lanes
// of one 64-bit word: split into two 4-digit halves (32-bit lanes), each
// into two 2-digit quarters (16-bit lanes), each into two digits (bytes).
// The divisions are multiplications by rounded-up reciprocals, exact for
// these ranges: 109951163 = ceil(2^40 / 10^4) for v < 10^8, 10486 =
// ceil(2^20 / 100) for lanes below 10^4, 103 = ceil(2^10 / 10) for lanes
// below 100 (each error term stays below one unit of the quotient).
// Little-endian: the most significant digit lands in the first byte.
void WriteEightDigits(char* out, std::uint32_t v) {
  const std::uint64_t x = v;
  const std::uint64_t high = (x * 109951163) >> 40;  // v / 10^4
  std::uint64_t lanes = high | ((x - high * 10000) << 32);
  const std::uint64_t hundreds =
      ((lanes * 10486) >> 20) & ((std::uint64_t{0x7F} << 32) | 0x7F);
  lanes = hundreds | ((lanes - hundreds * 100) << 16);
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000Fu;
  lanes = tens | ((lanes - tens * 10) << 8);
  lanes += 0x3030303030303030u;
  std::memcpy(out, &lanes, 8);
}

// Writes D < 10^18 with `decimals` digits after the point and at least one
// before.  All 18 digits are formed in three independent groups of 8, 8
// and 2, and the significant ones copied in fixed-size blocks (so no
// library call): out must have 40 bytes of room.
char* WriteFixed(char* out, std::uint64_t D, int decimals) {
  const int n = std::max(CountDigits(D), decimals + 1);
  char digits[48];
  const std::uint64_t upper = D / 100000000;
  WriteEightDigits(digits + 10, static_cast<std::uint32_t>(D % 100000000));
  WriteEightDigits(digits + 2, static_cast<std::uint32_t>(upper % 100000000));
  const std::uint64_t top = upper / 100000000;  // < 100
  digits[0] = static_cast<char>('0' + top / 10);
  digits[1] = static_cast<char>('0' + top % 10);
  std::memset(digits + 18, '0', 30);  // never shown; copied in blocks
  const char* first = digits + 18 - n;
  const int whole = n - decimals;
  std::memcpy(out, first, 18);
  out += whole;
  if (decimals > 0) {
    *out++ = '.';
    std::memcpy(out, first + whole, 18);
    out += decimals;
  }
  return out;
}

// |v| = m 2^-k with 2^52 <= m < 2^53 and 1 <= k <= 59 (2^-7 <= |v| < 2^52),
// scaled by 10^d: m 10^d 2^-k = Q + rem 2^-k with 0 <= rem < 2^k.  One
// 64x64-bit product gives it for one d; every smaller d follows by
// dividing by ten (Q = 10q + r gives q + (r 2^k + rem) / 10 2^-k, and
// r 2^k + rem is a multiple of ten because m 10^d is).
struct Scaled {
  std::uint64_t Q, rem;
};
__extension__ typedef unsigned __int128 UInt128;

Scaled Scale(std::uint64_t m, int k, int d) {
  const UInt128 product = static_cast<UInt128>(m) * kPowersOfTen[d];
  const std::uint64_t lo = static_cast<std::uint64_t>(product);
  const std::uint64_t hi = static_cast<std::uint64_t>(product >> 64);
  return {(hi << (64 - k)) | (lo >> k), lo & ((std::uint64_t{1} << k) - 1)};
}
Scaled DivideByTen(const Scaled& s, int k) {
  const std::uint64_t r = s.Q % 10;
  return {s.Q / 10, ((r << k) + s.rem) / 10};
}

// The scaled value rounded to an integer D, and how far D lies from it in
// units of 2^-k.  False on an exact tie (left to to_chars).  Which way it
// rounds is as good as random, so it is arithmetic, not a branch: a
// mispredicted branch here and in RoundTrips cost as much as the rest of
// the digits together.
struct Rounded {
  std::uint64_t D, distance;
  bool below;  // D < the scaled value
};
bool RoundScaled(const Scaled& s, int k, Rounded* r) {
  const std::uint64_t one = std::uint64_t{1} << k, half = one >> 1;
  if (s.rem == half) return false;
  const bool up = s.rem > half;
  const std::uint64_t up_mask = 0 - static_cast<std::uint64_t>(up);
  r->D = s.Q + up;
  // one - rem when rounding up, rem otherwise (modulo 2^64: no overflow).
  r->distance = s.rem + (up_mask & (one - 2 * s.rem));
  r->below = !up & (s.rem != 0);
  return true;
}

// Whether D 10^-d reads back as m 2^-k: nearer than half the gap to the
// next double (the gap below m = 2^52 is half as wide); at exactly half,
// reading rounds to the even mantissa.
bool RoundTrips(std::uint64_t m, int d, const Rounded& r) {
  const std::uint64_t scale = kPowersOfTen[d];
  const std::uint64_t twice =
      r.distance << (1 + (r.below & (m == (std::uint64_t{1} << 52))));
  return (twice < scale) | ((twice == scale) & (m % 2 == 0));
}

// The shortest fixed-notation text that reads back as v, by exact integer
// arithmetic, for 2^-7 <= |v| < 2^52.  A decimal count d with
// 10^-d <= 2^-k always reads back, and so does every count above the
// shortest: start at the smallest such d and step down while it still
// reads back.  Null where this does not apply or on a tie (to_chars
// answers there).
char* FormatShortestFast(char* out, double v) {
  const std::uint64_t bits = numerics::BitsOf(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const int k = 1075 - biased;
  if (k < 1 || k > 59) return nullptr;
  const std::uint64_t m =
      (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int d = ((k * 78913) >> 18) + 1;  // ceil(k log10 2)
  if (d > 17) return nullptr;
  Scaled scaled = Scale(m, k, d);
  Rounded best, next;
  if (!RoundScaled(scaled, k, &best) || !RoundTrips(m, d, best) ||
      best.D >= kPowersOfTen[18]) {
    return nullptr;
  }
  while (d > 0) {
    scaled = DivideByTen(scaled, k);
    if (!RoundScaled(scaled, k, &next)) return nullptr;
    if (!RoundTrips(m, d - 1, next)) break;
    best = next;
    --d;
  }
  if (bits >> 63) *out++ = '-';
  return WriteFixed(out, best.D, d);
}

}  // namespace

NumberError ParseNumber(std::string_view text, double* value) {
  if (text.empty()) return NumberError::kEmpty;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a minus sign but not a plus sign.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-' || *first == '+') {
      return NumberError::kNotANumber;
    }
  }
  if (ParseNumberPrefix(first, last, value) == last) return NumberError::kNone;
  const auto [end, ec] = FromChars(first, last, value);
  if (ec == std::errc::result_out_of_range) return NumberError::kOutOfRange;
  if (ec != std::errc() || end != last) return NumberError::kNotANumber;
  if (!std::isfinite(*value)) return NumberError::kNotFinite;
  return NumberError::kNone;
}

const char* Describe(NumberError error) {
  static constexpr const char* kText[] = {
      "is a number",  // kNone: not an error, never reported
      "is empty", "is not a decimal number",
      "is out of the range of double precision", "is not a finite number"};
  return kText[static_cast<int>(error)];
}

std::size_t FirstNonNumberByte(std::string_view text, bool decimal_comma) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool number = (c >= '0' && c <= '9') || c == '+' || c == '-' ||
                        c == '.' || c == 'e' || c == 'E' ||
                        (decimal_comma && c == ',');
    if (!number) return i;
  }
  return std::string_view::npos;
}

char* FormatNumber(char* first, char* last, double v,
                   std::optional<int> decimals) {
  const double magnitude = std::fabs(v);
  if (magnitude >= kLargestPlain ||
      (!decimals && magnitude < kSmallestPlain && magnitude != 0)) {
    return ToCharsShortest(first, last, v, std::chars_format::scientific);
  }
  if (!decimals) {
    if (char* end = FormatShortestFast(first, v)) return end;
  }
  if (!decimals)
    return ToCharsShortest(first, last, v, std::chars_format::fixed);
  char* end = ToCharsFixed(first, last, v, *decimals);
  // A negative number rounded to zero is written without its sign: "-0.000"
  // reads as a point just across the meridian or the equator from the one
  // it is, and means nothing more than 0.000.
  if (*first == '-' && std::find_if(first + 1, end, [](char c) {
                         return c >= '1' && c <= '9';
                       }) == end) {
    std::memmove(first, first + 1, static_cast<std::size_t>(end - first - 1));
    --end;
  }
  return end;
}

std::string NumberText(double v) {
  char buffer[kNumberBufferSize];
  return std::string(
      buffer, FormatNumber(buffer, buffer + sizeof buffer, v, std::nullopt));
}

}  // namespace vorquen::cli
