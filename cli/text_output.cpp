// The text output kind: each line written back with its coordinates
// replaced (text_writer.hpp), into standard output or the -o target
// (output.hpp).  Its options.
#include <memory>
#include <string>
#include <string_view>

#include "kinds.hpp"
#include "output.hpp"
#include "text_writer.hpp"

namespace vorquen::cli {

// Gathers the text output's option rows, its option check and its two factories into one constant.
// Values given on the command line are stored in the options first; the factories then receive the
// finished Options to make the record writer and the byte sink. The extern declaration gives the
// constant external linkage, which a const at namespace scope otherwise lacks.
extern const OutputKind kTextOutput;

namespace {

// An empty result means the value was accepted. A null value takes the same refusal as a bad
// number, and the range check keeps the cast to int lossless.
std::string SetDecimals(OptionsBeingRead& read, std::string_view,
                        std::string_view* value) {
  const auto d = value ? ParseInteger(*value, 0, kMostDecimals) : std::nullopt;
  if (!d) {
    return "--decimals takes a number from 0 to " +
           std::to_string(kMostDecimals);
  }
  read.options.decimals = static_cast<int>(*d);
  return {};
}

constexpr OptionRow kOptions[] = {
    {"--keep-header-names", false,
     SetFlag<TextOutputOptions, &TextOutputOptions::keep_header_names>, 170,
     "  --keep-header-names       pass the header through unchanged\n"},
    {"--decimals", true, SetDecimals, 190,
     "  --decimals N              N decimals instead of the shortest form\n"},
    {"--angles", true, SetAngles, 195,
     "  --angles dms              inv: longitudes and latitudes in degrees,\n"
     "                            minutes and seconds (--decimals of seconds,\n"
     "                            default 2); default: decimal\n"
     "  --angles ddmmss           fwd: plain numbers as DD.MMSS (55.4521 is\n"
     "                            55°45′21″)\n"},
};

}  // namespace

const OutputKind kTextOutput{
    kOptions,
    CheckAngles,
    nullptr,
    [](const Options&) { return true; },
    [](const Options& o) -> std::unique_ptr<RecordWriter> {
      // The writer holds a reference bound to o, so the Options must outlive it.
      return std::make_unique<TextWriter>(o);
    },
    [](const Options& o,
       unsigned closed_standard) -> std::unique_ptr<ByteSink> {
      return std::make_unique<Output>(o.output, true, closed_standard);
    },
};

}  // namespace vorquen::cli
