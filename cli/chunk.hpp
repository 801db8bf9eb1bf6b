// A chunk of input: whole lines of one input file, converted as a unit by
// one worker thread.  Chunks are written out in the order they were read.
#ifndef VORQUEN_CLI_CHUNK_HPP
#define VORQUEN_CLI_CHUNK_HPP

#include <cstddef>
#include <string>
#include <vector>

#include "text_buffer.hpp"

namespace vorquen::cli {

// The longest line that is converted; a longer one is a bad line.
constexpr std::size_t kMaxLineLength = 65536;

struct Chunk {
  enum class Kind {
    kLines,         // whole lines (the last one may lack its newline at EOF)
    kOverlongHead,  // the start of a line longer than any chunk
    kOverlongTail,  // more of that line, up to and including its newline
  };
  Kind kind = Kind::kLines;
  std::size_t file = 0;     // index into the input list
  bool file_start = false;  // the first chunk of its file
  std::string data;
};

struct BadLine {
  std::size_t line;        // 0-based, counted from the chunk's first line
  std::size_t out_offset;  // where the line starts in the converted text
  std::string what;        // what is wrong
  std::string text;        // the line, shortened and made printable
};

struct ConvertedChunk {
  TextBuffer out;
  std::vector<BadLine> bad;
  std::size_t lines = 0;   // newlines in the chunk
  std::size_t points = 0;  // lines converted
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_CHUNK_HPP
