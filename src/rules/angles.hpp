// Angles in degrees, minutes and seconds: the one reader and the one
// writer of the sexagesimal notations that every surface (the tool,
// Python's parse_angle, the npm package's parseAngle) shares, so that a
// text reads as the same double everywhere.
//
// What is read without being asked for, because it cannot be misread:
//   55°45′21.3″N   55°45'21.3"   55d45m21.3s   55:45:21.3   N55°45.355'
//   55°N   с.ш. 55°45′   55°45′21.3″ в.д.
// that is a degree part, then optionally minutes, then seconds, each with
// its mark (° or º or d; ′ ' ’ or m; ″ " ” '' or s; the mark of the last
// part may be left out after a marked one), or parts joined by colons;
// blanks between the parts; a hemisphere before or after (N S E W, or
// с.ш. ю.ш. в.д. з.д. with or without the dots and the blank).  A plain
// decimal ("55.755") is decimal degrees.  Blank-separated numbers
// ("55 45 21.3") and DD.MMSS numbers ("55.4521") are degrees, minutes and
// seconds only when the caller says so: either could as well be something
// else, and no reader guesses.
//
// The rules: only the last part may have decimals (a smaller unit after a
// fraction of a larger one says the same thing twice); minutes and
// seconds are below 60; a hemisphere gives the sign, so it may not stand
// with a sign of its own, and a latitude's hemisphere (N, S) may not stand
// on a longitude nor a longitude's (E, W) on a latitude; a sexagesimal or
// hemisphere latitude is at most 90°, a longitude at most 180° (beyond
// that the notation has its hemisphere wrong: 190° E is 170° W).  A plain
// decimal is left to the zone rules, as every surface reads decimals.
#ifndef VORQUEN_RULES_ANGLES_HPP
#define VORQUEN_RULES_ANGLES_HPP

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/angle_messages.hpp"

namespace vorquen::rules::angles {

enum class Axis { kAny, kLongitude, kLatitude };

// Numbers that are degrees, minutes and seconds only when the caller says
// so.
enum class Packed {
  kNone,
  kTriplets,  // "55 45 21.3": blank-separated degrees, minutes, seconds
  kDdMmSs,    // "55.4521": degrees, then two digits of minutes and two of
              // seconds after the point, the rest the seconds' decimals
};

struct ReadOptions {
  Axis axis = Axis::kAny;
  Packed packed = Packed::kNone;
  bool decimal_comma = false;  // ',' is the decimal point, '.' is not
};

struct Angle {
  double degrees = 0;
  // Written in degrees, minutes and seconds, or with a hemisphere: not a
  // plain decimal.
  bool sexagesimal = false;
};

// The value of d degrees, m minutes and s seconds (all >= 0):
//   ((d * 3600 + m * 60) + s) / 3600
// in IEEE double, in this order, on every surface.  With whole degrees
// and minutes d * 3600 + m * 60 is an exact integer, so the result is
// rounded only twice (the sum with s, the division), and with whole
// seconds too it is the correctly rounded value of the angle.
inline double FromParts(double d, double m, double s) {
  return ((d * 3600 + m * 60) + s) / 3600;
}

namespace detail {

// The parts of a text as the reader sees them.
enum class Token {
  kNumber,
  kDegreeMark,
  kMinuteMark,
  kSecondMark,
  kColon,
  kSign,
  kHemisphere,
  kBlank,
};

// What the text holds at byte i: its token, its length in bytes, and for
// a hemisphere its letter (N S E W) and for a sign its value.
struct Lexeme {
  Token token;
  std::size_t size;
  char letter = 0;
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The Cyrillic hemispheres: с.ш. (северной широты, north latitude), ю.ш.
// (южной), в.д. (восточной долготы, east longitude), з.д. (западной), in
// either case, with or without the dots and a blank between the letters.
inline std::size_t CyrillicHemisphere(std::string_view t, char* letter) {
  struct Pair {
    std::string_view first[2];
    std::string_view second[2];
    char letter;
  };
  static constexpr Pair kPairs[] = {
      {{"\u0441", "\u0421"}, {"\u0448", "\u0428"}, 'N'},  // с ш
      {{"\u044e", "\u042e"}, {"\u0448", "\u0428"}, 'S'},  // ю ш
      {{"\u0432", "\u0412"}, {"\u0434", "\u0414"}, 'E'},  // в д
      {{"\u0437", "\u0417"}, {"\u0434", "\u0414"}, 'W'},  // з д
  };
  for (const Pair& pair : kPairs) {
    for (std::string_view first : pair.first) {
      if (t.substr(0, first.size()) != first) continue;
      std::size_t i = first.size();
      if (i < t.size() && t[i] == '.') ++i;
      if (i < t.size() && t[i] == ' ') ++i;
      for (std::string_view second : pair.second) {
        if (t.substr(i, second.size()) != second) continue;
        i += second.size();
        if (i < t.size() && t[i] == '.') ++i;
        *letter = pair.letter;
        return i;
      }
    }
  }
  return 0;
}

// The token at the start of t (non-empty); size 0 where none is.
inline Lexeme Lex(std::string_view t, char point) {
  const auto starts = [&](std::string_view s) {
    return t.substr(0, s.size()) == s;
  };
  const char c = t[0];
  if (IsDigit(c) || c == point) {
    std::size_t i = 0;
    while (i < t.size() && IsDigit(t[i])) ++i;
    if (i < t.size() && t[i] == point) {
      ++i;
      while (i < t.size() && IsDigit(t[i])) ++i;
    }
    return {Token::kNumber, i};
  }
  if (c == ' ' || c == '\t') return {Token::kBlank, 1};
  if (c == '+' || c == '-') return {Token::kSign, 1, c};
  if (c == ':') return {Token::kColon, 1};
  if (c == 'd') return {Token::kDegreeMark, 1};
  if (c == 'm') return {Token::kMinuteMark, 1};
  if (c == 's' || c == '"') return {Token::kSecondMark, 1};
  // Two apostrophes, straight or curly, are a double prime.
  if (starts("''") || starts("\u2019\u2019")) {
    return {Token::kSecondMark, starts("''") ? 2u : 6u};
  }
  if (c == '\'') return {Token::kMinuteMark, 1};
  if (c == 'N' || c == 'S' || c == 'E' || c == 'W')
    return {Token::kHemisphere, 1, c};
  for (std::string_view mark : {"\u00b0", "\u00ba"}) {  // ° º
    if (starts(mark)) return {Token::kDegreeMark, mark.size()};
  }
  for (std::string_view mark : {"\u2032", "\u2019"}) {  // ′ ’
    if (starts(mark)) return {Token::kMinuteMark, mark.size()};
  }
  for (std::string_view mark : {"\u2033", "\u201d"}) {  // ″ ”
    if (starts(mark)) return {Token::kSecondMark, mark.size()};
  }
  char letter = 0;
  if (const std::size_t n = CyrillicHemisphere(t, &letter))
    return {Token::kHemisphere, n, letter};
  return {Token::kBlank, 0};
}

// The characters (UTF-8 code points) of t before byte i, plus one: the
// place a message gives.
inline std::size_t CharacterAt(std::string_view t, std::size_t i) {
  std::size_t n = 1;
  for (std::size_t k = 0; k < i && k < t.size(); ++k)
    n += (static_cast<unsigned char>(t[k]) & 0xC0) != 0x80;
  return n;
}

// A run of digits with an optional fraction, as the nearest double: the
// digits with '.' for the point, by std::from_chars, which no locale
// changes (a host program's setlocale would make strtod stop at the '.'),
// or by strtod where the C++ library has no from_chars for doubles (the
// WebAssembly build's, whose C library has no locales).
inline double ReadNumber(std::string_view digits, char point) {
  char buffer[128];
  const std::size_t n = digits.size() < sizeof buffer ? digits.size() : 0;
  for (std::size_t i = 0; i < n; ++i)
    buffer[i] = digits[i] == point ? '.' : digits[i];
  buffer[n] = '\0';
  if (n == 0) return NAN;
#if defined(__cpp_lib_to_chars)
  double v;
  const auto read = std::from_chars(buffer, buffer + n, v);
  return read.ec == std::errc() && read.ptr == buffer + n ? v : NAN;
#else
  return std::strtod(buffer, nullptr);
#endif
}

}  // namespace detail

// Whether text is written in a sexagesimal notation: made only of what an
// angle is made of (numbers, marks, colons, signs, hemispheres, blanks),
// with a number and a mark of degrees, minutes or seconds, a colon or a
// hemisphere.  A plain number is not, nor is a word that happens to hold
// a 'd' or an 'm'.  A comma counts as a decimal point here (the reader
// says whether it is one).
inline bool LooksSexagesimal(std::string_view text) {
  using detail::Token;
  bool number = false, notation = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ',') {
      ++i;
      continue;
    }
    const detail::Lexeme l = detail::Lex(text.substr(i), '.');
    if (l.size == 0) return false;
    number = number || l.token == Token::kNumber;
    notation =
        notation || (l.token != Token::kNumber && l.token != Token::kBlank &&
                     l.token != Token::kSign);
    i += l.size;
  }
  return number && notation;
}

// Reads text as an angle in degrees; an empty string, or the refusal
// (angle_messages.hpp) that says what is wrong and at which character.
inline std::string Read(std::string_view text, const ReadOptions& options,
                        const AngleOptionNames& names, Angle* out) {
  using detail::Lexeme;
  using detail::Token;
  namespace say = message::angle;
  const char point = options.decimal_comma ? ',' : '.';
  const char other_point = options.decimal_comma ? '.' : ',';
  // Blanks around the text are no part of it.
  std::size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  if (begin == end) return say::Empty();
  const auto at = [&](std::size_t i) { return detail::CharacterAt(text, i); };

  // The parts: up to three numbers, each with the unit it is of (0
  // degrees, 1 minutes, 2 seconds) and where it stands.
  struct Piece {
    std::string_view digits;
    std::size_t place;
    int unit = -1;
  } parts[3];
  int count = 0;
  char sign = 0, hemisphere = 0;
  std::size_t sign_place = 0, hemisphere_place = 0;
  bool marks = false;
  int colons = 0;
  std::size_t last_colon = 0;
  // The minutes and seconds of a DD.MMSS number, read as parts of their
  // own.
  std::string packed_minutes, packed_seconds;
  for (std::size_t i = begin; i < end;) {
    const Lexeme l = detail::Lex(text.substr(i, end - i), point);
    if (l.size == 0) {
      if (text[i] == other_point && count > 0)
        return say::OtherDecimalPoint(at(i), text[i], names);
      return say::NotPartOfAngle(at(i), text.substr(i, end - i));
    }
    switch (l.token) {
      case Token::kBlank:
        break;
      case Token::kSign:
        if (sign || count > 0) return say::MisplacedSign(at(i));
        sign = l.letter;
        sign_place = i;
        break;
      case Token::kHemisphere:
        if (hemisphere) return say::SecondHemisphere(at(i));
        hemisphere = l.letter;
        hemisphere_place = i;
        break;
      case Token::kColon:
        if (count == 0 || count != colons + 1 || marks)
          return say::MisplacedColon(at(i));
        parts[count - 1].unit = colons++;
        last_colon = i;
        break;
      case Token::kDegreeMark:
      case Token::kMinuteMark:
      case Token::kSecondMark: {
        const int unit = l.token == Token::kDegreeMark   ? 0
                         : l.token == Token::kMinuteMark ? 1
                                                         : 2;
        if (colons) return say::MarkAfterColons(at(i));
        if (count == 0 || parts[count - 1].unit >= 0)
          return say::MarkWithoutNumber(at(i), unit);
        if (count > 1 && parts[count - 2].unit < 0)
          return say::UnmarkedBeforeNumber(at(parts[count - 2].place));
        const int expected = count == 1 ? 0 : parts[count - 2].unit + 1;
        if (unit != expected) return say::UnitOutOfOrder(at(i), unit, expected);
        marks = true;
        parts[count - 1].unit = unit;
        break;
      }
      case Token::kNumber:
        if (l.size == 1 && text[i] == point)
          return say::NotPartOfAngle(at(i), text.substr(i, end - i));
        if (count == 3) return say::TooManyParts(at(i));
        if (count > 0 && parts[count - 1].unit < 0 && (colons || marks))
          return say::UnmarkedBeforeNumber(at(parts[count - 1].place));
        parts[count++] = {text.substr(i, l.size), i};
        break;
    }
    i += l.size;
  }
  if (count == 0) return say::NoNumber();
  if (colons && colons == count) return say::MisplacedColon(at(last_colon));
  // A hemisphere stands before the angle or after it, not inside it.
  if (hemisphere && hemisphere_place > parts[0].place &&
      hemisphere_place < parts[count - 1].place)
    return say::HemisphereInside(at(hemisphere_place));

  // The unit of each part: as marked, the one after a marked part where
  // the last is left unmarked, the colons' order; bare numbers are read
  // only as the caller says.
  const bool bare = !marks && !colons;
  if (bare && count > 1 && options.packed != Packed::kTriplets)
    return say::BlankSeparated(at(parts[1].place), names);
  if (bare && count == 1 && options.packed == Packed::kDdMmSs) {
    const std::string_view digits = parts[0].digits;
    const std::size_t dot = digits.find(point);
    std::string fraction(dot == std::string_view::npos
                             ? std::string_view()
                             : digits.substr(dot + 1));
    if (fraction.size() < 4) fraction.resize(4, '0');
    // ".4521" is 0°45′21″.
    parts[0].digits = dot == 0 ? std::string_view("0") : digits.substr(0, dot);
    parts[0].unit = 0;
    packed_minutes = fraction.substr(0, 2);
    packed_seconds = fraction.substr(2, 2) +
                     (fraction.size() > 4 ? "." + fraction.substr(4) : "");
    const std::size_t after_point =
        parts[0].place +
        (dot == std::string_view::npos ? digits.size() : dot + 1);
    parts[1] = {packed_minutes, after_point, 1};
    parts[2] = {packed_seconds, after_point + 2, 2};
    count = 3;
  }
  for (int k = 0; k < count; ++k) {
    if (parts[k].unit < 0) parts[k].unit = k == 0 ? 0 : parts[k - 1].unit + 1;
    if (parts[k].unit > 2) return say::TooManyParts(at(parts[k].place));
  }
  const bool sexagesimal = count > 1 || marks || colons || hemisphere;

  // The numbers: only the last may have a fraction; minutes and seconds
  // below 60.
  double value[3] = {0, 0, 0};
  for (int k = 0; k < count; ++k) {
    const std::string_view d = parts[k].digits;
    if (k + 1 < count && d.find(point) != std::string_view::npos)
      return say::FractionBeforeSmallerUnit(at(parts[k].place), parts[k].unit,
                                            d);
    const double v = detail::ReadNumber(d, point);
    if (!std::isfinite(v)) return say::NotPartOfAngle(at(parts[k].place), d);
    if (parts[k].unit > 0 && !(v < 60))
      return say::SixtyOrMore(at(parts[k].place), parts[k].unit, d);
    value[parts[k].unit] = v;
  }
  double degrees = count == 1 && parts[0].unit == 0
                       ? value[0]
                       : FromParts(value[0], value[1], value[2]);

  // The sign, from the hemisphere or the sign given.
  if (hemisphere) {
    if (sign) return say::SignWithHemisphere(at(sign_place), hemisphere);
    const bool latitude = hemisphere == 'N' || hemisphere == 'S';
    if (options.axis == (latitude ? Axis::kLongitude : Axis::kLatitude))
      return say::HemisphereOfOtherAxis(at(hemisphere_place), hemisphere);
    if (hemisphere == 'S' || hemisphere == 'W') degrees = -degrees;
  } else if (sign == '-') {
    degrees = -degrees;
  }
  const bool latitude =
      options.axis == Axis::kLatitude ||
      (options.axis == Axis::kAny && (hemisphere == 'N' || hemisphere == 'S'));
  const bool longitude =
      options.axis == Axis::kLongitude ||
      (options.axis == Axis::kAny && (hemisphere == 'E' || hemisphere == 'W'));
  const double limit = latitude ? 90 : longitude ? 180 : INFINITY;
  if (sexagesimal && !(std::fabs(degrees) <= limit))
    return say::BeyondLimit(latitude, degrees);
  out->degrees = degrees;
  out->sexagesimal = sexagesimal;
  return {};
}

// Whether Format writes degrees: a finite angle of at most a turn.
inline bool Formattable(double degrees) { return std::fabs(degrees) <= 360; }

// The most decimals of seconds Format writes: with 9, an angle of up to
// 360° in units of 1e-9″ stays below 2^53 and is counted exactly.
inline constexpr int kMostSecondsDecimals = 9;

// degrees (finite, |degrees| <= 360) as degrees, minutes and seconds with
// `decimals` decimals of seconds (0..kMostSecondsDecimals), the minutes
// and seconds in two digits: "37°37′04.10″E".  The angle is rounded once,
// to the nearest multiple of 10^-decimals seconds (a tie away from zero),
// and the parts are cut from that whole number: 59.995″ at two decimals
// carries into the next minute, and no part ever reads 60.  A latitude
// takes N or S, a longitude E or W (an angle that rounds to zero the
// northern or eastern), an angle of no axis a minus sign.
inline std::string Format(double degrees, Axis axis, int decimals) {
  std::int64_t unit = 1;
  for (int k = 0; k < decimals; ++k) unit *= 10;
  // K units per degree is an integer below 2^53, so v * K is exactly
  // hi + lo (the fma gives the rounding error of the product).
  const double K = 3600.0 * static_cast<double>(unit);
  const double v = std::fabs(degrees);
  const double hi = v * K;
  const double lo = std::fma(v, K, -hi);
  double q = std::nearbyint(hi);
  const double below = hi - q;  // exact: q is within half a unit of hi
  if (below > 0.5 || (below == 0.5 && lo >= 0)) q += 1;
  if (below < -0.5 || (below == -0.5 && lo < 0)) q -= 1;
  const auto n = static_cast<std::int64_t>(q);
  const std::int64_t whole = n / unit, fraction = n % unit;
  const long long d = whole / 3600, m = whole / 60 % 60, s = whole % 60;
  // Two digits of minutes and seconds, `decimals` digits of fraction.
  const auto digits = [](long long value, int width) {
    std::string t = std::to_string(value);
    return std::string(t.size() < std::size_t(width) ? width - t.size() : 0,
                       '0') +
           t;
  };
  std::string text =
      std::to_string(d) + "\u00b0" + digits(m, 2) + "\u2032" + digits(s, 2);
  if (decimals > 0) text += "." + digits(fraction, decimals);
  text += "\u2033";
  const bool negative = degrees < 0 && n != 0;
  if (axis == Axis::kAny) return (negative ? "-" : "") + text;
  const char* letters = axis == Axis::kLatitude ? "NS" : "EW";
  return text + std::string(1, letters[negative]);
}

}  // namespace vorquen::rules::angles

#endif  // VORQUEN_RULES_ANGLES_HPP
