// What the tool's messages escape, checked on every code point against
// the Unicode Character Database that Debian ships (unicode-data), read
// here on its own: a character is escaped exactly when its general
// category is Cc, Cf, Co, Cn, Zl, Zp or Zs other than the space U+0020
// (and the backslash, which starts the escapes).  And the escapes lose
// nothing: undone, they give back every byte, whatever the encoding.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "messages.hpp"
#include "utf8_encode.hpp"

namespace {

// The general category of every code point, "Cn" where the data has none.
std::vector<std::string> Categories() {
  std::vector<std::string> category(0x110000, "Cn");
  std::ifstream data(VORQUEN_UNICODE_DATA);
  EXPECT_TRUE(data) << VORQUEN_UNICODE_DATA << " (Debian's unicode-data)";
  std::string line;
  char32_t first = 0;
  while (std::getline(data, line)) {
    std::stringstream fields(line);
    std::string code, name, cat;
    std::getline(fields, code, ';');
    std::getline(fields, name, ';');
    std::getline(fields, cat, ';');
    const auto cp = static_cast<char32_t>(std::stoul(code, nullptr, 16));
    if (name.size() > 8 && name.compare(name.size() - 8, 8, ", First>") == 0) {
      first = cp;
    } else if (name.size() > 7 &&
               name.compare(name.size() - 7, 7, ", Last>") == 0) {
      for (char32_t c = first; c <= cp; ++c) category[c] = cat;
    } else {
      category[cp] = cat;
    }
  }
  return category;
}

// The escape of one character, as a reader is told to read it: \xNN for
// a byte below 0x80, \u{XXXX} (at least four hexadecimal digits) for a
// character of UTF-8 text.
std::string Escape(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, cp < 0x80 ? "\\x%02X" : "\\u{%04X}",
                static_cast<unsigned>(cp));
  return text;
}

// The bytes a message quoted: \xNN is the byte NN, \u{X} the UTF-8 of X.
std::string Unescape(const std::string& shown) {
  std::string bytes;
  for (std::size_t i = 0; i < shown.size();) {
    if (shown.compare(i, 2, "\\x") == 0) {
      bytes +=
          static_cast<char>(std::stoul(shown.substr(i + 2, 2), nullptr, 16));
      i += 4;
    } else if (shown.compare(i, 3, "\\u{") == 0) {
      const std::size_t close = shown.find('}', i);
      bytes += Utf8(static_cast<char32_t>(
          std::stoul(shown.substr(i + 3, close - i - 3), nullptr, 16)));
      i = close + 1;
    } else {
      bytes += shown[i++];
    }
  }
  return bytes;
}

TEST(Messages, EscapeExactlyTheUnprintableCategories) {
  const std::vector<std::string> category = Categories();
  std::size_t escaped = 0;
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // not encodable in UTF-8
    const std::string& c = category[cp];
    const bool expected = c == "Cc" || c == "Cf" || c == "Co" || c == "Cn" ||
                          c == "Zl" || c == "Zp" || (c == "Zs" && cp != ' ') ||
                          cp == '\\';
    const std::string text = Utf8(cp);
    const std::string shown = vorquen::cli::Printable(text);
    ASSERT_EQ(shown, expected ? Escape(cp) : text)
        << std::hex << "U+" << cp << " " << c;
    escaped += expected;
  }
  // Among them the ones that once reached terminals raw, and the spaces
  // that once looked like blanks.
  for (const char32_t cp :
       {0x061C, 0x200B, 0x2060, 0xFFF9, 0xFFFB, 0xFFFE, 0xE0001, 0xE007F,
        0x202E, 0x2066, 0x00A0, 0x2009, 0x202F, 0x3000, 0xFEFF})
    EXPECT_EQ(vorquen::cli::Printable(Utf8(cp)), Escape(cp)) << std::hex << cp;
  EXPECT_GT(escaped, 900000u);  // the private-use planes and the unassigned
}

// A whole text in another encoding shows as its bytes throughout, even
// where a pair of them would read as a UTF-8 character; UTF-8 text keeps
// its printable characters.
TEST(Messages, TextInAnotherEncodingShowsAsItsBytes) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      // cp1251 "Начало"; and "Ра" + 'м', whose first two bytes read as
      // UTF-8 U+0430.
      {"\xCD\xE0\xF7\xE0\xEB\xEE", "\\xCD\\xE0\\xF7\\xE0\\xEB\\xEE"},
      {"\xD0\xB0\xEC;55", "\\xD0\\xB0\\xEC;55"},
      // GBK "中文" and "中" + a pair that reads as UTF-8 U+0123.
      {"\xD6\xD0\xCE\xC4", "\\xD6\\xD0\\xCE\\xC4"},
      {"\xD6\xD0\xC4\xA3", "\\xD6\\xD0\\xC4\\xA3"},
      // A C1 control or an override in UTF-8 text, and in text that is not.
      {"a\xC2\x9B"
       "b\xE2\x80\xAE",
       "a\\u{009B}b\\u{202E}"},
      {"a\xC2\x9B"
       "b\xFF",
       "a\\xC2\\x9Bb\\xFF"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e \xE5\x8C\x97\xE4\xBA\xAC",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE5\x8C\x97\xE4\xBA\xAC"},
      {"6\xC2\xA0"
       "182\xE2\x80\xAF"
       "360,56\tx\\",
       "6\\u{00A0}182\\u{202F}360,56\\x09x\\x5C"},
      // Cut short, overlong, a surrogate: not UTF-8.
      {"\xE2\x80", "\\xE2\\x80"},
      {"\xC0\xAF", "\\xC0\\xAF"},
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
  };
  for (const auto& c : cases) {
    const std::string shown = vorquen::cli::Printable(c.text);
    EXPECT_EQ(shown, c.shown) << c.text;
    EXPECT_EQ(Unescape(shown), c.text) << shown;
  }
  // An excerpt shows its start as the whole line is, UTF-8 or not.
  const std::string tail(70, 'x');
  EXPECT_EQ(vorquen::cli::Excerpt("\xD0\xB0" + tail + "\xEC", 10),
            "\\xD0\\xB0xxxxxxxx...");
  EXPECT_EQ(vorquen::cli::Excerpt("\xD0\xB0" + tail, 10),
            "\xD0\xB0xxxxxxxx...");
}

// Every text, whatever its bytes, shows as printable characters only, and
// its escapes give back exactly its bytes: the line can be found.
TEST(Messages, EscapesAreLosslessOnAnyBytes) {
  std::mt19937 random(20270101);
  // Bytes drawn mostly from the UTF-8 lead and continuation ranges, so that
  // valid, invalid and mixed sequences all occur.
  const unsigned char alphabet[] = {0x00, 0x09, 0x1B, 0x20, 0x31, 0x5C,
                                    0x7F, 0x80, 0x9B, 0xA0, 0xBF, 0xC2,
                                    0xD0, 0xE2, 0xEF, 0xF0, 0xF4, 0xFF};
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    for (int k = static_cast<int>(random() % 12); k > 0; --k)
      text += static_cast<char>(alphabet[random() % sizeof alphabet]);
    const std::string shown = vorquen::cli::Printable(text);
    ASSERT_EQ(Unescape(shown), text) << shown;
    // Shown again, only its backslashes change: nothing in it is escaped.
    std::string backslashes;
    for (const char c : shown)
      backslashes += c == '\\' ? "\\x5C" : std::string(1, c);
    ASSERT_EQ(vorquen::cli::Printable(shown), backslashes) << shown;
  }
}

// The character a message names where a field stops being a number.
TEST(Messages, NameTheCharacterAsTheLineShowsIt) {
  const struct {
    const char* line;
    std::size_t at;
    const char* named;
  } cases[] = {
      // clang-format off
      {"6\xC2\xA0" "182",     1, "U+00A0 NO-BREAK SPACE"},
      {"6\xE2\x80\x89" "182", 1, "U+2009 THIN SPACE"},
      {"\xE2\x88\x92" "37.5", 0, "U+2212 MINUS SIGN"},
      {"\xE2\x80\x93" "37.5", 0, "U+2013 EN DASH"},
      {"1\xE2\x80\x8B" "2",   1, "U+200B ZERO WIDTH SPACE"},
      {"1\xEF\xBB\xBF" "2",   1, "U+FEFF ZERO WIDTH NO-BREAK SPACE"},
      {"55\xC2\xB0" "45",     2, "U+00B0 '\xC2\xB0'"},
      {"1\xC2\x9B",           1, "U+009B"},
      {"1\x1B",               1, "\\x1B"},
      {"1x",                  1, "'x'"},
      {"1\\",                 1, "\\x5C"},
      {"55\xB0" "45",         2, "\\xB0 (the line is not UTF-8)"},
      {"\xC2\xA0" "1 \xFF",   0, "\\xC2 (the line is not UTF-8)"},
      // clang-format on
  };
  for (const auto& c : cases)
    EXPECT_EQ(vorquen::cli::DescribeCharacter(c.line, c.at), c.named) << c.line;
}

}  // namespace
