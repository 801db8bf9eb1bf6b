// Converting one line of text: find the two coordinate fields, read them,
// convert the point, write the line back with the results in their place.
#ifndef VORQUEN_CLI_LINE_CONVERTER_HPP
#define VORQUEN_CLI_LINE_CONVERTER_HPP

#include <string>
#include <string_view>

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

 private:
  const Options& options_;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_LINE_CONVERTER_HPP
