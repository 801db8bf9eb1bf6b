#include "messages.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace vorquen::cli {

namespace {

// Length of the UTF-8 sequence at text[i] and its code point, or 0 when the
// bytes there are not a well-formed sequence (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF, nothing cut short).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t* cp) {
  const auto byte = [&](std::size_t k) {
    return static_cast<unsigned char>(text[k]);
  };
  const unsigned lead = byte(i);
  std::size_t length;
  char32_t value, min;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, min = 0x10000;
  } else {
    return 0;  // a continuation byte, C0/C1 (overlong) or F5..FF
  }
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *cp = value;
  return length;
}

// The code points escaped, as sorted inclusive ranges: every control
// (Cc), format character (Cf: direction marks, embeddings, overrides and
// isolates, zero-width characters, tags, interlinear annotations, the
// byte-order mark), private-use (Co) and unassigned (Cn) code point and
// the line and paragraph separators (Zl, Zp), by the Unicode Character
// Database (generate_unprintable.py writes the table).  One rule, not a
// list of the characters known to trouble terminals today.
struct CodePointRange {
  char32_t first, last;
};
constexpr CodePointRange kUnprintable[] = {
#include "unprintable_ranges.inc"
};

bool IsPrintable(char32_t cp) {
  if (cp == '\\') return false;  // escaped, so that escapes are unambiguous
  const auto* end = std::end(kUnprintable);
  const auto* range = std::upper_bound(
      std::begin(kUnprintable), end, cp,
      [](char32_t c, const CodePointRange& r) { return c < r.first; });
  return range == std::begin(kUnprintable) || cp > (range - 1)->last;
}

void AppendEscaped(std::string& out, unsigned char c) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(text, i, &cp);
    if (n == 0 || !IsPrintable(cp)) {
      // Every byte of the character, or the one byte that starts no valid
      // character; decoding resumes at the next byte.
      const std::size_t bytes = n ? n : 1;
      for (std::size_t k = 0; k < bytes; ++k)
        AppendEscaped(out, static_cast<unsigned char>(text[i + k]));
      i += bytes;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::string Excerpt(std::string_view line, std::size_t max_bytes) {
  if (line.size() <= max_bytes) return Printable(line);
  std::size_t cut = max_bytes;
  // Back up over UTF-8 continuation bytes so a character is not split.
  for (int k = 0; k < 3 && cut > 0 &&
                  (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80;
       ++k) {
    --cut;
  }
  return Printable(line.substr(0, cut)) + "...";
}

}  // namespace vorquen::cli
