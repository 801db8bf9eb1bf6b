// Converting a chunk: line by line, passing through what is not a point.
#ifndef VORQUEN_CLI_CHUNK_CONVERTER_HPP
#define VORQUEN_CLI_CHUNK_CONVERTER_HPP

#include <string>
#include <string_view>

#include "chunk.hpp"
#include "line_converter.hpp"
#include "options.hpp"

namespace vorquen::cli {

// The line as an error message shows it: at most 60 bytes (cut at a
// character boundary, "..." added), control bytes as \xNN.
std::string ShortenForMessage(std::string_view line);

// Converts `in` into `out`.  Blank lines, lines starting with '#', a UTF-8
// byte-order mark at the start of a file and (with --header) the first
// other line of a file's first chunk pass through unchanged; CRLF and LF line
// ends are kept as they are.  A bad line is recorded; with keep_going it is
// passed through unchanged and conversion goes on, otherwise the chunk stops
// there.
void ConvertChunk(const Options& options, const LineConverter& converter,
                  const Chunk& in, ConvertedChunk& out);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_CHUNK_CONVERTER_HPP
