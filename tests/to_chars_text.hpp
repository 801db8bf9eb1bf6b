// The standard library's text for a double in fixed notation: the shortest
// that reads back as it, or with a given number of decimals.  What the
// tool's output is checked against.
#ifndef VORQUEN_TESTS_TO_CHARS_TEXT_HPP
#define VORQUEN_TESTS_TO_CHARS_TEXT_HPP

#include <charconv>
#include <optional>
#include <string>

inline std::string ToCharsFixed(double v,
                                std::optional<int> decimals = std::nullopt) {
  char buffer[400];  // 309 digits of the largest double and a sign
  const auto r = decimals ? std::to_chars(buffer, buffer + sizeof buffer, v,
                                          std::chars_format::fixed, *decimals)
                          : std::to_chars(buffer, buffer + sizeof buffer, v,
                                          std::chars_format::fixed);
  return std::string(buffer, r.ptr);
}

#endif  // VORQUEN_TESTS_TO_CHARS_TEXT_HPP
