/*
 * Turns the command line into a ParsedArguments and builds the --help text, both from one table of
 * option rows: the conversion's own rows here, followed by those each input and output kind
 * supplies. ParseArguments walks the arguments once, finds each option's row and lets the row's
 * setter check and store the value in an OptionsBeingRead. Setters look at one option alone;
 * whatever depends on several waits until the loop has ended, since options may come in any order.
 * A setter reports failure by returning a message, and an empty string means success.
 */
#include "options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "kinds.hpp"
#include "messages.hpp"
#include "numbers.hpp"
#include "rules/argument_rules.hpp"
#include "rules/datum_choice.hpp"

namespace vorquen::cli {

namespace {

// --help: the usage, the options' lines (kOptions and each kind's, in the
// order of their places), then this.
constexpr std::string_view kHelpHead =
    "Usage: vorquen fwd|inv [options] [FILE...]\n"
    "Convert points between longitude/latitude and Gauss-Krueger zone\n"
    "coordinates (x northing, y zone-prefixed easting, metres) on the\n"
    "Krassovsky 1940 ellipsoid, 6-degree zones; WGS 84 with --datum.\n"
    "  fwd: lon lat -> x y    inv: x y -> lon lat    (FILE '-': stdin)\n"
    "\n";
// The line for -h, --help and --version stands here because ParseArguments handles these names
// itself, before FindOption, and so they have no row to carry a help text.
constexpr std::string_view kHelpTail =
    "  -h, --help, --version\n"
    "\n"
    "An option given twice must have the same value both times.\n"
    "\n"
    "Example: vorquen fwd --header --columns 2,3 survey.csv -o survey-gk.csv\n"
    "Exit status: 0 all converted, 1 bad lines or an input/output error,\n"
    "2 a usage error or an output target that cannot be opened.\n"
    "Everything else: man vorquen\n";

// Seven numbers separated by commas.
bool ParseSeven(std::string_view text, double* values) {
  for (int i = 0; i < 7; ++i) {
    const auto comma = text.find(',');
    // The seventh field must be the last and the first six must not be: "1,2,3" fails at i = 2 for
    // want of a comma, and an eighth number fails at i = 6 because a comma is left.
    if ((comma == text.npos) != (i == 6)) return false;
    // With no comma left, substr(0, npos) is the whole rest, which is how the seventh number is
    // read. An empty field, as in "1,,3", is refused by ParseNumber. Numbers before the failing
    // one are already stored, so values count only when the result is true.
    if (ParseNumber(text.substr(0, comma), &values[i]) != NumberError::kNone)
      return false;
    if (comma != text.npos) text.remove_prefix(comma + 1);
  }
  return true;
}

// EPSG's authority name, which PROJ (and so every user's tool chain) reads
// in any case: "epsg:5044" is EPSG:5044.
constexpr std::string_view kEpsgPrefix = "EPSG:";
bool HasEpsgPrefix(std::string_view text) {
  // The length test must come first: std::equal here gets no end for text and would read past a
  // shorter one.
  return text.size() >= kEpsgPrefix.size() &&
         std::equal(kEpsgPrefix.begin(), kEpsgPrefix.end(), text.begin(),
                    [](char p, char c) {
                      // Folds ASCII letters only, whatever the locale: 'e' (101) becomes 101 - 97
                      // + 65 = 69, 'E'.
                      return p == (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
                    });
}

// The values of the options that take one, as given: an option given
// twice with different values would otherwise silently take the second
// (a default in a script, then the user's own), so the two are refused;
// the same value twice is the same request and harmless.
class GivenValues {
 public:
  // The usage error for `name` given `value`, or empty.  "-o" is
  // "--output".
  std::string Repeated(std::string_view name, std::string_view value) {
    const std::string_view key = name == "-o" ? "--output" : name;
    for (const auto& [given_name, given_value] : given_) {
      if (given_name != key || given_value == value) continue;
      return std::string(key) + " given twice, as '" + Printable(given_value) +
             "' and as '" + Printable(value) + "': give it once";
    }
    // Values are compared as text, not as numbers, so 4.5 and 4.50 count as different. An entry
    // reaches the list only if it agrees with those already there under its key.
    given_.emplace_back(key, value);
    return {};
  }

 private:
  // Option name and value, as views into the option rows and argv; both must outlive this object.
  std::vector<std::pair<std::string_view, std::string_view>> given_;
};

ParsedArguments UsageError(std::string message) {
  ParsedArguments p{ParsedArguments::Action::kUsageError, {}, {}};
  p.error = std::move(message);
  return p;
}

// The conversion's options, which every kind shares.
std::string SetOutput(OptionsBeingRead& read, std::string_view name,
                      std::string_view* value) {
  if (!value || value->empty()) return std::string(name) + " needs a file name";
  read.options.output = *value;
  return {};
}

std::string SetZone(OptionsBeingRead& read, std::string_view,
                    std::string_view* value) {
  using rules::arguments::kFirstZone;
  using rules::arguments::kLastZone;
  // A missing value and a bad one both end as nullopt and share one message. The bounds also make
  // the narrowing to 32 bits below lossless.
  const auto z =
      value ? ParseInteger(*value, kFirstZone, kLastZone) : std::nullopt;
  if (!z) {
    return "--zone takes a zone number from " +
           rules::message::Number(kFirstZone) + " to " +
           rules::message::Number(kLastZone);
  }
  read.options.zone = static_cast<std::int32_t>(*z);
  return {};
}

std::string SetMaxOffset(OptionsBeingRead& read, std::string_view,
                         std::string_view* value) {
  double degrees = -1;
  // The order of the tests matters: the range is judged only once ParseNumber has succeeded and
  // degrees holds what the user gave.
  if (!value || ParseNumber(*value, &degrees) != NumberError::kNone ||
      !rules::ValidMaxOffset(degrees)) {
    return "--max-offset takes degrees from 0 to " +
           rules::message::Number(rules::kWidestMaxOffset);
  }
  // + 0 turns a "-0" into 0, which messages print without a sign.
  read.options.limits.max_offset = degrees + 0.0;
  return {};
}

// Whether inv and --zone accompany this flag is checked at the end of ParseArguments, since either
// may follow it.
std::string SetWithoutPrefix(OptionsBeingRead& read, std::string_view,
                             std::string_view*) {
  read.options.limits.easting_without_prefix = true;
  return {};
}

// Takes any text as the datum; the value is judged with the other datum options in
// ChooseDatumStep, after the loop.
std::string SetDatum(OptionsBeingRead& read, std::string_view,
                     std::string_view* value) {
  if (!value) return "--datum needs a datum";
  read.datum.datum = *value;
  return {};
}

// An EPSG code, "EPSG:" (in any case, as PROJ reads it) before it or not;
// anything else is code 0, which names no operation.
std::string SetOperation(OptionsBeingRead& read, std::string_view,
                         std::string_view* value) {
  read.datum.operation = 0;
  if (value) {
    // Shortens the caller's view too, not just a copy: ParseArguments afterwards hands the same
    // view to Repeated, so "EPSG:5044" and then "5044" are one value given twice, not a conflict.
    if (HasEpsgPrefix(*value)) value->remove_prefix(kEpsgPrefix.size());
    read.datum.operation = ParseInteger(*value, 1, 99999).value_or(0);
  }
  return {};
}

std::string SetHelmert(OptionsBeingRead& read, std::string_view,
                       std::string_view* value) {
  // Left uninitialized, as it is read only after ParseSeven has returned true and so filled all
  // seven.
  std::array<double, 7> v;
  if (!value || !ParseSeven(*value, v.data())) {
    return "--helmert takes seven numbers TX,TY,TZ,RX,RY,RZ,DS (metres, "
           "arc-seconds, parts per million)";
  }
  read.datum.helmert = v;
  return {};
}

std::string SetConvention(OptionsBeingRead& read, std::string_view,
                          std::string_view* value) {
  if (!value) return "--convention takes position-vector or coordinate-frame";
  read.datum.convention = *value;
  return {};
}

std::string SetOutsideArea(OptionsBeingRead& read, std::string_view,
                           std::string_view*) {
  read.datum.outside_area = true;
  return {};
}

std::string SetThreads(OptionsBeingRead& read, std::string_view,
                       std::string_view* value) {
  const auto t = value ? ParseInteger(*value, 1, 256) : std::nullopt;
  if (!t) return "--threads takes a number from 1 to 256";
  read.options.threads = static_cast<unsigned>(*t);
  return {};
}

// Serves two rows, told apart by the name typed. Neither takes a value, so Repeated does not see
// them, and the last of the two on the command line wins.
std::string SetProgress(OptionsBeingRead& read, std::string_view name,
                        std::string_view*) {
  read.options.progress = name == "--progress";
  return {};
}

// The number in each row is its place in --help, where the rows of all lists are sorted together;
// the gaps let a kind's row fall between these. The lines of --helmert and --convention continue
// each other, so nothing should be placed between 110 and 120. --no-progress has no text because
// the line of --progress names both.
constexpr OptionRow kOptions[] = {
    {"--output", true, SetOutput, 10,
     "  -o, --output FILE         write FILE, replaced only when the run "
     "ends\n",
     "-o"},
    {"--zone", true, SetZone, 20,
     "  --zone N                  zone 1..60 for every point (50: 117 E)\n"},
    {"--max-offset", true, SetMaxOffset, 30,
     "  --max-offset DEG          refuse points beyond DEG (0..9, default\n"
     "                            4.5) degrees from the central meridian\n"},
    {"--easting-without-prefix", false, SetWithoutPrefix, 40,
     "  --easting-without-prefix  inv --zone: eastings without the prefix\n"},
    {"--datum", true, SetDatum, 90,
     "  --datum pulkovo-1942|beijing-1954\n"
     "                            longitudes and latitudes in WGS 84, moved\n"
     "                            to that datum (Pulkovo: EPSG:5044)\n"},
    {"--operation", true, SetOperation, 100,
     "  --operation CODE          the datum step by EPSG operation CODE\n"
     "                            (5044, EPSG:5044, epsg:5044)\n"},
    {"--helmert", true, SetHelmert, 110,
     "  --helmert TX,TY,TZ,RX,RY,RZ,DS  or by these (m, arc-seconds, ppm),\n"},
    {"--convention", true, SetConvention, 120,
     "    --convention position-vector|coordinate-frame  rotations so\n"},
    {"--outside-area", false, SetOutsideArea, 130,
     "  --outside-area            the operation outside its area of use\n"},
    {"--threads", true, SetThreads, 200,
     "  --threads N               worker threads (default: all cores)\n"},
    {"--keep-going", false, SetFlag<Options, &Options::keep_going>, 210,
     "  --keep-going              report bad lines, pass them through, go "
     "on\n"},
    {"--progress", false, SetProgress, 220,
     "  --progress, --no-progress progress bar on standard error\n"},
    {"--no-progress", false, SetProgress, 220, {}},
};

// Names must match in full; abbreviations are not accepted. The first match wins, so a conversion
// option takes precedence over a kind's of the same name. The pointer outlives the vector
// searched, so an OptionList must refer to rows stored elsewhere, as kOptions is.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionList& list : AllOptions()) {
    for (const OptionRow& row : list) {
      if (row.name == name || (!row.alias.empty() && row.alias == name))
        return &row;
    }
  }
  return nullptr;
}

// The kinds' checks, input kinds first: `which` picks check or
// check_with_datum.
template <class Pick>
std::string CheckKinds(const Options& o, Pick which) {
  // The first error is kept and no later check runs, so the order of the kinds decides which
  // message the user sees.
  std::string error;
  for (const InputKind* kind : InputKinds()) {
    if (const OptionCheck check = which(*kind); check && error.empty())
      error = check(o);
  }
  for (const OutputKind* kind : OutputKinds()) {
    if (const OptionCheck check = which(*kind); check && error.empty())
      error = check(o);
  }
  return error;
}

}  // namespace

// Every option: the conversion's, then each kind's.
std::vector<OptionList> AllOptions() {
  std::vector<OptionList> all{OptionList(kOptions)};
  for (const InputKind* kind : InputKinds()) all.push_back(kind->options);
  for (const OutputKind* kind : OutputKinds()) all.push_back(kind->options);
  return all;
}

// The whole text must be the number: "50x", " 50", "+50" and an empty text give nullopt, as does a
// value too large for long long.
std::optional<long long> ParseInteger(std::string_view text, long long lo,
                                      long long hi) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

const std::string& HelpText() {
  // Built on the first call and kept for the rest of the run, so the reference returned stays
  // valid.
  static const std::string text = [] {
    std::vector<const OptionRow*> rows;
    for (const OptionList& list : AllOptions()) {
      for (const OptionRow& row : list) rows.push_back(&row);
    }
    // Stable, so rows with equal places keep the order of AllOptions.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const OptionRow* a, const OptionRow* b) {
                       return a->place < b->place;
                     });
    std::string help(kHelpHead);
    for (const OptionRow* row : rows) help += row->help;
    return help += kHelpTail;
  }();
  return text;
}

// Works from left to right and stops at the first error. --help or --version also ends the reading
// at once, so mistakes after it, or a missing direction, go unreported, while an error before it
// wins.
ParsedArguments ParseArguments(int argc, const char* const* argv,
                               unsigned default_threads) {
  ParsedArguments parsed{ParsedArguments::Action::kRun, {}, {}};
  Options& o = parsed.options;
  o.threads = default_threads;
  bool have_direction = false, only_files = false;
  // The datum step's options, put together once all are read.
  OptionsBeingRead read{o, {}};
  GivenValues given;

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A lone "-" is a file (standard input), not an option. The test for an empty argument must
    // precede arg[0].
    if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
      if (!have_direction) {
        if (arg == "fwd") {
          o.direction = Direction::kForward;
        } else if (arg == "inv") {
          o.direction = Direction::kInverse;
        } else {
          return UsageError("expected 'fwd' or 'inv', not '" + Printable(arg) +
                            "'");
        }
        have_direction = true;
      } else {
        o.inputs.emplace_back(arg);
      }
      continue;
    }
    if (arg == "--") {
      // Only the option syntax ends here: if no direction has been read yet, the next argument
      // must still be fwd or inv.
      only_files = true;
      continue;
    }
    // --name=value or --name value
    std::string_view name = arg, value;
    bool inline_value = false;
    // Splits at the first '=' only, so "--output=a=b" names the file "a=b". Short options are not
    // split: "-o=x" is looked up whole and is unknown.
    if (const auto eq = arg.find('=');
        arg.rfind("--", 0) == 0 && eq != arg.npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }

    // Options without a value refuse one given with '=', all alike.
    if (name == "--help" || name == "-h" || name == "--version") {
      if (inline_value)
        return UsageError(std::string(name) + " takes no value");
      parsed.action = name == "--version" ? ParsedArguments::Action::kVersion
                                          : ParsedArguments::Action::kHelp;
      return parsed;
    }
    const OptionRow* row = FindOption(name);
    if (!row) return UsageError("unknown option '" + Printable(arg) + "'");
    if (!row->takes_value) {
      if (inline_value)
        return UsageError(std::string(name) + " takes no value");
      std::string error = row->set(read, name, nullptr);
      if (!error.empty()) return UsageError(std::move(error));
      continue;
    }
    // The next argument is taken even if it starts with '-', as a negative first number of
    // --helmert needs. If there is none, the setter gets null and words the complaint itself;
    // "--output=" gives an empty value, not null.
    const bool took_value = inline_value || i + 1 < argc;
    if (!inline_value && took_value) value = argv[++i];
    std::string error = row->set(read, name, took_value ? &value : nullptr);
    if (!error.empty()) return UsageError(std::move(error));
    if (took_value) {
      // Comes after the setter, which may have normalized value, and uses the row's name, so that
      // an alias and the full name are compared as one option.
      std::string repeated = given.Repeated(row->name, value);
      if (!repeated.empty()) return UsageError(std::move(repeated));
    }
  }
  if (!have_direction) return UsageError("expected 'fwd' or 'inv'");
  if (o.limits.easting_without_prefix &&
      (o.direction != Direction::kInverse || !o.zone)) {
    return UsageError("--easting-without-prefix needs inv and --zone");
  }
  // These checks run before o.datum is set and cannot depend on it; those that need the datum step
  // are check_with_datum, below.
  std::string error =
      CheckKinds(o, [](const auto& kind) { return kind.check; });
  if (!error.empty()) return UsageError(std::move(error));
  // The datum step, by the rules every surface shares.
  rules::DatumChoice choice =
      rules::ChooseDatumStep(read.datum, kDatumOptionNames);
  if (!choice.error.empty()) return UsageError(std::move(choice.error));
  o.datum = choice.step;
  error = CheckKinds(o, [](const auto& kind) { return kind.check_with_datum; });
  if (!error.empty()) return UsageError(std::move(error));
  // Done after the kinds' checks, which therefore see an empty list when no FILE was given, rather
  // than "-".
  if (o.inputs.empty()) o.inputs.emplace_back("-");
  return parsed;
}

}  // namespace vorquen::cli
