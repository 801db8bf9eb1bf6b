// The field syntax of an input: which character separates its fields,
// whether '#' starts a comment, how many fields every line has, and which
// of them are the coordinates.
//
// It is decided once per input, from the header (with --header) or else
// the first data line: the first line that is neither blank nor starts
// with '#'.  A spreadsheet or GIS export keeps one separator and one field
// count throughout, so a line that splits otherwise (a name with a blank
// in blank-separated text, an unquoted comma in a CSV name, a cell left
// out) has lost its place, and its numbers would be read from the wrong
// columns: it is a bad line instead.
#ifndef VORQUEN_CLI_SYNTAX_HPP
#define VORQUEN_CLI_SYNTAX_HPP

#include <string>
#include <string_view>
#include <vector>

#include "text_input_options.hpp"

namespace vorquen::cli {

struct FieldSyntax {
  // The character that separates fields, or kBlanks for runs of blanks
  // (fields.hpp tells how each splits).
  static constexpr char kBlanks = '\0';
  char delimiter = kBlanks;
  // Lines whose first non-blank character is '#' pass through: always in
  // blank-separated text, in delimited text only with --comments (CSV has
  // no comments, and '#12' may well be a point's name).
  bool comments = true;
  // How many fields every line has: the header's or the first data
  // line's count; -1 until there is one.
  int fields = -1;
  bool from_header = false;
  // The coordinate fields, 0-based: --columns, or those the header names
  // (header_columns.hpp), or else 1 and 2.
  int first_column = 0, second_column = 1;
  // fwd: whether the first data line writes each coordinate field in
  // degrees, minutes and seconds (angle_fields.hpp); every line keeps to it.
  bool sexagesimal_first = false, sexagesimal_second = false;

  bool delimited() const { return delimiter != kBlanks; }
};

// The syntax of an input whose header or first data line is `line`.
// Without --delimiter the separator is sniffed as spreadsheets and GIS
// tools do it: a tab if the line has one, else a semicolon, else a comma,
// else blanks (quoted text does not count).  A comma in blank-separated
// numbers with decimal commas ("118,5 40,25", both coordinate fields of
// that form) is no separator; under --decimal-comma a comma never is.
FieldSyntax DecideSyntax(std::string_view line,
                         const TextInputOptions& options);

// The syntax of an input without a line to decide it from (nothing but
// blank lines so far): what DecideSyntax gives for an empty line.
FieldSyntax DefaultSyntax(const TextInputOptions& options);

// The fields of `line` in `syntax`, as the converter reads them (a
// delimited field without the blanks and quotes around it), or none when
// a field has a quote left open or text after its closing quote.
std::vector<std::string_view> SplitFields(std::string_view line,
                                          const FieldSyntax& syntax);

// Whether `text` is a number written with one decimal comma, as "37,62"
// or "-0,5e3": what a spreadsheet in many locales writes.
bool HasDecimalComma(std::string_view text);

// "separated by blanks", "separated by tabs", "separated by ';'".
std::string DescribeSeparator(const FieldSyntax& syntax);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_SYNTAX_HPP
