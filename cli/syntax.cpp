/*
 * Chooses how the lines of an input split into fields and counts them. DecideSyntax takes the
 * separator from the options or sniffs it from one line, then CountFields counts that line with
 * the choice made. Where a comma could be a separator or a decimal sign, BlanksWithDecimalCommas
 * splits the line at blanks with SplitFields and tests the pieces with HasDecimalComma. The
 * functions keep no state between calls.
 */
#include "syntax.hpp"

#include <algorithm>

#include "fields.hpp"
#include "messages.hpp"
#include "numbers.hpp"

namespace vorquen::cli {

namespace {

// How many fields `line` has in `syntax` (a field with a quote left open
// running to the line's end).
int CountFields(std::string_view line, const FieldSyntax& syntax) {
  Span unused;
  if (!syntax.delimited()) {
    const auto unread = [](int, std::size_t) { return std::string_view::npos; };
    return FindBlankFields(line, -1, -1, &unused, &unused, unread);
  }
  int bad_field = 0, fields = 0;
  const int count = FindDelimitedFields(line, syntax.delimiter, -1, -1, &unused,
                                        &unused, &bad_field, &fields);
  return count < 0 ? fields : count;
}

// Whether the line split at blanks reaches both coordinate fields, and
// every field of it with a comma is a number with a decimal comma: then
// its commas are decimal signs, not separators.
bool BlanksWithDecimalCommas(std::string_view line,
                             const TextInputOptions& options) {
  const std::vector<std::string_view> fields = SplitFields(line, {});
  for (const std::string_view field : fields) {
    if (field.find(',') != std::string_view::npos && !HasDecimalComma(field))
      return false;
  }
  // With 0-based column 1 as the last one wanted, "118,5 40,25" passes with its two fields, while
  // "1,2" is a single field and its comma stays a separator.
  return static_cast<int>(fields.size()) > options.LastColumn();
}

}  // namespace

std::vector<std::string_view> SplitFields(std::string_view line,
                                          const FieldSyntax& syntax) {
  std::vector<std::string_view> fields;
  if (syntax.delimited()) {
    int bad_field = 0, count = 0;
    if (VisitDelimitedFields(
            line, syntax.delimiter, &bad_field, &count, [&](int, Span text) {
              fields.push_back(line.substr(text.begin, text.end - text.begin));
            }) < 0) {
      // Drops the fields gathered before the faulty one, so that a caller cannot take part of a
      // line for the whole.
      fields.clear();
    }
    return fields;
  }
  for (std::size_t i = 0;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) return fields;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    fields.push_back(line.substr(start, i - start));
  }
}

bool HasDecimalComma(std::string_view text) {
  const auto comma = text.find(',');
  // The length test also guards the copy into buffer below, which has room for kNumberBufferSize
  // characters.
  if (comma == std::string_view::npos || text.size() > kNumberBufferSize ||
      text.find(',', comma + 1) != std::string_view::npos ||
      text.find('.') != std::string_view::npos) {
    return false;
  }
  // Digits on both sides of the comma: "5," and ",5" are not numbers
  // anyone writes with a decimal comma.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (comma == 0 || !digit(text[comma - 1]) || comma + 1 == text.size() ||
      !digit(text[comma + 1])) {
    return false;
  }
  char buffer[kNumberBufferSize];
  std::copy(text.begin(), text.end(), buffer);
  // ParseNumber is given a point in place of the comma: "37,62" is tried as "37.62".
  buffer[comma] = '.';
  double value;
  return ParseNumber(std::string_view(buffer, text.size()), &value) ==
         NumberError::kNone;
}

FieldSyntax DefaultSyntax(const TextInputOptions& options) {
  return DecideSyntax({}, options);
}

FieldSyntax DecideSyntax(std::string_view line,
                         const TextInputOptions& options) {
  FieldSyntax syntax;
  if (options.delimiter) {
    syntax.delimiter = *options.delimiter;
  } else {
    // Looks at the whole line before choosing, since a tab near the end outranks an earlier comma.
    // A doubled quote inside quoted text flips quoted twice and so changes nothing; in "a;b",1,2
    // the semicolon is skipped and the comma wins.
    bool tab = false, semicolon = false, comma = false, quoted = false;
    for (const char c : line) {
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      tab |= c == '\t';
      semicolon |= c == ';';
      comma |= c == ',';
    }
    if (tab) {
      syntax.delimiter = '\t';
    } else if (semicolon) {
      syntax.delimiter = ';';
    } else if (comma && !options.decimal_comma &&
               !BlanksWithDecimalCommas(line, options)) {
      syntax.delimiter = ',';
    }
  }
  syntax.comments = !syntax.delimited() || options.comments;
  syntax.from_header = options.header;
  syntax.first_column = options.first_column;
  syntax.second_column = options.second_column;
  // Counts only now, as the count depends on the delimiter; an empty line leaves -1, no count yet.
  if (!line.empty()) syntax.fields = CountFields(line, syntax);
  return syntax;
}

std::string DescribeSeparator(const FieldSyntax& syntax) {
  switch (syntax.delimiter) {
    case FieldSyntax::kBlanks:
      return "separated by blanks";
    case '\t':
      return "separated by tabs";
    default:
      return "separated by '" +
             Printable(std::string_view(&syntax.delimiter, 1)) + "'";
  }
}

}  // namespace vorquen::cli
