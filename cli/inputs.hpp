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
#include "spool.hpp"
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
  // The most text held in memory while the reader looks for a file's
  // first data line, 16 of the longest lines (1 MiB for lines of 64 KiB):
  // what lies beyond goes to a temporary file, so that any number of
  // comments may come first and memory stays near what a run needs.
  std::size_t lookahead() const { return 16 * max_line; }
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
  // line that is neither blank nor starts with '#', read ahead for as far
  // as it takes; in a file without one, from its first non-blank line.
  void DecideSyntaxBefore(std::size_t n);
  // Reads on from `pos`, a line's start in pending_, to the line that
  // decides the syntax, and decides; with `past_held` false it stops,
  // undecided, at the first line that starts at or after `held` or starts
  // with '#'.  pending_[0, held) stays in memory; what follows it goes to
  // the spool once it grows past the look-ahead.
  void LookAhead(std::size_t held, std::size_t pos, bool past_held);
  // Decides the syntax from `line`, and moves what follows pending_[0,
  // held) to the spool if the spool holds text already.
  void DecideFrom(std::string_view line, std::size_t held);
  // Moves pending_[from, from + n) to the end of the spool.
  void SpoolPending(std::size_t from, std::size_t n);
  // Whether a line passes through: blank, a comment, or a line of the
  // preamble before the header.
  bool Passes(std::string_view content) const;
  // The size of the byte-order mark that starts the file, if pending_
  // starts it, or 0.
  std::size_t ByteOrderMark() const;
  // Whether the over-long line that starts pending_ passes through:
  // decided by its first non-blank character, read ahead for if need be.
  bool OverlongPasses();
  // Reads up to `want` more bytes of the input into pending_; at its end
  // sets input_eof_ and supplies a missing final line end.
  void ReadInput(std::size_t want);
  // The same, but the spooled text comes first.
  void Fill(std::size_t want);
  // Whether the file has been delivered up to its end: nothing more in
  // the input or the spool.
  bool AtEnd() const { return input_eof_ && !spool_.unread(); }
  // Moves the first `n` bytes of pending_ into chunk.data.
  void Deliver(Chunk& chunk, Chunk::Kind kind, std::size_t n);
  void MarkStartAndHeader(Chunk& chunk);
  // Places the file's coordinate fields by the names in its header line,
  // or gives the chunk that holds it the refusal of the columns.
  void PlaceColumns(std::string_view header, Chunk& chunk);
  // Decides the notation of the coordinate fields (angle_fields.hpp) by
  // the file's first data line, if the chunk holds it.
  void DecideNotation(Chunk& chunk);

  // A line of blanks so far is read on to its first other character for
  // up to this much, to tell a blank line or a comment from one that is
  // neither: memory stays bounded whatever the input.
  static constexpr std::size_t kBlankLookahead = std::size_t{16} << 20;

  ByteSource& source_;
  const Framing framing_;
  const Options& options_;
  FieldSyntax syntax_;
  bool syntax_decided_ = false;
  bool notation_decided_ = false;
  std::size_t file_ = 0;
  bool open_ = false, input_eof_ = false, started_ = false;
  bool header_pending_ = false, in_overlong_ = false;
  char last_byte_ = '\n';  // of the current file; '\n' before any
  std::string pending_;
  // Text read ahead: it comes after pending_[0, held) while the reader
  // looks ahead, and after all of pending_ once the syntax is decided.
  Spool spool_;
  std::int64_t bytes_read_ = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_INPUTS_HPP
