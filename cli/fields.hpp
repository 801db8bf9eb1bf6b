// Splitting a line into fields.
//
// By default fields are separated by blanks (spaces, tabs), commas or
// semicolons.  A run of blanks is one separator; a comma or semicolon, with any
// blanks around it, is one separator too, so "1, 2" has two fields and "1,,2"
// three, the middle one empty.  Blanks before the first field are not a
// field.  The separators are never rewritten: the converted numbers go
// back exactly where the input fields were.
#ifndef VORQUEN_CLI_FIELDS_HPP
#define VORQUEN_CLI_FIELDS_HPP

#include <cstddef>
#include <string_view>

namespace vorquen::cli {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsDelimiter(char c) { return c == ',' || c == ';'; }

struct Span {
  std::size_t begin = 0, end = 0;
};

// Finds fields a and b (0-based) of line.  Returns how many of the two were
// found: 2, or fewer when the line has fewer fields than asked for.
//
// read(k, start) is asked first for each of the two fields, k = a or b: it
// may read a number at `start` and return where it ended (or
// std::string_view::npos); when a separator or the end of the line follows,
// the field ends there and its characters are not scanned a second time.
template <class Read>
int FindFields(std::string_view line, int a, int b, Span* span_a, Span* span_b,
               Read&& read) {
  const int last = a > b ? a : b;
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n && IsBlank(line[i])) ++i;
  int found = 0;
  for (int k = 0;; ++k) {
    const std::size_t start = i;
    if (k == a || k == b) {
      const std::size_t end = read(k, start);
      if (end != std::string_view::npos &&
          (end == n || IsBlank(line[end]) || IsDelimiter(line[end]))) {
        i = end;
      }
    }
    while (i < n && !IsBlank(line[i]) && !IsDelimiter(line[i])) ++i;
    if (k == a) *span_a = {start, i}, ++found;
    if (k == b) *span_b = {start, i}, ++found;
    if (k == last) return found;
    // The separator: blanks, at most one delimiter, blanks.
    std::size_t j = i;
    while (j < n && IsBlank(line[j])) ++j;
    const bool delimited = j < n && IsDelimiter(line[j]);
    if (delimited) {
      ++j;
      while (j < n && IsBlank(line[j])) ++j;
    }
    if (j == i || (j == n && !delimited)) return found;  // end of line
    i = j;
  }
}

// Delimited fields (--delimiter, --decimal-comma): every delimiter
// character separates two fields, so "a;;b" has an empty field between
// them, and blanks belong to the fields (a tab that is a delimiter is
// not a blank).  A field whose first non-blank
// character is '"' is quoted, as RFC 4180 has it: it runs to the next '"'
// that is not doubled (a doubled "" is a quote in the text), and only
// blanks may follow that before the next delimiter; its delimiters and
// blanks are text.  A field's span is its text without the blanks around
// it and, when quoted, without its quotes: the number read, and replaced.
struct Delimiters {
  char first, second;  // either separates fields
  bool Separates(char c) const { return c == first || c == second; }
  // A blank that is not a delimiter (a tab may be one).
  bool Pads(char c) const { return IsBlank(c) && !Separates(c); }
};

// Finds fields a and b (0-based).  Returns how many of the two were found
// (2, or fewer when the line has fewer fields), or -1 when any field of
// the line has a quote left open or text after its closing quote;
// *bad_field is then that field's number.  Fields after the two are
// checked too: a quote left open there may be a record that goes on over
// the next line, which this line-by-line reading cannot follow.
inline int FindDelimitedFields(std::string_view line, Delimiters delimiters,
                               int a, int b, Span* span_a, Span* span_b,
                               int* bad_field) {
  const std::size_t n = line.size();
  std::size_t i = 0;
  int found = 0;
  for (int k = 0;; ++k) {
    std::size_t start = i;
    while (start < n && delimiters.Pads(line[start])) ++start;
    Span text;
    if (start < n && line[start] == '"') {
      std::size_t quote = start + 1;
      while ((quote = line.find('"', quote)) != std::string_view::npos &&
             quote + 1 < n && line[quote + 1] == '"') {
        quote += 2;
      }
      if (quote == std::string_view::npos) {
        *bad_field = k;
        return -1;
      }
      text = {start + 1, quote};
      i = quote + 1;
      while (i < n && delimiters.Pads(line[i])) ++i;
      if (i < n && !delimiters.Separates(line[i])) {
        *bad_field = k;
        return -1;
      }
    } else {
      i = start;
      while (i < n && !delimiters.Separates(line[i])) ++i;
      std::size_t end = i;
      while (end > start && delimiters.Pads(line[end - 1])) --end;
      text = {start, end};
    }
    if (k == a) *span_a = text, ++found;
    if (k == b) *span_b = text, ++found;
    if (i == n) return found;
    ++i;  // the delimiter
  }
}

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_FIELDS_HPP
