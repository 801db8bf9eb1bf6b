#include "options.hpp"

#include <charconv>
#include <cstring>
#include <string_view>

#include "messages.hpp"
#include "numbers.hpp"

namespace vorquen::cli {

const char kHelpText[] =
    "Usage: vorquen fwd|inv [options] [FILE...]\n"
    "Convert points between longitude/latitude and Gauss-Krueger plane\n"
    "coordinates on the Krassovsky 1940 ellipsoid, 6-degree zones.\n"
    "Longitudes and latitudes must be on a Krassovsky 1940 datum (Pulkovo\n"
    "1942, Beijing 1954, ...): nothing here shifts datums.\n"
    "\n"
    "  fwd   each line holds longitude and latitude in decimal degrees;\n"
    "        writes northing x and zone-prefixed easting y in metres\n"
    "  inv   each line holds northing x and zone-prefixed easting y;\n"
    "        writes longitude and latitude\n"
    "\n"
    "With no FILE, or FILE '-', read standard input.  Fields are separated\n"
    "by blanks, tabs, commas or semicolons; the converted pair replaces the\n"
    "input pair, everything else passes through unchanged, as do blank\n"
    "lines and lines starting with '#'.  Numbers are decimals, with an\n"
    "optional exponent (4e1); results are the shortest decimals that read\n"
    "back as the same double, in exponent form below 1e-5 and from 1e21.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   write FILE ('-': standard output).  A regular\n"
    "                      file appears, or is replaced, only when the run\n"
    "                      completes, keeping its mode (and, as root, its\n"
    "                      owner); a symbolic link is followed; other hard\n"
    "                      links keep the old contents.  A device or FIFO\n"
    "                      is written directly, and /dev/stdout, /dev/fd/N\n"
    "                      are the descriptors themselves.\n"
    "  --zone N            use zone N (1..60, zone 50 has its central\n"
    "                      meridian at 117 E) for every point; otherwise fwd\n"
    "                      picks the zone from the longitude and inv from\n"
    "                      the millions of the easting.  Pulkovo 1942 and\n"
    "                      Beijing 1954 number the same zones from 1 at\n"
    "                      3 E: their zone 20 is --zone 50 here\n"
    "  --max-offset DEG    refuse points more than DEG degrees (0..9) of\n"
    "                      longitude from the zone's central meridian\n"
    "                      (default 4.5: the series stay within 2 mm);\n"
    "                      whatever the limit, a point whose easting would\n"
    "                      leave the zone's million (500000 m from the\n"
    "                      central meridian) is refused, and inv refuses a\n"
    "                      result that does not convert back to within\n"
    "                      5 cm of its input\n"
    "  --easting-without-prefix\n"
    "                      inv with --zone: the eastings carry no zone\n"
    "                      prefix (500000 on the central meridian)\n"
    "  --columns I,J       the coordinates are fields I and J (default 1,2)\n"
    "  --header            the first line of each input that is not blank\n"
    "                      or a comment is a header: its two coordinate\n"
    "                      names become x,y (fwd) or lon,lat (inv); a\n"
    "                      header whose coordinate fields are numbers is\n"
    "                      refused as a bad line\n"
    "  --force-header      --header, even where its fields are numbers\n"
    "  --keep-header-names pass the header through unchanged\n"
    "  --decimals N        print N decimals (default: the shortest text\n"
    "                      that reads back as the same double)\n"
    "  --threads N         worker threads (default: all cores)\n"
    "  --delimiter C       fields are separated by the character C only\n"
    "                      ('tab' for a tab): blanks belong to the fields,\n"
    "                      two delimiters in a row make an empty field, and\n"
    "                      a field in double quotes (RFC 4180, \"\" for a\n"
    "                      quote; on one line) passes through as it is, a\n"
    "                      quoted coordinate is read and written quoted\n"
    "  --decimal-comma     numbers are read and written with a decimal comma\n"
    "                      (118,5); fields are then separated by ';' and tab\n"
    "                      only (or by the --delimiter), quoted as above.\n"
    "                      Without it, a line with ';' and a comma between\n"
    "                      digits is refused as a bad line\n"
    "  --keep-going        report bad lines, pass them through, go on\n"
    "  --progress, --no-progress\n"
    "                      progress bar on standard error (default: on for\n"
    "                      large files when standard error is a terminal)\n"
    "  --help, --version\n"
    "\n"
    "A bad line stops the run (exit 1) after everything before it has been\n"
    "written; with --keep-going every bad line is reported and the run\n"
    "exits 1 at the end.  Usage errors, and an output target that cannot\n"
    "be opened (checked before any input is read), exit 2.\n";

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
    auto take_value = [&]() -> bool {
      if (inline_value) return true;
      if (i + 1 >= argc) return false;
      value = argv[++i];
      return true;
    };
    auto flag = [&](bool& target) {
      if (inline_value) return false;
      target = true;
      return true;
    };

    // Options without a value refuse one given with '=', all alike.
    if ((name == "--help" || name == "-h") && !inline_value) {
      parsed.action = ParsedArguments::Action::kHelp;
      return parsed;
    }
    if (name == "--version" && !inline_value) {
      parsed.action = ParsedArguments::Action::kVersion;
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
      o.limits.max_offset = degrees;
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
    } else if (name == "--decimals") {
      const auto d = take_value() ? ParseInteger(value, 0, 17) : std::nullopt;
      if (!d) return UsageError("--decimals takes a number from 0 to 17");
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
    } else if (name == "--keep-going") {
      if (!flag(o.keep_going)) return UsageError("--keep-going takes no value");
    } else if (name == "--progress" || name == "--no-progress") {
      if (inline_value)
        return UsageError(std::string(name) + " takes no value");
      o.progress = name == "--progress";
    } else if (name == "--delimiter") {
      if (!take_value() ||
          (value.size() != 1 && value != "\\t" && value != "tab")) {
        return UsageError("--delimiter takes one character (or 'tab'), as ';'");
      }
      const char c = value.size() == 1 ? value[0] : '\t';
      if (c == '"' || c == '\n' || c == '\r' || c == '.' || c == '+' ||
          c == '-' || (c >= '0' && c <= '9') || c == 'e' || c == 'E') {
        return UsageError("--delimiter cannot be '" + Printable(value) +
                          "', which numbers or quoted fields use");
      }
      o.delimiter = c;
    } else if (name == "--decimal-comma") {
      if (!flag(o.decimal_comma))
        return UsageError("--decimal-comma takes no value");
    } else if (name == "--help" || name == "--version") {
      return UsageError(std::string(name) + " takes no value");
    } else {
      return UsageError("unknown option '" + Printable(arg) + "'");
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
  if (o.inputs.empty()) o.inputs.emplace_back("-");
  return parsed;
}

}  // namespace vorquen::cli
