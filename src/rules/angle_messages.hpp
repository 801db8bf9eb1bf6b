// Why a text is not an angle (angles.hpp), in the words every surface
// gives: what is wrong and at which character of the text (counted in
// characters, not bytes, from 1).  Each surface puts its own place before
// the text (the tool's line and field, Python's and JavaScript's element).
#ifndef VORQUEN_RULES_ANGLE_MESSAGES_HPP
#define VORQUEN_RULES_ANGLE_MESSAGES_HPP

#include <cstdio>
#include <string>
#include <string_view>

#include "rules/refusal_messages.hpp"

namespace vorquen::rules {

// How a surface spells what reads a decimal comma and what reads
// blank-separated degrees, minutes and seconds (the tool's
// "--decimal-comma" and "--angles dms", Python's "decimal_comma=True").
struct AngleOptionNames {
  std::string_view decimal_comma;
  std::string_view triplets;
};

namespace message::angle {

inline std::string At(std::size_t k) {
  return " at character " + std::to_string(k);
}

// 0 degrees, 1 minutes, 2 seconds.
inline std::string_view Unit(int unit) {
  return unit == 0 ? "degrees" : unit == 1 ? "minutes" : "seconds";
}

// The first character of text as a message shows it: itself in quotes,
// with its code point where it is not ASCII (a no-break space, a dash for
// a minus, a Cyrillic letter that looks Latin).
inline std::string Character(std::string_view text) {
  if (text.empty()) return "nothing";
  const auto c = static_cast<unsigned char>(text[0]);
  std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  if (n > text.size()) n = text.size();
  unsigned code = n == 1 ? c : c & (0x3F >> (n - 1));
  for (std::size_t i = 1; i < n; ++i)
    code = code << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
  if (c >= 0x20 && c < 0x7F) return "'" + std::string(text.substr(0, 1)) + "'";
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", code);
  return c >= 0x80 ? "'" + std::string(text.substr(0, n)) + "' (" + hex + ")"
                   : std::string(hex);
}

inline std::string Empty() { return "the angle is empty"; }

inline std::string NoNumber() { return "the angle has no number"; }

inline std::string NotPartOfAngle(std::size_t k, std::string_view rest) {
  return Character(rest) + At(k) + " is no part of an angle";
}

inline std::string OtherDecimalPoint(std::size_t k, char c,
                                     const AngleOptionNames& names) {
  return c == ','
             ? "the decimal comma" + At(k) + " is read only with " +
                   std::string(names.decimal_comma)
             : "the decimal point" + At(k) + " is not the decimal comma of " +
                   std::string(names.decimal_comma);
}

inline std::string MisplacedSign(std::size_t k) {
  return "the sign" + At(k) + " does not stand before the angle";
}

inline std::string SecondHemisphere(std::size_t k) {
  return "the hemisphere" + At(k) + " is the angle's second";
}

inline std::string HemisphereInside(std::size_t k) {
  return "the hemisphere" + At(k) +
         " stands inside the angle, not before or after it";
}

inline std::string MisplacedColon(std::size_t k) {
  return "the colon" + At(k) + " does not stand between two numbers";
}

inline std::string MarkAfterColons(std::size_t k) {
  return "the mark" + At(k) + " follows parts joined by colons";
}

inline std::string MarkWithoutNumber(std::size_t k, int unit) {
  return "the mark of " + std::string(Unit(unit)) + At(k) +
         " follows no number";
}

inline std::string UnitOutOfOrder(std::size_t k, int unit, int expected) {
  return "the mark of " + std::string(Unit(unit)) + At(k) + " stands where " +
         std::string(Unit(expected)) + " come";
}

inline std::string TooManyParts(std::size_t k) {
  return "the number" + At(k) +
         " is one part too many: an angle has degrees, minutes and seconds";
}

inline std::string UnmarkedBeforeNumber(std::size_t k) {
  return "the number" + At(k) + " has no mark, and another number follows";
}

inline std::string BlankSeparated(std::size_t k,
                                  const AngleOptionNames& names) {
  return "the number" + At(k) +
         " follows another after a blank: numbers separated by blanks are "
         "degrees, minutes and seconds only with " +
         std::string(names.triplets);
}

inline std::string FractionBeforeSmallerUnit(std::size_t k, int unit,
                                             std::string_view digits) {
  return std::string(Unit(unit)) + " " + std::string(digits) + At(k) +
         " have decimals, and a smaller unit follows";
}

inline std::string SixtyOrMore(std::size_t k, int unit,
                               std::string_view digits) {
  return std::string(Unit(unit)) + " " + std::string(digits) + At(k) +
         " are not below 60";
}

inline std::string SignWithHemisphere(std::size_t k, char hemisphere) {
  return "the sign" + At(k) + " stands with the hemisphere " +
         std::string(1, hemisphere) + ", which gives the sign";
}

inline std::string HemisphereOfOtherAxis(std::size_t k, char hemisphere) {
  const bool latitude = hemisphere == 'N' || hemisphere == 'S';
  return std::string(1, hemisphere) + At(k) + " is the hemisphere of a " +
         (latitude ? "latitude, not of a longitude"
                   : "longitude, not of a latitude");
}

inline std::string BeyondLimit(bool latitude, double degrees) {
  return std::string(latitude ? "latitude " : "longitude ") + Number(degrees) +
         " is beyond " + (latitude ? "90" : "180") + "\u00b0";
}

inline std::string NotFormattable(double degrees) {
  return "angle " + Number(degrees) +
         " is not finite or beyond 360\u00b0, which degrees, minutes and "
         "seconds do not write";
}

}  // namespace message::angle

}  // namespace vorquen::rules

#endif  // VORQUEN_RULES_ANGLE_MESSAGES_HPP
