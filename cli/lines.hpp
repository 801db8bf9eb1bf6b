// Lines of input text: where one ends, and which lines are not points.
#ifndef VORQUEN_CLI_LINES_HPP
#define VORQUEN_CLI_LINES_HPP

#include <cstddef>
#include <cstring>
#include <string_view>

#include "fields.hpp"

namespace vorquen::cli {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line starting at `pos`: its text, its line end ("\n", "\r\n", or
// empty for text that ends without one) and where the next line starts.
struct Line {
  std::string_view content, terminator;
  std::size_t next;
};
inline Line LineAt(std::string_view data, std::size_t pos) {
  const char* nl = static_cast<const char*>(
      std::memchr(data.data() + pos, '\n', data.size() - pos));
  const std::size_t end =
      nl ? static_cast<std::size_t>(nl - data.data()) : data.size();
  std::size_t content_end = end;
  if (content_end > pos && data[content_end - 1] == '\r') --content_end;
  const std::size_t next = nl ? end + 1 : end;
  return {data.substr(pos, content_end - pos),
          data.substr(content_end, next - content_end), next};
}

// Where a line's first non-blank character stands (its size for a blank
// line).
inline std::size_t FirstNonBlank(std::string_view content) {
  std::size_t i = 0;
  while (i < content.size() && IsBlank(content[i])) ++i;
  return i;
}
inline bool IsBlankLine(std::string_view content) {
  return FirstNonBlank(content) == content.size();
}
// A line whose first non-blank character is '#': a comment where the
// input's syntax has comments.
inline bool StartsWithHash(std::string_view content) {
  const std::size_t i = FirstNonBlank(content);
  return i < content.size() && content[i] == '#';
}

// Blank lines, and comments where there are comments, are not points:
// they pass through unchanged.
inline bool PassesThrough(std::string_view content, bool comments) {
  const std::size_t i = FirstNonBlank(content);
  return i == content.size() || (comments && content[i] == '#');
}

// A line that is neither blank nor starts with '#': what may be a header,
// and what decides an input's field syntax.
inline bool IsTextLine(std::string_view content) {
  return !PassesThrough(content, true);
}

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_LINES_HPP
