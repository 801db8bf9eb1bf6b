// The text output kind's record writer: each line is written back as it
// came, its coordinate fields (and height field) replaced by the results,
// in the shortest form that reads back the same or with --decimals, with
// the input's decimal sign; the separators and every other byte stay.
#ifndef VORQUEN_CLI_TEXT_WRITER_HPP
#define VORQUEN_CLI_TEXT_WRITER_HPP

#include <string_view>

#include "options.hpp"
#include "records.hpp"
#include "text_output_options.hpp"

namespace vorquen::cli {

class TextWriter final : public RecordWriter {
 public:
  // Writes into the text reader's lines: with its decimal sign
  // (--decimal-comma), and its height field where it reads one.
  explicit TextWriter(const Options& options)
      : options_(options),
        direction_(options.direction),
        decimal_comma_(options.decimal_comma),
        heights_(options.height_column.has_value()),
        angles_dms_(options.angles == AngleNotation::kDms) {}

  void Write(std::string_view line, const CoordinateFields& fields, double r1,
             double r2, double h, TextBuffer& out) const override;

  // The names of the two coordinate fields replaced by those of the
  // results ("x" and "y" forward, "lon" and "lat" inverse), or the line
  // unchanged with --keep-header-names.
  void Header(std::string_view line, const CoordinateFields& fields,
              TextBuffer& out) const override;

 private:
  // Write with --angles dms: the longitude and latitude in degrees,
  // minutes and seconds.
  void WriteAngles(std::string_view line, const Span* spans, double lon,
                   double lat, double h, TextBuffer& out) const;
  // Appends line with the n fields spans[i] (at most 3, none overlapping)
  // replaced by values[i] (doubles, formatted, or names), written in the
  // order the fields stand.
  template <class Value>
  void Replace(std::string_view line, int n, const Span* spans,
               const Value* values, TextBuffer& out) const;

  const TextOutputOptions& options_;
  const Direction direction_;
  const bool decimal_comma_, heights_;
  // inv with --angles dms: the longitude and latitude in degrees, minutes
  // and seconds.
  const bool angles_dms_;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_TEXT_WRITER_HPP
