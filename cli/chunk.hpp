// A chunk of input: whole lines of one input file, converted as a unit by
// one worker thread.  Chunks are written out in the order they were read.
#ifndef VORQUEN_CLI_CHUNK_HPP
#define VORQUEN_CLI_CHUNK_HPP

#include <cstddef>
#include <string>
#include <vector>

#include "syntax.hpp"
#include "text_buffer.hpp"

namespace vorquen::cli {

// The longest line that is converted; a longer one is a bad line.
constexpr std::size_t kMaxLineLength = 65536;

struct Chunk {
  static constexpr std::size_t kNoHeader = static_cast<std::size_t>(-1);
  enum class Kind {
    kLines,         // whole lines, each ending in "\n", none too long
    kOverlongHead,  // the start of a line longer than the limit
    kOverlongTail,  // more of that line, up to and including its "\n"
  };
  Kind kind = Kind::kLines;
  std::size_t file = 0;            // index into the input list
  std::size_t verbatim = 0;        // leading bytes passed as they are (a BOM)
  std::size_t header = kNoHeader;  // offset of the header line, if here
  // Why the header's names contradict the columns, or empty: the file's
  // points cannot be read, and the run stops at its header.
  std::string header_refusal;
  // With --header, the lines before the header: blank lines and lines
  // starting with '#', which pass through whatever the syntax.  Lines
  // starting before this offset belong to it.
  std::size_t preamble_end = 0;
  // The file's field syntax; decided before the chunk holding its first
  // line that is not blank (a chunk of blank lines needs none).
  FieldSyntax syntax;
  // kOverlongHead: the line is blank or a comment (or in the preamble),
  // and passes through like any other; else it is a bad line.
  bool passes_through = false;
  std::string data;
};

struct BadLine {
  std::size_t line;        // 0-based, counted from the chunk's first line
  std::size_t out_offset;  // where the line starts in the converted text
  std::string what;        // what is wrong
  std::string excerpt;     // the start of the line, printable
  bool stops = false;      // the run stops here, even with --keep-going
};

// A converted chunk.  Bad lines are passed through unchanged and recorded;
// whether the run goes on past them is the writer's decision.
struct ConvertedChunk {
  TextBuffer out;
  std::vector<BadLine> bad;
  std::size_t lines = 0;   // line ends in the chunk
  std::size_t points = 0;  // lines converted
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_CHUNK_HPP
