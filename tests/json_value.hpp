// A reader of the JSON the shared test tables are written in
// (tests/data/*.json): objects, arrays, strings with their escapes (\uXXXX
// and surrogate pairs as UTF-8), numbers by strtod (1e400 is an
// infinity, as in Python and JavaScript), true, false and null.  Enough
// for tables the project writes itself; a malformed table fails the test
// that reads it.
#ifndef VORQUEN_TESTS_JSON_VALUE_HPP
#define VORQUEN_TESTS_JSON_VALUE_HPP

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "utf8_encode.hpp"

namespace json_test {

// Parses a whole JSON text by recursive descent into a tree of Value nodes. ReadFile loads the
// bytes and hands them to a Reader, whose Document calls Read for the root; Read then calls itself
// for array items and object members. The parsing methods share one cursor, at_, which only moves
// forward, so each must leave it just past what it consumed. In a Value, kind tells which other
// field holds the content.
struct Value {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> members;

  bool Has(const std::string& key) const { return members.count(key) != 0; }
  // Throws on a missing key, and on a Value that is no object, since its members are empty; Has
  // tests for an optional key first.
  const Value& operator[](const std::string& key) const {
    const auto found = members.find(key);
    if (found == members.end()) throw std::runtime_error("no member " + key);
    return found->second;
  }
};

class Reader {
 public:
  explicit Reader(std::string text) : text_(std::move(text)) {}

  // Good for one call per Reader, as at_ is not rewound.
  Value Document() {
    Value v = Read();
    Blanks();
    if (at_ != text_.size()) Fail("text after the document");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON at byte " + std::to_string(at_) + ": " +
                             what);
  }
  void Blanks() {
    while (at_ < text_.size() &&
           std::string(" \t\r\n").find(text_[at_]) != std::string::npos) {
      ++at_;
    }
  }
  // Blanks are skipped even when the answer is false.
  bool Take(char c) {
    Blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail(std::string("expected '") + c + "'");
  }
  // Skips no blanks, unlike Take, so String can use it inside a literal; at_ stays put on a
  // mismatch.
  bool Word(const std::string& w) {
    if (text_.compare(at_, w.size(), w) != 0) return false;
    at_ += w.size();
    return true;
  }

  char32_t Hex4() {
    if (at_ + 4 > text_.size()) Fail("short \\u escape");
    const char32_t v = std::stoul(text_.substr(at_, 4), nullptr, 16);
    at_ += 4;
    return v;
  }
  std::string String() {
    Expect('"');
    std::string out;
    while (true) {
      if (at_ >= text_.size()) Fail("string left open");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) Fail("escape left open");
      const char e = text_[at_++];
      // Parallel strings: the character at an index in plain stands for the one at that index in
      // meant.
      const std::string plain = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
      if (plain.find(e) != std::string::npos) {
        out += meant[plain.find(e)];
      } else if (e == 'u') {
        char32_t cp = Hex4();
        if (cp >= 0xD800 && cp < 0xDC00 && Word("\\u")) {
          // Each half carries 10 bits: D83D then DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (Hex4() - 0xDC00);
        }
        out += Utf8(cp);
      } else {
        Fail("unknown escape");
      }
    }
  }
  Value Read() {
    Blanks();
    Value v;
    if (at_ >= text_.size()) Fail("value expected");
    const char c = text_[at_];
    if (c == '{') {
      v.kind = Value::Kind::kObject;
      ++at_;
      if (Take('}')) return v;
      do {
        Blanks();
        const std::string key = String();
        Expect(':');
        // A repeated key keeps its last value.
        v.members[key] = Read();
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      v.kind = Value::Kind::kArray;
      ++at_;
      // The empty array returns here, so the loop needs a value after each comma and "[1,]" fails.
      if (Take(']')) return v;
      do {
        v.items.push_back(Read());
      } while (Take(','));
      Expect(']');
    } else if (c == '"') {
      v.kind = Value::Kind::kString;
      v.text = String();
    } else if (Word("true")) {
      v.kind = Value::Kind::kBool;
      v.boolean = true;
    } else if (Word("false")) {
      v.kind = Value::Kind::kBool;
    } else if (Word("null")) {
      v.kind = Value::Kind::kNull;
    } else {
      char* end = nullptr;
      v.kind = Value::Kind::kNumber;
      v.number = std::strtod(text_.c_str() + at_, &end);
      // strtod consumed nothing, so this also catches characters that start no value.
      if (end == text_.c_str() + at_) Fail("value expected");
      at_ = static_cast<std::size_t>(end - text_.c_str());
    }
    return v;
  }

  std::string text_;
  std::size_t at_ = 0;
};

// Binary mode keeps the byte offsets in error messages true to the file.
inline Value ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return Reader(text.str()).Document();
}

}  // namespace json_test

#endif  // VORQUEN_TESTS_JSON_VALUE_HPP
