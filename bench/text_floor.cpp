// The text floor of the tools' benchmark (bench/cli.sh): the least that
// any program converting a file of "a b" lines must do, and nothing more.
// Each line's two numbers are read exactly (std::from_chars) and written
// back in the shortest form that reads back the same (std::to_chars),
// through large buffered reads and writes; no conversion, the numbers go
// out as they came in.  A line whose two numbers do not parse is copied.
// Its time beside a tool's says how much of that tool's time is text.
//   vorquen-text-floor [IN] > OUT      (no IN: standard input)
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 1 << 20;

const char* SkipBlanks(const char* p, const char* end) {
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p;
}

// One line (without its '\n') parsed and written to out.
void FloorLine(const char* line, const char* end, std::string& out) {
  double a, b;
  const char* p = SkipBlanks(line, end);
  auto first = std::from_chars(p, end, a);
  if (first.ec == std::errc()) {
    p = SkipBlanks(first.ptr, end);
    auto second = std::from_chars(p, end, b);
    if (second.ec == std::errc()) {
      char text[64];
      out.append(text, std::to_chars(text, text + sizeof text, a).ptr);
      out += ' ';
      out.append(text, std::to_chars(text, text + sizeof text, b).ptr);
      out += '\n';
      return;
    }
  }
  out.append(line, end);
  out += '\n';
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* file = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<char> in(kBlock);
  std::string out;
  out.reserve(2 * kBlock);
  std::size_t have = 0;
  for (bool done = false; !done;) {
    if (have == in.size())
      in.resize(2 * in.size());  // a line longer than the buffer
    const std::size_t got =
        std::fread(in.data() + have, 1, in.size() - have, file);
    have += got;
    done = got == 0;
    const char* p = in.data();
    const char* end = p + have;
    for (;;) {
      const char* line_end =
          static_cast<const char*>(std::memchr(p, '\n', end - p));
      if (line_end == nullptr) {
        if (!done || p == end) break;
        line_end = end;  // a last line without '\n'
      }
      FloorLine(p, line_end, out);
      p = line_end == end ? end : line_end + 1;
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return 1;
    out.clear();
    have = static_cast<std::size_t>(end - p);
    std::memmove(in.data(), p, have);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
