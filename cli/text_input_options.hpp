// The options of the text input kind (text_input.cpp declares them on the
// command line): where a line's coordinates stand, how its fields are
// separated, and its header.
#ifndef VORQUEN_CLI_TEXT_INPUT_OPTIONS_HPP
#define VORQUEN_CLI_TEXT_INPUT_OPTIONS_HPP

#include <algorithm>
#include <optional>
#include <string_view>

#include "rules/header_columns.hpp"

namespace vorquen::cli {

// How the text input's messages name the options they suggest: as the
// tool spells them; the converter page names its own controls.
struct TextInputSpelling {
  std::string_view decimal_comma = "--decimal-comma";
  std::string_view comments = "--comments";
  std::string_view force_header = "--force-header";
  rules::header::Spelling header{"--columns", "--height-column",
                                 "--ignore-header-names", "fwd", "inv"};
};

struct TextInputOptions {
  // --columns, 0-based; without it the fields a header names, or 1,2.
  int first_column = 0;
  int second_column = 1;
  bool columns_given = false;
  // --height-column: the 0-based field of ellipsoidal heights, which the
  // datum step moves to the other ellipsoid; none: height 0 goes in.
  std::optional<int> height_column;
  // The last field a point line must have.
  int LastColumn() const {
    return std::max({first_column, second_column, height_column.value_or(0)});
  }
  bool header = false;
  bool force_header = false;  // a header even where its fields are numbers
  // --ignore-header-names: the header's names neither place the
  // coordinates nor refuse columns (header_columns.hpp).
  bool ignore_header_names = false;
  // --delimiter: fields separated only by this character (blanks are
  // data), quoted fields as RFC 4180 has them; otherwise each input's
  // separator is sniffed from its first line (syntax.hpp).
  std::optional<char> delimiter;
  // --decimal-comma: numbers read and written with a decimal comma; a
  // comma never separates fields then.
  bool decimal_comma = false;
  // --comments: lines starting with '#' pass through in delimited text
  // too (in blank-separated text they always do).
  bool comments = false;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_TEXT_INPUT_OPTIONS_HPP
