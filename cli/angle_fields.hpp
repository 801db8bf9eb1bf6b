// Degrees, minutes and seconds in the text input's coordinate fields.
//
// fwd reads a longitude or latitude field written with marks, colons or a
// hemisphere (55°45′21.3″N, 55:45:21.3, N55°45.355') by the rules'
// reader (rules/angles.hpp), and a plain number as decimal degrees.  Which
// of the two a column holds is decided once per file, by its first data
// line (the ChunkReader, inputs.hpp), and every line keeps to it: a file
// whose column mixes them has lost a convention somewhere (an export that
// wrote some rows one way and some another, two files pasted together),
// and a decimal between sexagesimal values may as well be a DD.MMSS
// number: the line that differs is refused, with its field.
#ifndef VORQUEN_CLI_ANGLE_FIELDS_HPP
#define VORQUEN_CLI_ANGLE_FIELDS_HPP

#include <cstddef>
#include <string>
#include <string_view>

#include "options.hpp"
#include "syntax.hpp"

namespace vorquen::cli {

// Sets syntax's notation of the two coordinate fields from `line`, the
// first data line (fwd only; inv reads metres).
void DecideNotation(std::string_view line, const Options& options,
                    FieldSyntax* syntax);

// The first line of data[from, ...) that is neither blank nor a comment in
// `syntax`, or false where there is none.
bool FirstDataLine(std::string_view data, std::size_t from,
                   const FieldSyntax& syntax, std::string_view* line);

// Whether a field is written in degrees, minutes and seconds
// (rules::angles::LooksSexagesimal), out of line: the text reader asks only
// of a field that is no decimal, and its fast path stays as small.
bool IsSexagesimal(std::string_view field);

// "field 2 is in degrees, minutes and seconds, where ...": a field whose
// notation is not its column's.
std::string NotationDiffers(int column, bool sexagesimal);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_ANGLE_FIELDS_HPP
