// libFuzzer target over the tool's whole text path: options that change
// parsing, the text split into one to four files, read in chunks of any
// size with a small line limit so that every boundary is reached with
// little text.  Each input is run several ways and checked against
// properties that must hold whatever the text:
//   - no crash, no sanitizer report;
//   - the same output, messages and exit status for tiny chunks on one
//     thread as for large chunks on three;
//   - with --keep-going, the output of all files is the output of each
//     file alone, concatenated;
//   - every line is either converted or reported at its own FILE:LINE and
//     passed through unchanged, the coordinates read where the header's
//     names place them, and the run stopped at a header whose names
//     refuse the columns; a converted line keeps every other field
//     and separator (and, delimited, the quotes and blanks around its
//     numbers), and its two numbers read back as exactly what the library
//     gives for the two input numbers;
//   - a file with a UTF-16 or UTF-32 byte-order mark is refused as such;
//   - with the datum step, converted points are the shared rules' results;
//   - in every reading mode: the separator sniffed from each file's first
//     line (tab, semicolon, comma, blanks), a given delimiter with quoted
//     fields, decimal commas, comments; a converted line has the field
//     count of its file's first line.
// The line model is tool_model.cpp's, written from the tool's
// documentation.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "options.hpp"
#include "rules/datum_rules.hpp"
#include "tool_model.hpp"

namespace {

using vorquen::cli::Direction;
using vorquen::cli::Options;
using namespace vorquen::fuzz;

void TestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return;
  const std::uint8_t flags = data[0], value = data[1], shape = data[2],
                     limit = data[3];
  Options o;
  o.direction = flags & 1 ? Direction::kInverse : Direction::kForward;
  o.header = flags & 2;
  o.keep_going = flags & 4;
  o.keep_header_names = flags & 8;
  if (flags & 16) o.zone = 1 + value % 60;
  if (flags & 32) o.decimals = value % 18;
  if (flags & 64) {
    o.first_column = value % 4;
    o.second_column = (o.first_column + 1 + (value >> 4) % 3) % 4;
    o.columns_given = true;
  }
  // The header's names place the coordinates unless ignored (the lowest
  // bit of a cut: it moves a cut by a byte at most).
  o.ignore_header_names = data[4] & 1;
  // The reading modes: a delimiter, a decimal comma, or both (and
  // comments in delimited text), or else the separator the first line has.
  o.comments = limit & 32;
  if (flags & 128) {
    static constexpr char kDelimiters[] = {',', ';', '\t', '|'};
    o.decimal_comma = limit & 64;
    if (!o.decimal_comma || (limit & 128)) {
      o.delimiter = kDelimiters[(limit >> 4) % 4];
      if (o.decimal_comma && *o.delimiter == ',') o.delimiter = ';';
    }
  }
  // WGS 84 in or out by the datum step, its area of use enforced or not:
  // the lowest bits of the last cut; the others choose a named operation
  // (EPSG:5044 first) or, past them, parameters of one's own.
  if (data[5] & 1) {
    const std::size_t pick =
        (data[5] >> 2) % (vorquen::datum::kOperationCount + 1);
    const vorquen::datum::Operation* op =
        pick < vorquen::datum::kOperationCount
            ? &vorquen::datum::kOperations[pick]
            : nullptr;
    // Parameters of one's own: those of EPSG:1679 (coordinate frame),
    // given without the operation and so without an area.
    const vorquen::datum::Helmert own =
        vorquen::datum::FindOperation(1679)->to_wgs84;
    o.datum = vorquen::rules::DatumStep{
        op, op ? vorquen::datum::Helmert{} : own, op && (data[5] & 2) != 0};
  }
  // One to four files, cut at places the input chooses.
  const std::string_view text(reinterpret_cast<const char*>(data) + 6,
                              size - 6);
  const std::size_t files = 1 + shape % 4;
  std::vector<std::size_t> cuts = {0};
  for (std::size_t k = 1; k < files; ++k) {
    cuts.push_back(std::max(cuts.back(), text.size() * data[3 + k % 3] / 256));
  }
  cuts.push_back(text.size());
  std::vector<std::string> names, texts;
  for (std::size_t k = 0; k < files; ++k) {
    names.push_back(Scratch() + "/in" + std::to_string(k));
    texts.emplace_back(text.substr(cuts[k], cuts[k + 1] - cuts[k]));
    WriteFile(names.back(), texts.back());
  }
  const std::size_t max_line = 8 + limit % 64;
  const std::size_t small_chunk = 1 + (shape >> 2) % 48;

  const Outcome one = RunTool(o, names, small_chunk, max_line, 1);
  const Outcome three = RunTool(o, names, 1 << 16, max_line, 3);
  CheckSameOutcome(one, three, "chunk size or thread count changed the result");
  Check(one.status == 0 || one.status == 1, "unexpected exit status");
  // A file that starts with a UTF-16 or UTF-32 byte-order mark is refused
  // as such when reached: the run fails there.
  for (std::size_t f = 0; f < texts.size(); ++f) {
    const std::string_view t = texts[f];
    const bool wide = t.substr(0, 2) == "\xFF\xFE" ||
                      t.substr(0, 2) == "\xFE\xFF" ||
                      t.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4);
    if (!wide) continue;
    Check(one.status == 1, "a UTF-16 or UTF-32 file converted");
    // Without --keep-going a bad line before it may end the run first,
    // and with it a header whose names refuse the columns.
    Check(!o.keep_going || FileStoppedAtHeader(o, texts, max_line) < f ||
              one.messages.find("vorquen: " + names[f] + " is UTF-") !=
                  std::string::npos,
          "a UTF-16 or UTF-32 file not reported as such");
    // The run failed: its -o target is not written.
    Check(one.out.empty(), "a run that failed wrote its target");
    return;
  }
  if (o.keep_going || one.status == 0) {
    if (CheckLines(o, names, texts, max_line, one, false)) {
      // Stopped at a header whose names refuse the columns: the run
      // failed, and its -o target is not written.
      Check(one.out.empty(), "a run stopped at a header wrote its target");
      return;
    }
    std::string alone;
    for (const std::string& name : names)
      alone += RunTool(o, {name}, small_chunk, max_line, 1).out;
    Check(alone == one.out, "files converted together differ from alone");
  } else {
    // Stopped at the first bad line: it is reported, and the output is a
    // prefix of the --keep-going output.
    Options going = o;
    going.keep_going = true;
    const Outcome all = RunTool(going, names, small_chunk, max_line, 2);
    Check(all.out.compare(0, one.out.size(), one.out) == 0,
          "a stopped run wrote something else than a full run");
    Check(std::count(one.messages.begin(), one.messages.end(), '\n') == 1,
          "a stopped run reported more than one line");
    Check(all.messages.compare(0, one.messages.size(), one.messages) == 0,
          "a stopped run reported another line first");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  TestOneInput(data, size);
  return 0;
}
