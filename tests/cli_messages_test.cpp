// What the tool's messages escape, checked on every code point against
// the Unicode Character Database that Debian ships (unicode-data), read
// here on its own: a character is escaped exactly when its general
// category is Cc, Cf, Co, Cn, Zl or Zp (and the backslash, which starts
// the escapes).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "messages.hpp"

namespace {

std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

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

TEST(Messages, EscapeExactlyTheUnprintableCategories) {
  const std::vector<std::string> category = Categories();
  std::size_t escaped = 0;
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;  // not encodable in UTF-8
    const std::string& c = category[cp];
    const bool expected = c == "Cc" || c == "Cf" || c == "Co" || c == "Cn" ||
                          c == "Zl" || c == "Zp" || cp == '\\';
    const std::string text = Utf8(cp);
    const std::string shown = vorquen::cli::Printable(text);
    ASSERT_EQ(shown != text, expected) << std::hex << "U+" << cp << " " << c;
    if (expected) {
      ASSERT_EQ(shown.size(), 4 * text.size()) << std::hex << cp;
      ++escaped;
    }
  }
  // Among them the ones that once reached terminals raw.
  for (const char32_t cp : {0x061C, 0x200B, 0x2060, 0xFFF9, 0xFFFB, 0xFFFE,
                            0xE0001, 0xE007F, 0x202E, 0x2066})
    EXPECT_NE(vorquen::cli::Printable(Utf8(cp)), Utf8(cp)) << std::hex << cp;
  EXPECT_GT(escaped, 900000u);  // the private-use planes and the unassigned
}

}  // namespace
