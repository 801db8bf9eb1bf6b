// Command-line options of the vorquen tool.
#ifndef VORQUEN_CLI_OPTIONS_HPP
#define VORQUEN_CLI_OPTIONS_HPP

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/datum_rules.hpp"
#include "rules/header_columns.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules.hpp"

namespace vorquen::cli {

enum class Direction { kForward, kInverse };

// How messages name the options they suggest: as the tool spells them; the
// converter page names its own controls.
struct OptionSpelling {
  rules::OptionNames rules{"--max-offset", "--easting-without-prefix",
                           "--zone"};
  std::string_view outside_area = "--outside-area";
  std::string_view decimal_comma = "--decimal-comma";
  std::string_view comments = "--comments";
  std::string_view force_header = "--force-header";
  rules::header::Spelling header{"--columns", "--height-column",
                                 "--ignore-header-names", "fwd", "inv"};
};

// --decimals at most: 17 decimals tell apart every double from 1 down to
// 1e-17, more than any coordinate in metres or degrees can carry.
inline constexpr int kMostDecimals = 17;

struct Options {
  Direction direction = Direction::kForward;
  std::vector<std::string> inputs;   // "-" is standard input
  std::string output;                // empty: standard output
  std::optional<std::int32_t> zone;  // --zone; otherwise read from each point
  rules::Limits limits;              // --max-offset, --easting-without-prefix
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
  std::optional<int> decimals;  // fixed decimals; otherwise shortest
  unsigned threads = 1;
  bool header = false;
  bool force_header = false;  // a header even where its fields are numbers
  bool keep_header_names = false;
  // --ignore-header-names: the header's names neither place the
  // coordinates nor refuse columns (header_columns.hpp).
  bool ignore_header_names = false;
  bool keep_going = false;
  std::optional<bool> progress;  // unset: automatic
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
  // --datum, --operation, --helmert: longitudes and latitudes in WGS 84
  // (fwd input, inv output), moved to the Krassovsky datum by this step.
  std::optional<rules::DatumStep> datum;
  OptionSpelling spelling;
};

// What the command line asks for: run with options, or print text (help or
// version, exit 0), or a usage error (one-line hint, exit 2).
struct ParsedArguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError } action;
  Options options;
  std::string error;  // for kUsageError
};

ParsedArguments ParseArguments(int argc, const char* const* argv,
                               unsigned default_threads);

extern const char kHelpText[];

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_OPTIONS_HPP
