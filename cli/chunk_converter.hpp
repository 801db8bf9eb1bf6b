// Converting a chunk: line by line, passing through what is not a point;
// the points read and written by the converter's record reader and writer.
#ifndef VORQUEN_CLI_CHUNK_CONVERTER_HPP
#define VORQUEN_CLI_CHUNK_CONVERTER_HPP

#include <cstddef>

#include "chunk.hpp"
#include "line_converter.hpp"

namespace vorquen::cli {

// Converts `in` into `out`, its lines split by the chunk's field syntax.
// Blank lines, comments and the header's preamble pass through unchanged,
// the reader's byte-order mark too; the header line gets its
// coordinate names (RecordWriter::Header).  Line ends are kept as they
// are.  A line that is not a point (or longer than max_line) is recorded
// in out.bad and passed through unchanged.
void ConvertChunk(const LineConverter& converter, std::size_t max_line,
                  const Chunk& in, ConvertedChunk& out);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_CHUNK_CONVERTER_HPP
