#include "chunk_converter.hpp"

#include <cstdio>
#include <cstring>

#include "fields.hpp"

namespace vorquen::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kShownBytes = 60;

bool PassesThrough(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i == line.size() || line[i] == '#';
}

}  // namespace

std::string ShortenForMessage(std::string_view line) {
  std::size_t cut = line.size();
  if (cut > kShownBytes) {
    cut = kShownBytes;
    // Back up over UTF-8 continuation bytes so a character is not split.
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
      --cut;
    }
  }
  std::string shown;
  for (std::size_t i = 0; i < cut; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (cut < line.size()) shown += "...";
  return shown;
}

void ConvertChunk(const Options& options, const LineConverter& converter,
                  const Chunk& in, ConvertedChunk& out) {
  out.out.Clear();
  out.bad.clear();
  out.lines = out.points = 0;
  std::string_view data = in.data;

  if (in.kind != Chunk::Kind::kLines) {
    // A line too long to hold: reported once, at its start; its bytes pass
    // through unchanged with --keep-going.
    const bool ends_line = !data.empty() && data.back() == '\n';
    if (in.kind == Chunk::Kind::kOverlongHead) {
      out.bad.push_back(
          {0, 0,
           "line longer than " + std::to_string(kMaxLineLength) + " bytes",
           ShortenForMessage(data)});
      if (!options.keep_going) return;
    }
    out.out.Append(data);
    out.lines = ends_line ? 1 : 0;
    return;
  }

  out.out.Reserve(data.size() + data.size() / 2 + 64);
  std::string error;
  std::size_t pos = 0;
  bool header_pending = in.file_start && options.header;
  for (std::size_t index = 0; pos < data.size(); ++index) {
    const char* nl = static_cast<const char*>(
        std::memchr(data.data() + pos, '\n', data.size() - pos));
    const std::size_t end = nl ? nl - data.data() : data.size();
    std::size_t content_end = end;
    if (content_end > pos && data[content_end - 1] == '\r') --content_end;
    std::string_view line = data.substr(pos, content_end - pos);
    const std::string_view terminator =
        data.substr(content_end, (nl ? end + 1 : end) - content_end);
    const bool first_of_file = in.file_start && index == 0;

    if (first_of_file && line.substr(0, 3) == kByteOrderMark) {
      out.out.Append(kByteOrderMark);
      line.remove_prefix(3);
    }
    const std::size_t line_start = out.out.size();
    if (PassesThrough(line)) {
      out.out.Append(line);
    } else if (header_pending) {
      out.out.Append(line);
      header_pending = false;
    } else if (line.size() > kMaxLineLength) {
      error = "line longer than " + std::to_string(kMaxLineLength) + " bytes";
      out.bad.push_back({index, line_start, error, ShortenForMessage(line)});
      if (!options.keep_going) return;
      out.out.Append(line);
    } else if (converter.Convert(line, out.out, error)) {
      ++out.points;
    } else {
      out.bad.push_back({index, line_start, error, ShortenForMessage(line)});
      if (!options.keep_going) return;
      out.out.Append(line);
    }
    out.out.Append(terminator);
    if (nl) ++out.lines;
    pos = nl ? end + 1 : data.size();
  }
}

}  // namespace vorquen::cli
