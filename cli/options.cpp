#include "options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "messages.hpp"
#include "numbers.hpp"
#include "rules/datum_choice.hpp"

namespace vorquen::cli {

const char kHelpText[] =
    "Usage: vorquen fwd|inv [options] [FILE...]\n"
    "Convert points between longitude/latitude and Gauss-Krueger zone\n"
    "coordinates (x northing, y zone-prefixed easting, metres) on the\n"
    "Krassovsky 1940 ellipsoid, 6-degree zones; WGS 84 with --datum.\n"
    "  fwd: lon lat -> x y    inv: x y -> lon lat    (FILE '-': stdin)\n"
    "\n"
    "  -o, --output FILE         write FILE, replaced only when the run ends\n"
    "  --zone N                  zone 1..60 for every point (50: 117 E)\n"
    "  --max-offset DEG          refuse points beyond DEG (0..9, default\n"
    "                            4.5) degrees from the central meridian\n"
    "  --easting-without-prefix  inv --zone: eastings without the prefix\n"
    "  --columns I,J             the coordinate fields (default: as the\n"
    "                            header names them, else 1,2)\n"
    "  --delimiter C             fields separated by C only; quoted fields\n"
    "                            (default: tab, ';', ',' or blanks, as the\n"
    "                            first line has them)\n"
    "  --decimal-comma           numbers with a decimal comma\n"
    "  --comments                '#' lines pass in delimited text too\n"
    "  --datum pulkovo-1942|beijing-1954\n"
    "                            longitudes and latitudes in WGS 84, moved\n"
    "                            to that datum (Pulkovo: EPSG:5044)\n"
    "  --operation CODE          the datum step by EPSG operation CODE\n"
    "                            (5044, EPSG:5044, epsg:5044)\n"
    "  --helmert TX,TY,TZ,RX,RY,RZ,DS  or by these (m, arc-seconds, ppm),\n"
    "    --convention position-vector|coordinate-frame  rotations so\n"
    "  --outside-area            the operation outside its area of use\n"
    "  --height-column K         field K holds ellipsoidal heights, moved\n"
    "                            by the datum step (default: height 0)\n"
    "  --header                  the first line is a header\n"
    "  --force-header            a header even where it holds numbers\n"
    "  --keep-header-names       pass the header through unchanged\n"
    "  --ignore-header-names     the header's names place no coordinates\n"
    "                            and refuse no --columns\n"
    "  --decimals N              N decimals instead of the shortest form\n"
    "  --threads N               worker threads (default: all cores)\n"
    "  --keep-going              report bad lines, pass them through, go on\n"
    "  --progress, --no-progress progress bar on standard error\n"
    "  -h, --help, --version\n"
    "\n"
    "An option given twice must have the same value both times.\n"
    "\n"
    "Example: vorquen fwd --header --columns 2,3 survey.csv -o survey-gk.csv\n"
    "Exit status: 0 all converted, 1 bad lines or an input/output error,\n"
    "2 a usage error or an output target that cannot be opened.\n"
    "Everything else: man vorquen\n";

namespace {

// A whole decimal integer in [lo, hi], or nothing.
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

// Seven numbers separated by commas.
bool ParseSeven(std::string_view text, double* values) {
  for (int i = 0; i < 7; ++i) {
    const auto comma = text.find(',');
    if ((comma == text.npos) != (i == 6)) return false;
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
  return text.size() >= kEpsgPrefix.size() &&
         std::equal(kEpsgPrefix.begin(), kEpsgPrefix.end(), text.begin(),
                    [](char p, char c) {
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
    given_.emplace_back(key, value);
    return {};
  }

 private:
  std::vector<std::pair<std::string_view, std::string_view>> given_;
};

ParsedArguments UsageError(std::string message) {
  ParsedArguments p{ParsedArguments::Action::kUsageError, {}, {}};
  p.error = std::move(message);
  return p;
}

}  // namespace

ParsedArguments ParseArguments(int argc, const char* const* argv,
                               unsigned default_threads) {
  ParsedArguments parsed{ParsedArguments::Action::kRun, {}, {}};
  Options& o = parsed.options;
  o.threads = default_threads;
  bool have_direction = false, only_files = false;
  // The datum step's options, put together once all are read.
  rules::DatumRequest datum;
  GivenValues given;

  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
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
      only_files = true;
      continue;
    }
    // --name=value or --name value
    std::string_view name = arg, value;
    bool inline_value = false;
    if (const auto eq = arg.find('=');
        arg.rfind("--", 0) == 0 && eq != arg.npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inline_value = true;
    }
    bool took_value = false;
    auto take_value = [&]() -> bool {
      if (!inline_value) {
        if (i + 1 >= argc) return false;
        value = argv[++i];
      }
      took_value = true;
      return true;
    };
    auto flag = [&](bool& target) {
      if (inline_value) return false;
      target = true;
      return true;
    };

    // Options without a value refuse one given with '=', all alike.
    if (name == "--help" || name == "-h" || name == "--version") {
      if (inline_value)
        return UsageError(std::string(name) + " takes no value");
      parsed.action = name == "--version" ? ParsedArguments::Action::kVersion
                                          : ParsedArguments::Action::kHelp;
      return parsed;
    }
    if (name == "-o" || name == "--output") {
      if (!take_value() || value.empty()) {
        return UsageError(std::string(name) + " needs a file name");
      }
      o.output = value;
    } else if (name == "--zone") {
      const auto z = take_value() ? ParseInteger(value, 1, 60) : std::nullopt;
      if (!z) return UsageError("--zone takes a zone number from 1 to 60");
      o.zone = static_cast<std::int32_t>(*z);
    } else if (name == "--max-offset") {
      double degrees = -1;
      if (!take_value() || ParseNumber(value, &degrees) != NumberError::kNone ||
          !rules::ValidMaxOffset(degrees)) {
        return UsageError("--max-offset takes degrees from 0 to 9");
      }
      // + 0 turns a "-0" into 0, which messages print without a sign.
      o.limits.max_offset = degrees + 0.0;
    } else if (name == "--easting-without-prefix") {
      if (!flag(o.limits.easting_without_prefix))
        return UsageError("--easting-without-prefix takes no value");
    } else if (name == "--columns") {
      const auto comma = take_value() ? value.find(',') : value.npos;
      const auto first = comma == value.npos
                             ? std::nullopt
                             : ParseInteger(value.substr(0, comma), 1, 1000000);
      const auto second =
          comma == value.npos
              ? std::nullopt
              : ParseInteger(value.substr(comma + 1), 1, 1000000);
      if (!first || !second || *first == *second) {
        return UsageError(
            "--columns takes two different field numbers, as 3,4");
      }
      o.first_column = static_cast<int>(*first - 1);
      o.second_column = static_cast<int>(*second - 1);
      o.columns_given = true;
    } else if (name == "--height-column") {
      const auto k =
          take_value() ? ParseInteger(value, 1, 1000000) : std::nullopt;
      if (!k) return UsageError("--height-column takes a field number, as 3");
      o.height_column = static_cast<int>(*k - 1);
    } else if (name == "--decimals") {
      const auto d =
          take_value() ? ParseInteger(value, 0, kMostDecimals) : std::nullopt;
      if (!d) {
        return UsageError("--decimals takes a number from 0 to " +
                          std::to_string(kMostDecimals));
      }
      o.decimals = static_cast<int>(*d);
    } else if (name == "--threads") {
      const auto t = take_value() ? ParseInteger(value, 1, 256) : std::nullopt;
      if (!t) return UsageError("--threads takes a number from 1 to 256");
      o.threads = static_cast<unsigned>(*t);
    } else if (name == "--header") {
      if (!flag(o.header)) return UsageError("--header takes no value");
    } else if (name == "--force-header") {
      if (!flag(o.force_header))
        return UsageError("--force-header takes no value");
      o.header = true;
    } else if (name == "--keep-header-names") {
      if (!flag(o.keep_header_names))
        return UsageError("--keep-header-names takes no value");
    } else if (name == "--ignore-header-names") {
      if (!flag(o.ignore_header_names))
        return UsageError("--ignore-header-names takes no value");
    } else if (name == "--keep-going") {
      if (!flag(o.keep_going)) return UsageError("--keep-going takes no value");
    } else if (name == "--progress" || name == "--no-progress") {
      if (inline_value)
        return UsageError(std::string(name) + " takes no value");
      o.progress = name == "--progress";
    } else if (name == "--delimiter") {
      if (!take_value() || value.empty()) {
        return UsageError("--delimiter takes one character (or 'tab'), as ';'");
      }
      if (value == "\\t" || value == "tab") value = "\t";
      if (static_cast<unsigned char>(value[0]) >= 0x80) {
        return UsageError("--delimiter takes an ASCII character, not '" +
                          Printable(value) + "'");
      }
      if (value.size() != 1) {
        return UsageError("--delimiter takes one character (or 'tab'), not '" +
                          Printable(value) + "'");
      }
      const char c = value[0];
      if (c == '\n' || c == '\r') {
        return UsageError("--delimiter cannot be '" + Printable(value) +
                          "', which ends lines");
      }
      if (c == '"' || c == '.' || c == '+' || c == '-' ||
          (c >= '0' && c <= '9') || c == 'e' || c == 'E') {
        return UsageError("--delimiter cannot be '" + Printable(value) +
                          "', which numbers or quoted fields use");
      }
      o.delimiter = c;
    } else if (name == "--decimal-comma") {
      if (!flag(o.decimal_comma))
        return UsageError("--decimal-comma takes no value");
    } else if (name == "--comments") {
      if (!flag(o.comments)) return UsageError("--comments takes no value");
    } else if (name == "--datum") {
      if (!take_value()) return UsageError("--datum needs a datum");
      datum.datum = value;
    } else if (name == "--operation") {
      // An EPSG code, "EPSG:" (in any case, as PROJ reads it) before it or
      // not; anything else is code 0, which names no operation.
      datum.operation = 0;
      if (take_value()) {
        if (HasEpsgPrefix(value)) value.remove_prefix(kEpsgPrefix.size());
        datum.operation = ParseInteger(value, 1, 99999).value_or(0);
      }
    } else if (name == "--helmert") {
      std::array<double, 7> v;
      if (!take_value() || !ParseSeven(value, v.data())) {
        return UsageError(
            "--helmert takes seven numbers TX,TY,TZ,RX,RY,RZ,DS (metres, "
            "arc-seconds, parts per million)");
      }
      datum.helmert = v;
    } else if (name == "--convention") {
      if (!take_value())
        return UsageError(
            "--convention takes position-vector or coordinate-frame");
      datum.convention = value;
    } else if (name == "--outside-area") {
      if (!flag(datum.outside_area))
        return UsageError("--outside-area takes no value");
    } else {
      return UsageError("unknown option '" + Printable(arg) + "'");
    }
    if (took_value) {
      std::string repeated = given.Repeated(name, value);
      if (!repeated.empty()) return UsageError(std::move(repeated));
    }
  }
  if (!have_direction) return UsageError("expected 'fwd' or 'inv'");
  if (o.limits.easting_without_prefix &&
      (o.direction != Direction::kInverse || !o.zone)) {
    return UsageError("--easting-without-prefix needs inv and --zone");
  }
  if (o.decimal_comma && o.delimiter == ',') {
    return UsageError(
        "--delimiter ',' with --decimal-comma: the comma is the decimal "
        "sign; separate fields with ';' or tab");
  }
  // The datum step, by the rules every surface shares.
  const rules::DatumOptionNames datum_names{
      "--datum", "--operation", "--helmert", "--convention", "--outside-area"};
  rules::DatumChoice choice = rules::ChooseDatumStep(datum, datum_names);
  if (!choice.error.empty()) return UsageError(std::move(choice.error));
  o.datum = choice.step;
  if (o.height_column) {
    if (!o.datum) {
      return UsageError(
          rules::message::HeightNeedsStep("--height-column", datum_names));
    }
    if (*o.height_column == o.first_column ||
        *o.height_column == o.second_column) {
      return UsageError("--height-column names a coordinate field");
    }
  }
  if (o.inputs.empty()) o.inputs.emplace_back("-");
  return parsed;
}

}  // namespace vorquen::cli
