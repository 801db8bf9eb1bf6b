// Reading inputs as chunks of whole lines, from a source of their bytes:
// the tool's files and pipes (input_files.hpp), or the converter page's
// file read in slices.
#ifndef VORQUEN_CLI_INPUTS_HPP
#define VORQUEN_CLI_INPUTS_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chunk.hpp"
#include "options.hpp"
#include "syntax.hpp"

namespace vorquen::cli {

// The inputs' bytes, one input after another, each opened when reached.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t count() const = 0;
  // An input as messages name it.
  virtual const std::string& display(std::size_t input) const = 0;
  // Throw std::runtime_error when the input cannot be opened or read.
  virtual void Open(std::size_t input) = 0;
  virtual void Close() = 0;
  // Up to n bytes of the open input into p; 0 at its end.
  virtual std::size_t Read(char* p, std::size_t n) = 0;
  // Whether the open input has bytes (or its end) to read right now.
  virtual bool Ready() const = 0;
};

// How the text is cut into chunks.
struct Framing {
  // Bytes read per chunk (a chunk grows past it only to finish a line).
  std::size_t chunk_size;
  // The longest line that is converted, line end excluded.
  std::size_t max_line;
};

// Reads the inputs in order, each opened when reached and closed at its
// end.  It is the one place that sees a file whole and in order, so it
// owns everything that depends on more than one chunk: where lines end
// (a last line without a line end gets "\n", so files never run together),
// which lines are too long, the byte-order mark, the field syntax and the
// header line.  The options give the syntax (--delimiter, --decimal-comma,
// --comments, --columns) and --header.
class ChunkReader {
 public:
  ChunkReader(ByteSource& source, const Framing& framing,
              const Options& options);
  ~ChunkReader();
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // The next chunk, or false after the last input.  Throws
  // std::runtime_error when an input cannot be opened or read.
  bool Next(Chunk& chunk);

  std::int64_t bytes_read() const { return bytes_read_; }

  // Whether the next chunk must wait for its writer: the input has
  // paused, and nothing read so far makes a whole line.
  bool WouldWait() const;

 private:
  void Open();
  void Close();
  // Refuses a file that starts with the byte-order mark of UTF-16 or
  // UTF-32: its every other byte is zero, and no line would read.
  void CheckEncoding();
  // Decides the file's field syntax before the first `n` bytes of pending_
  // are delivered, if they hold a line that is not blank: from the first
  // line that is neither blank nor starts with '#', read ahead for up to
  // kSyntaxLookahead bytes; failing that, from the first non-blank line.
  void DecideSyntaxBefore(std::size_t n);
  // Whether a line passes through: blank, a comment, or a line of the
  // preamble before the header.
  bool Passes(std::string_view content) const;
  // Whether the over-long line that starts pending_ passes through:
  // decided by its first non-blank character, read ahead for if need be.
  bool OverlongPasses();
  // Reads up to `want` more bytes into pending_; at the end of the file
  // sets eof_ and supplies a missing final line end.
  void Fill(std::size_t want);
  // Moves the first `n` bytes of pending_ into chunk.data.
  void Deliver(Chunk& chunk, Chunk::Kind kind, std::size_t n);
  void MarkStartAndHeader(Chunk& chunk);

  ByteSource& source_;
  const Framing framing_;
  const Options& options_;
  FieldSyntax syntax_;
  bool syntax_decided_ = false;
  std::size_t file_ = 0;
  bool open_ = false, eof_ = false, started_ = false;
  bool header_pending_ = false, in_overlong_ = false;
  char last_byte_ = '\n';  // of the current file; '\n' before any
  std::string pending_;
  std::int64_t bytes_read_ = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_INPUTS_HPP
