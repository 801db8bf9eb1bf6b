// The text input kind: delimited or blank-separated lines of decimal
// numbers, read by the chunk reader (inputs.hpp) in the field syntax each
// file's first line decides (syntax.hpp), each line's coordinates read by
// the text reader (text_reader.hpp).  Its options, and their checks.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input_files.hpp"
#include "inputs.hpp"
#include "kinds.hpp"
#include "messages.hpp"
#include "text_reader.hpp"

namespace vorquen::cli {

// A const at namespace scope has internal linkage unless declared extern first; this lets other
// files link to the definition at the end.
extern const InputKind kTextInput;

namespace {

// The field numbers a line may name, 1-based.
constexpr long long kMostFields = 1000000;

// Stores both columns or neither: a missing value or comma leaves first and second empty, and the
// one test below answers for these cases too.
std::string SetColumns(OptionsBeingRead& read, std::string_view,
                       std::string_view* value) {
  const std::string_view text = value ? *value : std::string_view();
  const auto comma = value ? text.find(',') : text.npos;
  const auto first = comma == text.npos
                         ? std::nullopt
                         : ParseInteger(text.substr(0, comma), 1, kMostFields);
  const auto second =
      comma == text.npos ? std::nullopt
                         : ParseInteger(text.substr(comma + 1), 1, kMostFields);
  if (!first || !second || *first == *second)
    return "--columns takes two different field numbers, as 3,4";
  TextInputOptions& o = read.options;
  // Users count from 1, the code from 0: "3,4" is stored as 2 and 3. kMostFields keeps the casts
  // within int.
  o.first_column = static_cast<int>(*first - 1);
  o.second_column = static_cast<int>(*second - 1);
  o.columns_given = true;
  return {};
}

// Stores "3" as 2. Whether the column is also a coordinate is left to CheckWithDatum, since
// --columns may follow on the command line.
std::string SetHeightColumn(OptionsBeingRead& read, std::string_view,
                            std::string_view* value) {
  const auto k = value ? ParseInteger(*value, 1, kMostFields) : std::nullopt;
  if (!k) return "--height-column takes a field number, as 3";
  read.options.height_column = static_cast<int>(*k - 1);
  return {};
}

// One ASCII character that neither ends lines nor is part of a number or
// a quoted field; "tab" (or "\t") is the tab.
std::string SetDelimiter(OptionsBeingRead& read, std::string_view,
                         std::string_view* value) {
  // Must come first: the tests below read (*value)[0].
  if (!value || value->empty())
    return "--delimiter takes one character (or 'tab'), as ';'";
  // The first spelling is two characters, a backslash and a t. The literal put in its place
  // outlives the call, so the view stays valid.
  if (*value == "\\t" || *value == "tab") *value = "\t";
  // Comes before the length test so that a character of several UTF-8 bytes is called non-ASCII
  // rather than too long. Without the cast such bytes would compare as negative where char is
  // signed.
  if (static_cast<unsigned char>((*value)[0]) >= 0x80) {
    return "--delimiter takes an ASCII character, not '" + Printable(*value) +
           "'";
  }
  if (value->size() != 1) {
    return "--delimiter takes one character (or 'tab'), not '" +
           Printable(*value) + "'";
  }
  const char c = (*value)[0];
  if (c == '\n' || c == '\r') {
    return "--delimiter cannot be '" + Printable(*value) +
           "', which ends lines";
  }
  // With 'e' as the delimiter, 1e5 would split into 1 and 5. The comma is let through here; Check
  // refuses it where it is the decimal sign.
  if (c == '"' || c == '.' || c == '+' || c == '-' || (c >= '0' && c <= '9') ||
      c == 'e' || c == 'E') {
    return "--delimiter cannot be '" + Printable(*value) +
           "', which numbers or quoted fields use";
  }
  read.options.delimiter = c;
  return {};
}

// --force-header is --header, even of numbers.
std::string SetForceHeader(OptionsBeingRead& read, std::string_view,
                           std::string_view*) {
  // Sets header too, so that the option works without --header beside it.
  read.options.force_header = read.options.header = true;
  return {};
}

// The flag is true for the rows whose setter needs a value; those setters answer a missing one
// with their usage message.
constexpr OptionRow kOptions[] = {
    {"--columns", true, SetColumns, 50,
     "  --columns I,J             the coordinate fields (default: as the\n"
     "                            header names them, else 1,2)\n"},
    {"--delimiter", true, SetDelimiter, 60,
     "  --delimiter C             fields separated by C only; quoted fields\n"
     "                            (default: tab, ';', ',' or blanks, as the\n"
     "                            first line has them)\n"},
    {"--decimal-comma", false,
     SetFlag<TextInputOptions, &TextInputOptions::decimal_comma>, 70,
     "  --decimal-comma           numbers with a decimal comma\n"},
    {"--comments", false,
     SetFlag<TextInputOptions, &TextInputOptions::comments>, 80,
     "  --comments                '#' lines pass in delimited text too\n"},
    {"--height-column", true, SetHeightColumn, 140,
     "  --height-column K         field K holds ellipsoidal heights, moved\n"
     "                            by the datum step (default: height 0)\n"},
    {"--header", false, SetFlag<TextInputOptions, &TextInputOptions::header>,
     150, "  --header                  the first line is a header\n"},
    {"--force-header", false, SetForceHeader, 160,
     "  --force-header            a header even where it holds numbers\n"},
    {"--ignore-header-names", false,
     SetFlag<TextInputOptions, &TextInputOptions::ignore_header_names>, 180,
     "  --ignore-header-names     the header's names place no coordinates\n"
     "                            and refuse no --columns\n"},
};

std::string Check(const Options& o) {
  // Tested here and not in SetDelimiter because the two options may come in either order. An unset
  // delimiter does not equal ',' and passes; DecideSyntax then leaves commas alone under
  // --decimal-comma.
  if (o.decimal_comma && o.delimiter == ',') {
    return "--delimiter ',' with --decimal-comma: the comma is the decimal "
           "sign; separate fields with ';' or tab";
  }
  return {};
}

std::string CheckWithDatum(const Options& o) {
  if (!o.height_column) return {};
  if (!o.datum) {
    return rules::message::HeightNeedsStep("--height-column",
                                           kDatumOptionNames);
  }
  // Both sides are 0-based: --columns 3,4 with --height-column 4 compares 3 with 3 and is refused.
  if (*o.height_column == o.first_column ||
      *o.height_column == o.second_column) {
    return "--height-column names a coordinate field";
  }
  return {};
}

// The checked input files, read in chunks of whole lines.
class TextFiles final : public ChunkSource {
 public:
  TextFiles(const std::vector<InputFile>& inputs, const Framing& framing,
            const Options& options)
      : files_(inputs), reader_(files_, framing, options) {}
  bool Next(Chunk& chunk) override { return reader_.Next(chunk); }
  std::int64_t bytes_read() const override { return reader_.bytes_read(); }
  // Convert asks this while chunks already read wait to be written; true makes it write them
  // before it reads on.
  bool WouldWait() const override { return reader_.WouldWait(); }

 private:
  // Declared before reader_ because members are initialised in declaration order and reader_ is
  // built from files_.
  InputFiles files_;
  ChunkReader reader_;
};

}  // namespace

const InputKind kTextInput{
    kOptions,
    Check,
    CheckWithDatum,
    [](const Options&) { return true; },
    [](const Options& o) -> std::unique_ptr<RecordReader> {
      // Convert makes one reader per run and shares it among the worker threads.
      return std::make_unique<TextReader>(o);
    },
    [](const std::vector<InputFile>& inputs, const Framing& framing,
       const Options& o) -> std::unique_ptr<ChunkSource> {
      return std::make_unique<TextFiles>(inputs, framing, o);
    },
};

}  // namespace vorquen::cli
