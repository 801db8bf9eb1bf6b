// The options of the text output kind (text_output.cpp declares them on
// the command line): how the converted numbers and the header's names are
// written back into the lines.
#ifndef VORQUEN_CLI_TEXT_OUTPUT_OPTIONS_HPP
#define VORQUEN_CLI_TEXT_OUTPUT_OPTIONS_HPP

#include <optional>

namespace vorquen::cli {

// --decimals at most: 17 decimals tell apart every double from 1 down to
// 1e-17, more than any coordinate in metres or degrees can carry.
inline constexpr int kMostDecimals = 17;

struct TextOutputOptions {
  std::optional<int> decimals;  // fixed decimals; otherwise shortest
  bool keep_header_names = false;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_TEXT_OUTPUT_OPTIONS_HPP
