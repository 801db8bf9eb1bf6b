#include "line_converter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "fields.hpp"
#include "lines.hpp"
#include "messages.hpp"
#include "numbers.hpp"
#include "rules/datum_rules.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules.hpp"
#include "rules/zone_rules_blocks.hpp"
#include "vorquen.h"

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

std::string LineConverter::WhereNotANumber(std::string_view line,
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

NumberError LineConverter::ParseField(std::string_view text,
                                      double* value) const {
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

bool LineConverter::ReadField(std::string_view line, const FieldSyntax& syntax,
                              Span span, int column, double* value,
                              std::string& error) const {
  const std::string_view text = line.substr(span.begin, span.end - span.begin);
  const NumberError e = ParseField(text, value);
  if (e == NumberError::kNone) return true;
  error = (column == options_.height_column
               ? rules::message::ByDatumStep("height field ")
               : std::string("field ")) +
          std::to_string(column + 1) + " ";
  if (!options_.decimal_comma && syntax.delimiter != ',' &&
      HasDecimalComma(text)) {
    error += "has a decimal comma (" +
             std::string(options_.spelling.decimal_comma) + " reads it)";
  } else {
    error += Describe(e);
    if (e == NumberError::kNotANumber) error += WhereNotANumber(line, span);
  }
  return false;
}

bool LineConverter::CheckCount(const FieldSyntax& syntax, int count,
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

bool LineConverter::FindDelimited(std::string_view line,
                                  const FieldSyntax& syntax,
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

bool LineConverter::Read(std::string_view line, const FieldSyntax& syntax,
                         CoordinateFields* fields, double* u, double* v,
                         double* h, std::string& error) const {
  *h = 0;
  if (ReadFields(line, syntax, fields, u, v, error) &&
      (!options_.height_column || ReadHeight(line, syntax, fields, h, error))) {
    return true;
  }
  if (!syntax.comments && StartsWithHash(line))
    error += "; a comment? " + std::string(options_.spelling.comments) +
             " passes lines that start with '#'";
  return false;
}

bool LineConverter::ReadFields(std::string_view line, const FieldSyntax& syntax,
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

bool LineConverter::ReadHeight(std::string_view line, const FieldSyntax& syntax,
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

void LineConverter::ConvertMany(std::size_t n, const double* u, const double* v,
                                const double* h, rules::Refusal* refusal,
                                double* r1, double* r2, double* h_out) const {
  std::int32_t zones[rules::kBatchChunk];
  const std::int32_t* given = options_.zone ? &*options_.zone : nullptr;
  if (options_.datum) {
    // WGS 84 in or out: the datum step, with the zone rules on the point it
    // gives.
    (options_.direction == Direction::kForward ? rules::ForwardFromWgs84Many
                                               : rules::InverseToWgs84Many)(
        n, u, v, *options_.datum, given, 0, options_.limits, refusal, zones, r1,
        r2, options_.height_column ? h : nullptr,
        options_.height_column ? h_out : nullptr);
    return;
  }
  (options_.direction == Direction::kForward ? rules::ForwardMany
                                             : rules::InverseMany)(
      n, u, v, given, 0, options_.limits, refusal, zones, r1, r2);
}

std::string LineConverter::Refused(double u, double v, double h) const {
  if (options_.datum) {
    return options_.direction == Direction::kForward
               ? rules::ExplainForwardFromWgs84(
                     u, v, *options_.datum, options_.zone, options_.limits,
                     options_.spelling.rules, options_.spelling.outside_area, h)
               : rules::ExplainInverseToWgs84(
                     u, v, *options_.datum, options_.zone, options_.limits,
                     options_.spelling.rules, options_.spelling.outside_area,
                     h);
  }
  return options_.direction == Direction::kForward
             ? rules::ExplainForward(u, v, options_.zone, options_.limits,
                                     options_.spelling.rules)
             : rules::ExplainInverse(u, v, options_.zone, options_.limits,
                                     options_.spelling.rules);
}

void LineConverter::Write(std::string_view line, const CoordinateFields& fields,
                          double r1, double r2, double h,
                          TextBuffer& out) const {
  const Span spans[] = {fields.a, fields.b, fields.h};
  const double values[] = {r1, r2, h};
  Replace(line, options_.height_column ? 3 : 2, spans, values, out);
}

bool LineConverter::Header(std::string_view line, const FieldSyntax& syntax,
                           TextBuffer& out, std::string& error) const {
  CoordinateFields fields;
  double u, v;
  // The header decided the syntax: it splits as it has it, so only a
  // quote left open or too few fields can keep its names from being found.
  const int a = syntax.first_column, b = syntax.second_column;
  const bool found = syntax.delimited()
                         ? FindDelimited(line, syntax, &fields, error)
                         : FindBlankFields(line, a, b, &fields.a, &fields.b,
                                           [](int, std::size_t) {
                                             return std::string_view::npos;
                                           }) > std::max(a, b);
  if (!found) {
    out.Append(line);
    return true;
  }
  const Span span_a = fields.a, span_b = fields.b;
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
        std::string(options_.spelling.force_header) +
        " takes it as a header all the same)";
    return false;
  }
  if (options_.keep_header_names) {
    out.Append(line);
    return true;
  }
  const bool forward = options_.direction == Direction::kForward;
  const Span spans[] = {span_a, span_b};
  const std::string_view names[] = {forward ? "x" : "lon",
                                    forward ? "y" : "lat"};
  Replace(line, 2, spans, names, out);
  return true;
}

template <class Value>
void LineConverter::Replace(std::string_view line, int n, const Span* spans,
                            const Value* values, TextBuffer& out) const {
  // The fields in the order they stand (an insertion sort of at most
  // three).
  int order[3] = {0, 1, 2};
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0 && spans[order[j]].begin < spans[order[j - 1]].begin;
         --j) {
      std::swap(order[j], order[j - 1]);
    }
  }
  char* const start = out.Reserve(line.size() + 3 * kNumberBufferSize);
  char* p = start;
  std::size_t copied = 0;  // the line before this is written
  for (int k = 0; k < n; ++k) {
    const Span span = spans[order[k]];
    std::memcpy(p, line.data() + copied, span.begin - copied);
    p += span.begin - copied;
    if constexpr (std::is_same_v<Value, double>) {
      char* const number = p;
      p = FormatNumber(p, p + kNumberBufferSize, values[order[k]],
                       options_.decimals);
      if (options_.decimal_comma) std::replace(number, p, '.', ',');
    } else {
      const std::string_view name = values[order[k]];
      std::memcpy(p, name.data(), name.size());
      p += name.size();
    }
    copied = span.end;
  }
  std::memcpy(p, line.data() + copied, line.size() - copied);
  p += line.size() - copied;
  out.Advance(static_cast<std::size_t>(p - start));
}

}  // namespace vorquen::cli
