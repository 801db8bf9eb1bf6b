// Splitting a line into fields, by the field syntax of its input.
//
// An input has one field syntax, decided once from its header or its first
// data line (syntax.hpp) and held for every line:
//   - blanks: fields are separated by runs of blanks (spaces, tabs); blanks
//     before the first field or after the last are no field.  The text
//     format of surveying software and of PROJ's tools.
//   - a delimiter (tab, comma, semicolon, or the --delimiter): every
//     delimiter separates two fields, so "a;;b" has an empty field between
//     them, and blanks belong to the fields (a tab that is the delimiter is
//     not a blank).  A field whose first non-blank character is '"' is
//     quoted, as RFC 4180 has it: it runs to the next '"' that is not
//     doubled (a doubled "" is a quote in the text), and the delimiter or
//     the line's end must follow that closing quote at once; its delimiters
//     and blanks are text.  The spreadsheet's CSV and its kin.
// The separators are never rewritten: the converted numbers go back exactly
// where the input fields were.
#ifndef VORQUEN_CLI_FIELDS_HPP
#define VORQUEN_CLI_FIELDS_HPP

#include <cstddef>
#include <string_view>

#include "numerics/ieee_double.hpp"

namespace vorquen::cli {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

struct Span {
  std::size_t begin = 0, end = 0;
};

// Finds fields a and b (0-based) of a blank-separated line and returns how
// many fields the line has; the spans of a and b are set where the line
// has them.
//
// read(k, start) is asked first for each of the two fields, k = a or b: it
// may read a number at `start` and return where it ended (or
// std::string_view::npos); when a blank or the end of the line follows,
// the field ends there and its characters are not scanned a second time.
template <class Read>
int FindBlankFields(std::string_view line, int a, int b, Span* span_a,
                    Span* span_b, Read&& read) {
  const std::size_t n = line.size();
  std::size_t i = 0;
  for (int k = 0;; ++k) {
    while (i < n && IsBlank(line[i])) ++i;
    if (i == n) return k;
    const std::size_t start = i;
    if (k == a || k == b) {
      const std::size_t end = read(k, start);
      if (end != std::string_view::npos && (end == n || IsBlank(line[end])))
        i = end;
    }
    while (i < n && !IsBlank(line[i])) ++i;
    if (k == a) *span_a = {start, i};
    if (k == b) *span_b = {start, i};
  }
}

// The blanks a delimited field may be padded with: those that are not the
// delimiter.
inline bool Pads(char c, char delimiter) {
  return IsBlank(c) && c != delimiter;
}

// Visits every field of a line delimited by `delimiter`, in order, as
// visit(k, text) for field k (0-based), and returns how many fields the
// line has, or -1 when a field has a quote left open or text after its
// closing quote; *bad_field is then that field's number, and *fields what
// the count would be with that field running to the line's end.  A
// field's text is its span without the blanks around it and, when quoted,
// without its quotes: the number read, and replaced.  Inlined into every
// caller, whatever the compiler's heuristics say: the converter finds two
// fields of each line through it, and a visitor that is called cost 2% of
// a CSV file's run.
template <class Visit>
VORQUEN_ALWAYS_INLINE inline int VisitDelimitedFields(std::string_view line,
                                                      char delimiter,
                                                      int* bad_field,
                                                      int* fields,
                                                      Visit&& visit) {
  const std::size_t n = line.size();
  std::size_t i = 0;
  for (int k = 0;; ++k) {
    std::size_t start = i;
    while (start < n && Pads(line[start], delimiter)) ++start;
    Span text;
    if (start < n && line[start] == '"') {
      std::size_t quote = start + 1;
      while ((quote = line.find('"', quote)) != std::string_view::npos &&
             quote + 1 < n && line[quote + 1] == '"') {
        quote += 2;
      }
      if (quote == std::string_view::npos ||
          (quote + 1 < n && line[quote + 1] != delimiter)) {
        *bad_field = k;
        *fields = k + 1;
        return -1;
      }
      text = {start + 1, quote};
      i = quote + 1;
    } else {
      const std::size_t next = line.find(delimiter, start);
      i = next == std::string_view::npos ? n : next;
      std::size_t end = i;
      while (end > start && Pads(line[end - 1], delimiter)) --end;
      text = {start, end};
    }
    visit(k, text);
    if (i == n) return k + 1;
    ++i;  // the delimiter
  }
}

// Finds fields a and b (0-based) of a delimited line, as
// VisitDelimitedFields reads it, and returns how many fields it has (or
// -1).  Every field is checked, also after the two: a quote left open
// there may be a record that goes on over the next line, which this
// line-by-line reading cannot follow.
inline int FindDelimitedFields(std::string_view line, char delimiter, int a,
                               int b, Span* span_a, Span* span_b,
                               int* bad_field, int* fields) {
  return VisitDelimitedFields(line, delimiter, bad_field, fields,
                              [&](int k, Span text) {
                                if (k == a) *span_a = text;
                                if (k == b) *span_b = text;
                              });
}

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_FIELDS_HPP
