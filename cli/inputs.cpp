#include "inputs.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "angle_fields.hpp"
#include "lines.hpp"
#include "messages.hpp"
#include "rules/header_columns.hpp"

namespace vorquen::cli {

namespace {

// Where in [0, whole) the first line longer than max_line starts, or npos.
// Every line there ends in "\n".  A line is within the limit when a "\n"
// comes in its first max_line + 1 bytes, or when bytes max_line and
// max_line + 1 are its "\r\n".  memrchr jumps to the last line end in
// such a window, past every line in it, so the test costs one pass over
// the bytes whatever the line lengths.
std::size_t FirstOverlong(const std::string& data, std::size_t whole,
                          std::size_t max_line) {
  std::size_t start = 0;
  while (whole - start > max_line + 1) {
    const char* line = data.data() + start;
    if (const void* nl = ::memrchr(line, '\n', max_line + 1)) {
      start =
          static_cast<std::size_t>(static_cast<const char*>(nl) - data.data()) +
          1;
    } else if (line[max_line] == '\r' && line[max_line + 1] == '\n') {
      start += max_line + 2;
    } else {
      return start;
    }
  }
  return std::string::npos;
}

}  // namespace

ChunkReader::ChunkReader(ByteSource& source, const Framing& framing,
                         const Options& options)
    : source_(source), framing_(framing), options_(options) {}

ChunkReader::~ChunkReader() { Close(); }

void ChunkReader::Open() {
  source_.Open(file_);
  open_ = true;
  input_eof_ = started_ = in_overlong_ = syntax_decided_ = false;
  notation_decided_ = false;
  syntax_ = DefaultSyntax(options_);
  header_pending_ = options_.header;
  last_byte_ = '\n';
  pending_.clear();
}

void ChunkReader::Close() {
  if (open_) source_.Close();
  open_ = false;
  spool_.Clear();
}

void ChunkReader::Fill(std::size_t want) {
  if (!spool_.unread()) return ReadInput(want);
  if (const int error = spool_.ReadBack(want, pending_)) {
    throw std::runtime_error(
        "cannot read back the lines of " + source_.display(file_) +
        " held in a temporary file: " + std::strerror(error));
  }
}

void ChunkReader::ReadInput(std::size_t want) {
  const std::size_t old = pending_.size();
  pending_.resize(old + want);
  std::size_t got = 0;
  while (got < want) {
    std::size_t n = 0;
    try {
      n = source_.Read(&pending_[old + got], want - got);
    } catch (...) {
      pending_.resize(old + got);
      throw;
    }
    if (n == 0) {
      input_eof_ = true;
      break;
    }
    got += n;
    // The writer has paused (a pipe or terminal with nothing more for
    // now): what came is converted and written at once, not when a
    // chunk's worth has arrived; a host that writes a line and waits for
    // the answer gets it.  Files and busy pipes never stop here.
    if (got < want && !source_.Ready()) break;
  }
  pending_.resize(old + got);
  bytes_read_ += static_cast<std::int64_t>(got);
  if (got) last_byte_ = pending_.back();
  // A last line without a line end is a whole line all the same.
  if (input_eof_ && last_byte_ != '\n') {
    pending_ += '\n';
    last_byte_ = '\n';
  }
}

void ChunkReader::CheckEncoding() {
  static constexpr struct {
    std::string_view mark;
    const char* name;
  } kWideMarks[] = {{{"\xFF\xFE\0\0", 4}, "UTF-32"},
                    {{"\0\0\xFE\xFF", 4}, "UTF-32"},
                    {"\xFF\xFE", "UTF-16"},
                    {"\xFE\xFF", "UTF-16"}};
  for (const auto& wide : kWideMarks) {
    if (pending_.compare(0, wide.mark.size(), wide.mark) == 0) {
      throw std::runtime_error(
          source_.display(file_) + " is " + wide.name +
          " text (it starts with a " + wide.name +
          " byte-order mark); this tool reads UTF-8: convert it first, as "
          "with iconv -f " +
          wide.name + " -t UTF-8");
    }
  }
}

bool ChunkReader::Passes(std::string_view content) const {
  return PassesThrough(content, syntax_.comments || header_pending_);
}

void ChunkReader::DecideSyntaxBefore(std::size_t n) {
  if (syntax_decided_) return;
  const std::string_view delivered = std::string_view(pending_).substr(0, n);
  std::size_t pos = ByteOrderMark();
  while (pos < delivered.size()) {
    // The unfinished head of an over-long line may not stay blank.
    const Line line = LineAt(delivered, pos);
    const bool finished = delivered[line.next - 1] == '\n';
    if (!finished || !IsBlankLine(line.content)) break;
    pos = line.next;
  }
  if (pos >= delivered.size()) return;  // blank lines pass in any syntax
  // Lines starting with '#' may be comments or data (a CSV's "#12,118,40"),
  // as the first line that is neither says.  With --header or --comments
  // they pass in any syntax, and the syntax waits for that line to be
  // delivered; otherwise it is read ahead for, however far.
  LookAhead(n, pos, !header_pending_ && !options_.comments);
}

void ChunkReader::LookAhead(std::size_t held, std::size_t pos, bool past_held) {
  const std::size_t limit = framing_.lookahead();
  // The first line that is not blank: what decides in a file of '#'
  // lines alone, as many CSV files of points with '#' names are.
  std::string first;
  bool have_first = false;
  // Whether pos is inside a line starting with '#' whose start is spooled.
  bool in_comment = false;
  while (true) {
    for (const char* nl;
         (nl = static_cast<const char*>(std::memchr(pending_.data() + pos, '\n',
                                                    pending_.size() - pos)));) {
      const std::size_t next =
          static_cast<std::size_t>(nl - pending_.data()) + 1;
      if (!in_comment) {
        if (!past_held && pos >= held) return;
        const std::string_view content = LineAt(pending_, pos).content;
        // A line longer than the look-ahead decides by its head, however
        // much of it has come: as when it is still unfinished, below.
        if (IsTextLine(content))
          return DecideFrom(content.substr(0, limit), held);
        if (!have_first && !IsBlankLine(content)) {
          first = content.substr(0, limit);
          have_first = true;
        }
      }
      in_comment = false;
      pos = next;
    }
    if (input_eof_) break;  // the last line has its line end
    // pos: the start of a line still unfinished, or the end.
    const std::string_view rest = std::string_view(pending_).substr(pos);
    const bool hash = StartsWithHash(rest);
    if (!past_held && (pos >= held || hash)) return;
    if (pending_.size() - held >= limit) {
      // Held no longer: the lines read go to the spool, and so does an
      // unfinished comment, which decides nothing (but in a file of '#'
      // lines alone, by what has come of it).
      if (!in_comment && hash) {
        if (!have_first) first = rest.substr(0, limit);
        have_first = in_comment = true;
      }
      const std::size_t spooled =
          (in_comment ? pending_.size() : std::max(pos, held)) - held;
      if (spooled) SpoolPending(held, spooled);
      pos = in_comment ? held : std::min(pos, held);
    }
    // A line of text that has not ended in this much is too long to
    // convert, and one of blanks too long to pass (as OverlongPasses reads
    // it): it passes in no syntax, and decides by its first `limit` bytes.
    // (A '\r' ends a line only before a '\n': the next byte tells, so a
    // line of text decides once a byte past its head has come, and the
    // head never holds the '\r' of a line that ends right after it.)
    if (!in_comment && !hash) {
      const std::string_view line = std::string_view(pending_).substr(pos);
      const bool blank = IsBlankLine(
          line.substr(0, line.size() - (!line.empty() && line.back() == '\r')));
      if (blank ? line.size() >= kBlankLookahead : line.size() > limit)
        return DecideFrom(line.substr(0, limit), held);
    }
    ReadInput(framing_.chunk_size);
  }
  DecideFrom(have_first ? first : std::string_view(), held);
}

void ChunkReader::DecideFrom(std::string_view line, std::size_t held) {
  syntax_ = DecideSyntax(line, options_);
  syntax_decided_ = true;
  if (spool_.active()) SpoolPending(held, pending_.size() - held);
}

void ChunkReader::SpoolPending(std::size_t from, std::size_t n) {
  if (const int error =
          spool_.Append(std::string_view(pending_).substr(from, n))) {
    throw std::runtime_error(
        "cannot hold the lines before the first data line of " +
        source_.display(file_) + " in a temporary file in " +
        Printable(Spool::Directory()) + " ($TMPDIR): " + std::strerror(error));
  }
  pending_.erase(from, n);
}

std::size_t ChunkReader::ByteOrderMark() const {
  return !started_ && std::string_view(pending_).substr(
                          0, kByteOrderMark.size()) == kByteOrderMark
             ? kByteOrderMark.size()
             : 0;
}

bool ChunkReader::OverlongPasses() {
  // A line of blanks so far is read on to its first other character (up
  // to kBlankLookahead bytes).
  std::size_t i = ByteOrderMark();
  while (true) {
    while (i < pending_.size() && IsBlank(pending_[i])) ++i;
    // A '\r' ends the line only before a '\n': when it is the last byte
    // read so far, the next one decides (as it does when the whole line
    // arrives in one piece).
    if (i < pending_.size() &&
        !(pending_[i] == '\r' && i + 1 == pending_.size())) {
      const char c = pending_[i];
      if (c == '#') return Passes("#");
      return c == '\n' || (c == '\r' && pending_[i + 1] == '\n');
    }
    if (AtEnd() || pending_.size() >= kBlankLookahead) return false;
    Fill(framing_.chunk_size);
  }
}

bool ChunkReader::WouldWait() const {
  return open_ && !input_eof_ && !spool_.unread() &&
         pending_.find('\n') == std::string::npos && !source_.Ready();
}

void ChunkReader::Deliver(Chunk& chunk, Chunk::Kind kind, std::size_t n) {
  chunk.kind = kind;
  chunk.file = file_;
  chunk.verbatim = 0;
  chunk.header = Chunk::kNoHeader;
  chunk.header_refusal.clear();
  chunk.passes_through = false;
  chunk.preamble_end = 0;
  chunk.syntax = syntax_;
  chunk.data.swap(pending_);
  pending_.assign(chunk.data, n, std::string::npos);
  chunk.data.resize(n);
}

// The byte-order mark at the start of a file, and the header: the first
// line that is neither blank nor starts with '#', however many lines
// before it (its preamble).
void ChunkReader::MarkStartAndHeader(Chunk& chunk) {
  const std::string_view data = chunk.data;
  if (!started_ && data.substr(0, kByteOrderMark.size()) == kByteOrderMark &&
      chunk.kind != Chunk::Kind::kOverlongHead) {
    chunk.verbatim = kByteOrderMark.size();
  }
  started_ = true;
  if (!header_pending_) return;
  if (chunk.kind != Chunk::Kind::kLines) {
    // A long comment or blank line is skipped like any other; a long line
    // of text is too long even for a header.
    if (!chunk.passes_through) header_pending_ = false;
    return;
  }
  for (std::size_t pos = chunk.verbatim; pos < data.size();) {
    const Line line = LineAt(data, pos);
    if (IsTextLine(line.content)) {
      chunk.header = chunk.preamble_end = pos;
      header_pending_ = false;
      if (!options_.ignore_header_names) PlaceColumns(line.content, chunk);
      return;
    }
    pos = line.next;
  }
  chunk.preamble_end = data.size();
}

void ChunkReader::PlaceColumns(std::string_view header, Chunk& chunk) {
  const rules::header::Placement placed = rules::header::PlaceColumns(
      SplitFields(header, syntax_), options_.direction == Direction::kForward,
      options_.columns_given
          ? std::optional<std::array<int, 2>>(
                {options_.first_column, options_.second_column})
          : std::nullopt,
      options_.height_column, options_.spelling.header);
  if (!placed.refusal.empty()) {
    chunk.header_refusal = Printable(placed.refusal);
    return;
  }
  syntax_.first_column = chunk.syntax.first_column = placed.first;
  syntax_.second_column = chunk.syntax.second_column = placed.second;
}

void ChunkReader::DecideNotation(Chunk& chunk) {
  if (header_pending_ || chunk.kind != Chunk::Kind::kLines) return;
  const std::size_t from = chunk.header == Chunk::kNoHeader
                               ? chunk.verbatim
                               : LineAt(chunk.data, chunk.header).next;
  std::string_view line;
  if (!FirstDataLine(chunk.data, from, syntax_, &line)) return;
  cli::DecideNotation(line, options_, &syntax_);
  chunk.syntax = syntax_;
  notation_decided_ = true;
}

bool ChunkReader::Next(Chunk& chunk) {
  while (true) {
    if (!open_) {
      if (file_ == source_.count()) return false;
      Open();
    }
    if (in_overlong_) {
      // The rest of a line too long to convert, passed on in pieces.
      if (pending_.empty() && !AtEnd()) Fill(framing_.chunk_size);
      if (pending_.empty()) {  // cannot happen: the line end is supplied
        in_overlong_ = false;
        continue;
      }
      const auto nl = pending_.find('\n');
      in_overlong_ = nl == std::string::npos;
      Deliver(chunk, Chunk::Kind::kOverlongTail,
              in_overlong_ ? pending_.size() : nl + 1);
      return true;
    }

    // Whole lines: a chunk's worth, and more where a line is unfinished.
    if (!AtEnd() && pending_.size() < framing_.chunk_size)
      Fill(framing_.chunk_size - pending_.size());
    const std::size_t window = framing_.max_line + 2;
    while (!AtEnd() && pending_.find('\n') == std::string::npos &&
           pending_.size() < window) {
      Fill(framing_.chunk_size);
    }
    if (pending_.empty()) {  // this file is done
      Close();
      ++file_;
      continue;
    }
    if (!started_) CheckEncoding();
    const auto last_nl = pending_.rfind('\n');
    if (last_nl == std::string::npos) {
      // No line end in max_line + 2 bytes: the head of an over-long line.
      DecideSyntaxBefore(pending_.size());
      const bool passes = OverlongPasses();
      const auto nl = pending_.find('\n');  // the look-ahead may reach it
      in_overlong_ = nl == std::string::npos;
      Deliver(chunk, Chunk::Kind::kOverlongHead,
              in_overlong_ ? pending_.size() : nl + 1);
      chunk.passes_through = passes;
    } else if (const auto bad =
                   FirstOverlong(pending_, last_nl + 1, framing_.max_line);
               bad == 0) {
      // Decided before Deliver moves the text away.
      const std::size_t next = LineAt(pending_, 0).next;
      DecideSyntaxBefore(next);
      const bool passes =
          Passes(LineAt(pending_, 0).content.substr(ByteOrderMark()));
      Deliver(chunk, Chunk::Kind::kOverlongHead, next);
      chunk.passes_through = passes;
    } else {
      const std::size_t whole = bad == std::string::npos ? last_nl + 1 : bad;
      DecideSyntaxBefore(whole);
      Deliver(chunk, Chunk::Kind::kLines, whole);
    }
    MarkStartAndHeader(chunk);
    if (!notation_decided_) DecideNotation(chunk);
    return true;
  }
}

}  // namespace vorquen::cli
