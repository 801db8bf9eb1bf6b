/*
 * Settles, from one line of text, whether each coordinate column holds decimal degrees or degrees,
 * minutes and seconds, and then reads lines by that choice. The choice lives in two flags of
 * FieldSyntax, so it has to be made before ReadAngleFields runs, which sends each column either to
 * the angle reader or to the plain number reader. A field in the other notation is refused rather
 * than converted, with a message that counts fields from 1.
 */
#include "angle_fields.hpp"

#include <vector>

#include "lines.hpp"
#include "rules/angles.hpp"
#include "text_reader.hpp"

namespace vorquen::cli {

namespace {

namespace angles = rules::angles;

// How the tool's messages name what reads what the angle reader refuses:
// the tool reads no blank-separated triplets in its fields.
rules::AngleOptionNames AngleNames(const TextInputSpelling& spelling) {
  return {spelling.decimal_comma,
          "marks (55°45′21.3″) or colons (55:45:21.3) in a field"};
}

}  // namespace

// Sets the two flags separately, so a decimal longitude may stand beside a latitude in degrees,
// minutes and seconds. For any direction but forward the flags keep the values they came with.
void DecideNotation(std::string_view line, const Options& options,
                    FieldSyntax* syntax) {
  if (options.direction != Direction::kForward) return;
  // DD.MMSS: every coordinate field is an angle the reader reads.
  if (options.angles == AngleNotation::kDdMmSs) {
    syntax->sexagesimal_first = syntax->sexagesimal_second = true;
    return;
  }
  const std::vector<std::string_view> fields = SplitFields(line, *syntax);
  const auto sexagesimal = [&](int k) {
    // A line too short to have the column counts as decimal here; the shortage is not reported at
    // this point.
    return k < static_cast<int>(fields.size()) &&
           angles::LooksSexagesimal(fields[k]);
  };
  syntax->sexagesimal_first = sexagesimal(syntax->first_column);
  syntax->sexagesimal_second = sexagesimal(syntax->second_column);
}

// Scans from offset from, skipping lines that PassesThrough accepts. When it returns false, *line
// has not been written.
bool FirstDataLine(std::string_view data, std::size_t from,
                   const FieldSyntax& syntax, std::string_view* line) {
  for (std::size_t pos = from; pos < data.size();) {
    const Line l = LineAt(data, pos);
    if (!PassesThrough(l.content, syntax.comments)) {
      *line = l.content;
      return true;
    }
    pos = l.next;
  }
  return false;
}

bool IsSexagesimal(std::string_view field) {
  return angles::LooksSexagesimal(field);
}

// The flag describes the offending field; the first data line is taken to have the opposite
// notation. Column 0 is reported as field 1.
std::string NotationDiffers(int column, bool sexagesimal) {
  const std::string_view here =
      sexagesimal ? "degrees, minutes and seconds" : "decimal degrees";
  const std::string_view first =
      sexagesimal ? "decimal degrees" : "degrees, minutes and seconds";
  return "field " + std::to_string(column + 1) + " is in " + std::string(here) +
         ", where the first data line has it in " + std::string(first) +
         ": a column keeps one notation";
}

bool TextReader::ReadAngleField(std::string_view line, Span span, int column,
                                bool longitude, double* value,
                                std::string& error) const {
  const std::string_view text = line.substr(span.begin, span.end - span.begin);
  // A decimal where the column has degrees, minutes and seconds; any
  // other text is refused by the angle reader, in its words.
  double decimal;
  // The test is skipped for DD.MMSS, where a packed angle such as 55.4521 also looks like a plain
  // decimal and would be refused.
  if (!dd_mm_ss_ && ParseField(text, &decimal) == NumberError::kNone) {
    error = NotationDiffers(column, false);
    return false;
  }
  angles::ReadOptions read;
  read.axis = longitude ? angles::Axis::kLongitude : angles::Axis::kLatitude;
  read.decimal_comma = options_.decimal_comma;
  if (dd_mm_ss_) read.packed = angles::Packed::kDdMmSs;
  angles::Angle angle;
  const std::string refused =
      angles::Read(text, read, AngleNames(spelling_), &angle);
  if (!refused.empty()) {
    error = "field " + std::to_string(column + 1) + ": " + refused;
    return false;
  }
  *value = angle.degrees;
  return true;
}

// Locates both fields before reading either. Reading stops at the first refusal, so error tells of
// the first bad field, and *u may already be set when the result is false.
bool TextReader::ReadAngleFields(std::string_view line,
                                 const FieldSyntax& syntax,
                                 CoordinateFields* fields, double* u, double* v,
                                 std::string& error) const {
  const int a = syntax.first_column, b = syntax.second_column;
  if (syntax.delimited()) {
    if (!FindDelimited(line, syntax, fields, error)) return false;
  } else if (!CheckCount(syntax,
                         FindBlankFields(line, a, b, &fields->a, &fields->b,
                                         [](int, std::size_t) {
                                           return std::string_view::npos;
                                         }),
                         error)) {
    return false;
  }
  // fwd: the first coordinate the longitude, the second the latitude.
  const auto read = [&](Span span, int column, bool sexagesimal, bool longitude,
                        double* value) {
    return sexagesimal
               ? ReadAngleField(line, span, column, longitude, value, error)
               : ReadField(line, syntax, span, column, value, error);
  };
  return read(fields->a, a, syntax.sexagesimal_first, true, u) &&
         read(fields->b, b, syntax.sexagesimal_second, false, v);
}

}  // namespace vorquen::cli
