#include "text_reader.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "angle_fields.hpp"
#include "fields.hpp"
#include "gis_fragments.hpp"
#include "lines.hpp"
#include "messages.hpp"
#include "numbers.hpp"
#include "rules/refusal_messages.hpp"

namespace vorquen::cli {

namespace {

// A line whose fields are fewer than the coordinates (and the height)
// need: the field missing first.
std::string MissingField(int count, int a, int b, std::optional<int> h) {
  const int missing = count <= std::min(a, b)   ? std::min(a, b)
                      : count <= std::max(a, b) ? std::max(a, b)
                                                : *h;
  // The height goes only into the datum step (--height-column needs one):
  // a line that lacks it is that step's refusal.
  const std::string field = std::to_string(missing + 1);
  return missing == h
             ? rules::message::ByDatumStep("missing height field " + field)
             : "missing coordinate field " + field;
}

}  // namespace

std::string TextReader::WhereNotANumber(std::string_view line,
                                        Span span) const {
  const std::size_t k = FirstNonNumberByte(
      line.substr(span.begin, span.end - span.begin), options_.decimal_comma);
  if (k == std::string_view::npos) return {};
  // A printable ASCII character the quoted line shows as it is; any other
  // (a no-break or thin space, a dash for a minus, a zero-width character,
  // a byte of another encoding) is named, with its place in the field.
  const unsigned char c = static_cast<unsigned char>(line[span.begin + k]);
  if (c >= 0x20 && c < 0x7F && c != '\\') return {};
  return ": byte " + std::to_string(k + 1) + " is " +
         DescribeCharacter(line, span.begin + k);
}

NumberError TextReader::ParseField(std::string_view text, double* value) const {
  if (!options_.decimal_comma) return ParseNumber(text, value);
  // The comma read as the decimal point; a point in the text (a
  // thousands separator, or a number from elsewhere) is no number here.
  char buffer[kNumberBufferSize];
  if (text.size() > sizeof buffer || text.find('.') != std::string_view::npos) {
    return NumberError::kNotANumber;
  }
  for (std::size_t i = 0; i < text.size(); ++i)
    buffer[i] = text[i] == ',' ? '.' : text[i];
  return ParseNumber(std::string_view(buffer, text.size()), value);
}

bool TextReader::ReadField(std::string_view line, const FieldSyntax& syntax,
                           Span span, int column, double* value,
                           std::string& error) const {
  const std::string_view text = line.substr(span.begin, span.end - span.begin);
  const NumberError e = ParseField(text, value);
  if (e == NumberError::kNone) return true;
  // Degrees, minutes and seconds in a column the first data line has in
  // decimals.
  if (forward_ && column != options_.height_column && IsSexagesimal(text)) {
    error = NotationDiffers(column, true);
    return false;
  }
  error = (column == options_.height_column
               ? rules::message::ByDatumStep("height field ")
               : std::string("field ")) +
          std::to_string(column + 1) + " ";
  if (!options_.decimal_comma && syntax.delimiter != ',' &&
      HasDecimalComma(text)) {
    error += "has a decimal comma (" + std::string(spelling_.decimal_comma) +
             " reads it)";
  } else {
    error += Describe(e);
    if (e == NumberError::kNotANumber) error += WhereNotANumber(line, span);
  }
  return false;
}

bool TextReader::CheckCount(const FieldSyntax& syntax, int count,
                            std::string& error) const {
  const int a = syntax.first_column, b = syntax.second_column;
  const bool missing =
      count <= std::max({a, b, options_.height_column.value_or(0)});
  const bool miscounted = syntax.fields >= 0 && count != syntax.fields;
  if (!missing && !miscounted) return true;
  const std::string counts =
      std::to_string(count) + (count == 1 ? " field " : " fields ") +
      DescribeSeparator(syntax) + ", where the " +
      (syntax.from_header ? "header" : "first data line") + " has " +
      std::to_string(syntax.fields);
  if (!missing) {
    error = counts;
  } else {
    error = MissingField(count, a, b, options_.height_column);
    if (miscounted) error += " (" + counts + ")";
  }
  return false;
}

bool TextReader::FindDelimited(std::string_view line, const FieldSyntax& syntax,
                               CoordinateFields* fields,
                               std::string& error) const {
  int bad_field = 0, unused = 0;
  const int count = FindDelimitedFields(
      line, syntax.delimiter, syntax.first_column, syntax.second_column,
      &fields->a, &fields->b, &bad_field, &unused);
  if (count < 0) {
    error = "field " + std::to_string(bad_field + 1) +
            " has a quote left open or text after its closing quote";
    return false;
  }
  return CheckCount(syntax, count, error);
}

bool TextReader::Read(std::string_view line, const FieldSyntax& syntax,
                      CoordinateFields* fields, double* u, double* v, double* h,
                      std::string& error) const {
  *h = 0;
  // A column in degrees, minutes and seconds is read apart, so that the
  // decimals' way stays as it was.
  const bool read = syntax.sexagesimal_first || syntax.sexagesimal_second
                        ? ReadAngleFields(line, syntax, fields, u, v, error)
                        : ReadFields(line, syntax, fields, u, v, error);
  if (read &&
      (!options_.height_column || ReadHeight(line, syntax, fields, h, error))) {
    // A KML coordinate list split at its commas reads as a point: its first
    // longitude and latitude, its first height fused with the second
    // longitude in the next field ("0 37.7"), and so on: a comma-delimited
    // line is looked at again as a whole (by a memchr, where it has no
    // blank).
    if (syntax.delimiter != ',' || !IsKmlList(line)) {
      return true;
    }
  }
  // A line that is not a point because it is a piece of a GIS format says
  // so, in place of what its first field lacks.
  if (std::string fragment = GisFragment(line); !fragment.empty()) {
    error = std::move(fragment);
    return false;
  }
  if (!syntax.comments && StartsWithHash(line))
    error += "; a comment? " + std::string(spelling_.comments) +
             " passes lines that start with '#'";
  return false;
}

bool TextReader::ReadFields(std::string_view line, const FieldSyntax& syntax,
                            CoordinateFields* fields, double* u_out,
                            double* v_out, std::string& error) const {
  const int a = syntax.first_column, b = syntax.second_column;
  if (syntax.delimited()) {
    return FindDelimited(line, syntax, fields, error) &&
           ReadField(line, syntax, fields->a, a, u_out, error) &&
           ReadField(line, syntax, fields->b, b, v_out, error);
  }
  // Most coordinates are read while the fields are found; where that fast
  // reading stopped short of the field's end, the whole field is read again.
  // (It reads decimal points: with decimal commas every field is read
  // whole.)
  double& u = *u_out;
  double& v = *v_out;
  std::size_t read_end_a = std::string_view::npos, read_end_b = read_end_a;
  auto read = [&](int k, std::size_t start) {
    if (options_.decimal_comma) return std::string_view::npos;
    const char* first = line.data() + start;
    const char* end =
        ParseNumberPrefix(first, line.data() + line.size(), k == a ? &u : &v);
    std::size_t& read_end = k == a ? read_end_a : read_end_b;
    read_end = end ? static_cast<std::size_t>(end - line.data())
                   : std::string_view::npos;
    return read_end;
  };
  const int count = FindBlankFields(line, a, b, &fields->a, &fields->b, read);
  if (!CheckCount(syntax, count, error)) return false;
  // u, v are finite: the number reader refuses the rest.
  return (read_end_a == fields->a.end ||
          ReadField(line, syntax, fields->a, a, &u, error)) &&
         (read_end_b == fields->b.end ||
          ReadField(line, syntax, fields->b, b, &v, error));
}

bool TextReader::ReadHeight(std::string_view line, const FieldSyntax& syntax,
                            CoordinateFields* fields, double* h,
                            std::string& error) const {
  // The line splits as its syntax has it (the coordinates were read): this
  // second pass only finds the height's field.
  const int k = *options_.height_column;
  int bad_field = 0, unused = 0;
  if (syntax.delimited()) {
    FindDelimitedFields(line, syntax.delimiter, k, k, &fields->h, &fields->h,
                        &bad_field, &unused);
  } else {
    FindBlankFields(line, k, k, &fields->h, &fields->h,
                    [](int, std::size_t) { return std::string_view::npos; });
  }
  return ReadField(line, syntax, fields->h, k, h, error);
}

HeaderFields TextReader::Header(std::string_view line,
                                const FieldSyntax& syntax,
                                CoordinateFields* fields,
                                std::string& error) const {
  double u, v;
  // The header decided the syntax: it splits as it has it, so only a
  // quote left open or too few fields can keep its names from being found.
  const int a = syntax.first_column, b = syntax.second_column;
  const bool found = syntax.delimited()
                         ? FindDelimited(line, syntax, fields, error)
                         : FindBlankFields(line, a, b, &fields->a, &fields->b,
                                           [](int, std::size_t) {
                                             return std::string_view::npos;
                                           }) > std::max(a, b);
  if (!found) return HeaderFields::kMissing;
  const Span span_a = fields->a, span_b = fields->b;
  // A header whose two coordinate fields are numbers is a point: a file
  // without a header given --header would otherwise lose its first point.
  if (!options_.force_header &&
      ParseField(line.substr(span_a.begin, span_a.end - span_a.begin), &u) ==
          NumberError::kNone &&
      ParseField(line.substr(span_b.begin, span_b.end - span_b.begin), &v) ==
          NumberError::kNone) {
    error =
        "the header's coordinate fields are numbers: this looks like a "
        "point, not a header (" +
        std::string(spelling_.force_header) +
        " takes it as a header all the same)";
    return HeaderFields::kPoint;
  }
  return HeaderFields::kNames;
}

}  // namespace vorquen::cli
