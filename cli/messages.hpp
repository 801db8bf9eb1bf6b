// Text that reaches the terminal: error messages quote file names, option
// values and input lines, any of which may hold bytes a terminal would obey
// (escape sequences, the one-byte CSI U+009B, text-direction overrides),
// characters that look like a blank or like nothing (the no-break space of
// "6 182 360,56", zero-width characters), or bytes that are not UTF-8 at
// all (a name in cp1251 or GBK).  Everything quoted goes through
// Printable(), so that the user sees every byte and can find the line.
#ifndef VORQUEN_CLI_MESSAGES_HPP
#define VORQUEN_CLI_MESSAGES_HPP

#include <cstddef>
#include <string>
#include <string_view>

namespace vorquen::cli {

// `text` as a message quotes it.  Text that is valid UTF-8 shows its
// printable characters as they are and every other character as \u{XXXX}
// (its code point, as U+00A0 is written \u{00A0}): the general categories
// Cc (controls, C0, DEL and C1; the ASCII ones written \xNN), Cf (format
// characters: direction controls, zero-width and invisible characters,
// tags, the byte-order mark), Co (private use), Cn (unassigned), Zl and Zp
// (line and paragraph separators) and Zs but the space U+0020 (the
// no-break, thin and ideographic spaces).  Text that is not valid UTF-8
// (an invalid, overlong, surrogate or truncated sequence anywhere) is in
// some other encoding: every byte from 0x80 is written \xNN, so that a
// cp1251 or GBK name shows as its bytes throughout, never as a mix of
// escapes and the stray characters some of its byte pairs would make.  A
// backslash is written \x5C, so the escapes are unambiguous.
std::string Printable(std::string_view text);

// An input line as a message quotes it: the first `max_bytes` bytes (cut
// back to a character boundary, "..." added when shortened), Printable by
// what the whole line is (UTF-8 or not).
constexpr std::size_t kExcerptBytes = 60;
std::string Excerpt(std::string_view line,
                    std::size_t max_bytes = kExcerptBytes);

// The first `n` bytes of a line, without a character they would cut in
// two: of a line too long to read, the part that every way of reading it
// holds, so that what its excerpt shows (UTF-8 or not) does not depend on
// how much more of it a read happened to bring.
std::string_view HeadOf(std::string_view line, std::size_t n);

// The character at line[i], named for a message as Printable(line) shows
// it: 'c' for printable ASCII, U+XXXX and its name (or the character
// itself, quoted, where it is printable) for a character of UTF-8 text,
// \xNN for a control or a byte of text that is not UTF-8.
std::string DescribeCharacter(std::string_view line, std::size_t i);

// The refusals of a text line that is a piece of a GIS format
// (gis_fragments.hpp): what it is, with its points where they were counted
// (-1 where not), and how its points are converted: the whole file through
// GDAL ("GIS files" in docs/cli.md), or one point a line.
std::string KmlCoordinateList(int points);
std::string GeoJsonGeometry(std::string_view type, int points);
std::string GeoJsonCoordinates(int points);
std::string WktGeometry(std::string_view type, int points);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_MESSAGES_HPP
