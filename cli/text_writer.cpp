/*
 * Splices new field texts into a copy of the input line. Write and Header pair values with the
 * spans they replace through parallel arrays, and Replace does the copying: it formats doubles
 * straight into the output and copies ready-made texts. Angles are formatted beforehand, so they
 * reach Replace as texts.
 */
#include "text_writer.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "numbers.hpp"
#include "rules/angles.hpp"

namespace vorquen::cli {

void TextWriter::Write(std::string_view line, const CoordinateFields& fields,
                       double r1, double r2, double h, TextBuffer& out) const {
  const Span spans[] = {fields.a, fields.b, fields.h};
  if (angles_dms_) return WriteAngles(line, spans, r1, r2, h, out);
  const double values[] = {r1, r2, h};
  Replace(line, heights_ ? 3 : 2, spans, values, out);
}

void TextWriter::WriteAngles(std::string_view line, const Span* spans,
                             double lon, double lat, double h,
                             TextBuffer& out) const {
  namespace angles = rules::angles;
  // Without --decimals the seconds get a fixed default count, while the height below falls back to
  // its shortest form; a given N sets both.
  const int decimals = options_.decimals.value_or(kDefaultSecondsDecimals);
  std::string texts[] = {
      angles::Format(lon, angles::Axis::kLongitude, decimals),
      angles::Format(lat, angles::Axis::kLatitude, decimals),
      std::string(kNumberBufferSize, '\0')};
  char* const height = texts[2].data();
  texts[2].resize(static_cast<std::size_t>(
      FormatNumber(height, height + kNumberBufferSize, h, options_.decimals) -
      height));
  const std::string_view values[] = {texts[0], texts[1], texts[2]};
  // The views above stay valid because swapping one character for another changes neither length
  // nor storage.
  for (std::string& text : texts) {
    if (decimal_comma_) std::replace(text.begin(), text.end(), '.', ',');
  }
  Replace(line, heights_ ? 3 : 2, spans, values, out);
}

void TextWriter::Header(std::string_view line, const CoordinateFields& fields,
                        TextBuffer& out) const {
  if (options_.keep_header_names) {
    out.Append(line);
    return;
  }
  const bool forward = direction_ == Direction::kForward;
  const Span spans[] = {fields.a, fields.b};
  const std::string_view names[] = {forward ? "x" : "lon",
                                    forward ? "y" : "lat"};
  Replace(line, 2, spans, names, out);
}

template <class Value>
void TextWriter::Replace(std::string_view line, int n, const Span* spans,
                         const Value* values, TextBuffer& out) const {
  // The fields in the order they stand (an insertion sort of at most
  // three).
  int order[3] = {0, 1, 2};
  // Each gap copied below is span.begin - copied, unsigned, so a field out of order would make it
  // wrap round. With fields.a at 10 and fields.b at 0, order becomes {1, 0, 2}.
  for (int i = 1; i < n; ++i) {
    for (int j = i; j > 0 && spans[order[j]].begin < spans[order[j - 1]].begin;
         --j) {
      std::swap(order[j], order[j - 1]);
    }
  }
  // The copies below check no bounds: each replacement must fit in kNumberBufferSize.
  char* const start = out.Reserve(line.size() + 3 * kNumberBufferSize);
  char* p = start;
  std::size_t copied = 0;  // the line before this is written
  // For "P1,10,20" with spans [3, 5) and [6, 8), this writes "P1,", the first value, "," and the
  // second value.
  for (int k = 0; k < n; ++k) {
    const Span span = spans[order[k]];
    std::memcpy(p, line.data() + copied, span.begin - copied);
    p += span.begin - copied;
    if constexpr (std::is_same_v<Value, double>) {
      char* const number = p;
      p = FormatNumber(p, p + kNumberBufferSize, values[order[k]],
                       options_.decimals);
      // Only the number just written is changed; points elsewhere in the line stay.
      if (decimal_comma_) std::replace(number, p, '.', ',');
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
