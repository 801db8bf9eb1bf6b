// Converting one line of text: find the two coordinate fields, read them,
// convert the point, write the line back with the results in their place.
#ifndef VORQUEN_CLI_LINE_CONVERTER_HPP
#define VORQUEN_CLI_LINE_CONVERTER_HPP

#include <string>
#include <string_view>

#include "fields.hpp"
#include "options.hpp"
#include "text_buffer.hpp"

namespace vorquen::cli {

class LineConverter {
 public:
  explicit LineConverter(const Options& options) : options_(options) {}

  // Appends the converted line (without its terminator) to out and returns
  // true, or leaves out as it was, says what is wrong in `error` and
  // returns false.
  bool Convert(std::string_view line, TextBuffer& out,
               std::string& error) const;

  // Appends the header line with the names of the two coordinate fields
  // replaced by those of the results ("x" and "y" forward, "lon" and
  // "lat" inverse), or unchanged with --keep-header-names or when it has
  // fewer fields, and returns true.  A header whose coordinate fields both
  // read as numbers is refused like a bad line (unless --force-header).
  bool Header(std::string_view line, TextBuffer& out, std::string& error) const;

 private:
  // Appends line with fields a and b replaced by the two values (doubles,
  // formatted, or names), written in the order the fields stand.
  template <class Value>
  void Replace(std::string_view line, Span span_a, Span span_b,
               const Value& value_a, const Value& value_b,
               TextBuffer& out) const;

  const Options& options_;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_LINE_CONVERTER_HPP
