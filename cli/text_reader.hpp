// The text input kind's record reader: finds the two coordinate fields of a
// line (and the height field, with --height-column) by the input's field
// syntax and reads their decimal degrees or metres, with a decimal comma
// under --decimal-comma, or fwd's degrees, minutes and seconds
// (angle_fields.hpp).
#ifndef VORQUEN_CLI_TEXT_READER_HPP
#define VORQUEN_CLI_TEXT_READER_HPP

#include <string>
#include <string_view>

#include "fields.hpp"
#include "numbers.hpp"
#include "options.hpp"
#include "records.hpp"
#include "syntax.hpp"
#include "text_input_options.hpp"

namespace vorquen::cli {

class TextReader final : public RecordReader {
 public:
  // Messages name the options as options.spelling has them.
  explicit TextReader(const Options& options)
      : options_(options),
        spelling_(options.spelling),
        forward_(options.direction == Direction::kForward),
        dd_mm_ss_(options.angles == AngleNotation::kDdMmSs) {}

  // A line that does not split as the syntax has it is not read either.
  bool Read(std::string_view line, const FieldSyntax& syntax,
            CoordinateFields* fields, double* u, double* v, double* h,
            std::string& error) const override;

  // A header with fewer fields than the coordinates need passes unchanged
  // (kMissing); one whose coordinate fields both read as numbers is a
  // point (kPoint), unless --force-header.
  HeaderFields Header(std::string_view line, const FieldSyntax& syntax,
                      CoordinateFields* fields,
                      std::string& error) const override;

  bool heights() const override { return options_.height_column.has_value(); }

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

  // ReadFields of a line whose syntax has a coordinate field in degrees,
  // minutes and seconds, and the reading of such a field
  // (angle_fields.cpp).
  bool ReadAngleFields(std::string_view line, const FieldSyntax& syntax,
                       CoordinateFields* fields, double* u, double* v,
                       std::string& error) const;
  bool ReadAngleField(std::string_view line, Span span, int column,
                      bool longitude, double* value, std::string& error) const;

  const TextInputOptions& options_;
  const TextInputSpelling& spelling_;
  const bool forward_;
  const bool dd_mm_ss_;  // --angles ddmmss
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_TEXT_READER_HPP
