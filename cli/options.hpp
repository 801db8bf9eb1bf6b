// Command-line options of the vorquen tool.
#ifndef VORQUEN_CLI_OPTIONS_HPP
#define VORQUEN_CLI_OPTIONS_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "angle_options.hpp"
#include "gis_options.hpp"
#include "rules/datum_choice.hpp"
#include "rules/datum_rules.hpp"
#include "rules/refusal_messages.hpp"
#include "rules/zone_rules.hpp"
#include "text_input_options.hpp"
#include "text_output_options.hpp"

namespace vorquen::cli {

enum class Direction { kForward, kInverse };

// How messages name the options they suggest: as the tool spells them; the
// converter page names its own controls.  Each kind's, as a base, and the
// conversion's.
struct OptionSpelling : TextInputSpelling {
  rules::OptionNames rules{"--max-offset", "--easting-without-prefix",
                           "--zone"};
  std::string_view outside_area = "--outside-area";
};

// The tool's names of the datum step's options, for the rules' messages.
inline constexpr rules::DatumOptionNames kDatumOptionNames{
    "--datum", "--operation", "--helmert", "--convention", "--outside-area"};

// The options of a run: those of the conversion, which every kind of input
// and output shares, and, as bases, each kind's own (kinds.hpp; a kind's
// options are declared, parsed and checked by that kind).
struct Options : TextInputOptions, TextOutputOptions, AngleOptions, GisOptions {
  Direction direction = Direction::kForward;
  std::vector<std::string> inputs;   // "-" is standard input
  std::string output;                // empty: standard output
  std::optional<std::int32_t> zone;  // --zone; otherwise read from each point
  rules::Limits limits;              // --max-offset, --easting-without-prefix
  unsigned threads = 1;
  bool keep_going = false;
  std::optional<bool> progress;  // unset: automatic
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

// The text of --help: the usage, then the lines of every option, of the
// conversion and of each kind, in the order their places give.
const std::string& HelpText();

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_OPTIONS_HPP
