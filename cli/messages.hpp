// Text that reaches the terminal: error messages quote file names, option
// values and input lines, any of which may hold bytes a terminal would obey
// (escape sequences, the one-byte CSI U+009B, text-direction overrides) or
// bytes that are not UTF-8 at all.  Everything quoted goes through
// Printable(), which keeps printable UTF-8 and writes every other byte as
// \xNN.
#ifndef VORQUEN_CLI_MESSAGES_HPP
#define VORQUEN_CLI_MESSAGES_HPP

#include <cstddef>
#include <string>
#include <string_view>

namespace vorquen::cli {

// `text` with every byte that is not part of a printable UTF-8 character
// written as \xNN: the characters of the Unicode general categories Cc
// (controls, C0, DEL and C1), Cf (format characters: direction controls,
// zero-width and invisible characters, tags, the byte-order mark), Co
// (private use), Cn (unassigned), Zl and Zp (line and paragraph
// separators), and every byte of an invalid, overlong, surrogate or
// truncated sequence.  A backslash is written as \x5C, so the escapes are
// unambiguous.
std::string Printable(std::string_view text);

// An input line as a message quotes it: the first `max_bytes` bytes (cut
// back to a character boundary, "..." added when shortened), Printable.
constexpr std::size_t kExcerptBytes = 60;
std::string Excerpt(std::string_view line,
                    std::size_t max_bytes = kExcerptBytes);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_MESSAGES_HPP
