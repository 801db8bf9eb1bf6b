#include "chunk_converter.hpp"

#include <algorithm>
#include <string>

#include "lines.hpp"
#include "messages.hpp"

namespace vorquen::cli {

void ConvertChunk(const LineConverter& converter, std::size_t max_line,
                  const Chunk& in, ConvertedChunk& out) {
  out.out.Clear();
  out.bad.clear();
  out.lines = out.points = 0;
  const std::string_view data = in.data;

  if (in.kind != Chunk::Kind::kLines) {
    // A line too long to convert: reported once, at its start.  The head
    // holds more than max_line bytes of text however the line was read,
    // so an excerpt of at most max_line bytes is always the same.
    if (in.kind == Chunk::Kind::kOverlongHead) {
      out.bad.push_back(
          {0, 0, "line longer than " + std::to_string(max_line) + " bytes",
           Excerpt(LineAt(data, 0).content,
                   std::min(kExcerptBytes, max_line))});
    }
    out.out.Append(data);
    out.lines = !data.empty() && data.back() == '\n';
    return;
  }

  out.out.Reserve(data.size() + data.size() / 2 + 64);
  out.out.Append(data.substr(0, in.verbatim));
  std::string error;
  for (std::size_t pos = in.verbatim, index = 0; pos < data.size(); ++index) {
    const Line line = LineAt(data, pos);
    const std::size_t line_start = out.out.size();
    bool good = true;
    if (pos == in.header) {
      good = converter.Header(line.content, out.out, error);
    } else if (PassesThrough(line.content)) {
      out.out.Append(line.content);
    } else {
      good = converter.Convert(line.content, out.out, error);
      out.points += good;
    }
    if (!good) {
      out.bad.push_back({index, line_start, error, Excerpt(line.content)});
      out.out.Append(line.content);
    }
    out.out.Append(line.terminator);
    out.lines += !line.terminator.empty();
    pos = line.next;
  }
}

}  // namespace vorquen::cli
