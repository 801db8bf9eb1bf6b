// Reading and writing the coordinates: exact decimal <-> double conversion
// (std::from_chars and std::to_chars), strict about what counts as a
// number.
#ifndef VORQUEN_CLI_NUMBERS_HPP
#define VORQUEN_CLI_NUMBERS_HPP

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorquen::cli {

enum class NumberError { kNone, kEmpty, kNotANumber, kOutOfRange, kNotFinite };

// A decimal number, optionally signed, optionally with an exponent, and
// nothing else: no hexadecimal, no "nan" or "inf", nothing that overflows
// or underflows the doubles (which would turn it into a number that was
// not in the input).
NumberError ParseNumber(std::string_view text, double* value);

// ParseNumber on a prefix of [p, end), for reading while the fields are
// found: the end of the number read into *value, or null where there is no
// finite number there (ParseNumber on the whole field says why).  Exactly
// the double and the end std::from_chars gives for that text.
const char* ParseNumberPrefix(const char* p, const char* end, double* value);

// What was wrong with a field, for the error message.
const char* Describe(NumberError error);

// The first byte of `text` that no decimal number holds (any but a digit,
// a sign, the point, an exponent's 'e' or 'E', and the comma with
// `decimal_comma`), or npos: where a field stops being a number, which a
// message names when the quoted line cannot show it (a no-break space, a
// minus sign that is a dash).
std::size_t FirstNonNumberByte(std::string_view text, bool decimal_comma);

// v as text, never longer than 40 characters.  Plain decimals for
// 1e-5 <= |v| < 1e21 and for zero: with `decimals`, that many decimals,
// rounded to nearest (a negative v that rounds to zero without its sign);
// otherwise the shortest text that reads back as v
// (std::to_chars).  Outside that range (a subnormal would take 330
// digits) the shortest scientific form, as 1.5e-300 or 2e+25; with
// `decimals`, numbers below 1e-5 keep the plain form (they round to a few
// zeros).  [first, last) must hold kNumberBufferSize.
constexpr double kSmallestPlain = 1e-5;
constexpr double kLargestPlain = 1e21;
// 21 digits, sign, point and 17 decimals; the scientific form needs 24.
constexpr std::size_t kNumberBufferSize = 48;
char* FormatNumber(char* first, char* last, double v,
                   std::optional<int> decimals);
// The shortest text of v, for messages.
std::string NumberText(double v);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_NUMBERS_HPP
