// The standard library's text for a double in the tool's documented form:
// plain decimals for 1e-5 <= |v| < 1e21 and zero (the shortest that reads
// back as v, or with a given number of decimals, where a negative number
// that rounds to zero loses its sign), the shortest scientific form
// outside.  What the tool's output is checked against.
#ifndef VORQUEN_TESTS_TO_CHARS_TEXT_HPP
#define VORQUEN_TESTS_TO_CHARS_TEXT_HPP

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

inline std::string ToCharsText(double v,
                               std::optional<int> decimals = std::nullopt) {
  char buffer[400];  // 309 digits of the largest double and a sign
  const double magnitude = std::fabs(v);
  std::to_chars_result r;
  if (magnitude >= 1e21 || (!decimals && magnitude < 1e-5 && v != 0)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, v,
                      std::chars_format::scientific);
  } else if (decimals) {
    r = std::to_chars(buffer, buffer + sizeof buffer, v,
                      std::chars_format::fixed, *decimals);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, v,
                      std::chars_format::fixed);
  }
  std::string text(buffer, r.ptr);
  if (decimals && text[0] == '-' &&
      text.find_first_of("123456789") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

#endif  // VORQUEN_TESTS_TO_CHARS_TEXT_HPP
