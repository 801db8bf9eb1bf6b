// Converting lines of text: find the two coordinate fields (and the
// height field, with --height-column) and read them, convert the points
// (many at once, by the zone rules), write each line back with the results
// in their place.
#ifndef VORQUEN_CLI_LINE_CONVERTER_HPP
#define VORQUEN_CLI_LINE_CONVERTER_HPP

#include <string>
#include <string_view>

#include "fields.hpp"
#include "numbers.hpp"
#include "options.hpp"
#include "syntax.hpp"
#include "text_buffer.hpp"
#include "rules/zone_rules.hpp"

namespace vorquen::cli {

// Where a point's two coordinate fields and its height field (with
// --height-column) stand in its line.
struct CoordinateFields {
  Span a, b, h;
};

class LineConverter {
 public:
  explicit LineConverter(const Options& options) : options_(options) {}

  // Reads the two coordinate fields of a line of an input with `syntax`
  // into u and v (longitude and latitude forward, northing and easting
  // inverse), and its height into h (0 without --height-column); false
  // with what is wrong in `error` when the line does not split as the
  // syntax has it, has no such fields or they are not numbers.
  bool Read(std::string_view line, const FieldSyntax& syntax,
            CoordinateFields* fields, double* u, double* v, double* h,
            std::string& error) const;

  // Converts n points (at most rules::kBatchChunk) at heights h by the
  // zone rules: refusal[i], and for an accepted point r1[i], r2[i] and
  // the height after the datum step h_out[i] (with --height-column).
  void ConvertMany(std::size_t n, const double* u, const double* v,
                   const double* h, rules::Refusal* refusal, double* r1,
                   double* r2, double* h_out) const;

  // Why the rules refuse the point (u, v) at height h.
  std::string Refused(double u, double v, double h) const;

  // Appends the line with its two coordinate fields replaced by the
  // results r1 and r2, and its height field (with --height-column) by h.
  void Write(std::string_view line, const CoordinateFields& fields, double r1,
             double r2, double h, TextBuffer& out) const;

  // Appends the header line with the names of the two coordinate fields
  // replaced by those of the results ("x" and "y" forward, "lon" and
  // "lat" inverse), or unchanged with --keep-header-names or when it has
  // fewer fields, and returns true.  A header whose coordinate fields both
  // read as numbers is refused like a bad line (unless --force-header).
  bool Header(std::string_view line, const FieldSyntax& syntax, TextBuffer& out,
              std::string& error) const;

 private:
  // Read, without the hint for a line that may be a comment.
  bool ReadFields(std::string_view line, const FieldSyntax& syntax,
                  CoordinateFields* fields, double* u, double* v,
                  std::string& error) const;
  // Finds the two coordinate fields of a delimited line (without reading
  // them); false with what is wrong in `error`.
  bool FindDelimited(std::string_view line, const FieldSyntax& syntax,
                     CoordinateFields* fields, std::string& error) const;
  // Checks a line's field count against the syntax's, and that it has
  // both coordinate fields; false with what is wrong in `error`.
  bool CheckCount(const FieldSyntax& syntax, int count,
                  std::string& error) const;
  // Reads a field's text as a number, with a decimal comma under
  // --decimal-comma.
  NumberError ParseField(std::string_view text, double* value) const;
  bool ReadField(std::string_view line, const FieldSyntax& syntax, Span span,
                 int column, double* value, std::string& error) const;
  // For a field that is not a number, ": byte K is ..." naming its first
  // byte no number holds where the quoted line cannot show it as it is;
  // otherwise nothing.
  std::string WhereNotANumber(std::string_view line, Span span) const;

  // Finds and reads the height field of a line whose coordinates are read.
  bool ReadHeight(std::string_view line, const FieldSyntax& syntax,
                  CoordinateFields* fields, double* h,
                  std::string& error) const;
  // Appends line with the n fields spans[i] (at most 3, none overlapping)
  // replaced by values[i] (doubles, formatted, or names), written in the
  // order the fields stand.
  template <class Value>
  void Replace(std::string_view line, int n, const Span* spans,
               const Value* values, TextBuffer& out) const;

  const Options& options_;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_LINE_CONVERTER_HPP
