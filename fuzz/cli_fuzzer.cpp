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
//     passed through unchanged; a converted line keeps every other field
//     and separator (and, delimited, the quotes and blanks around its
//     numbers), and its two numbers read back as exactly what the library
//     gives for the two input numbers;
//   - a file with a UTF-16 or UTF-32 byte-order mark is refused as such;
//   - with the datum step, converted points are the shared rules' results;
//   - in every reading mode: the separator sniffed from each file's first
//     line (tab, semicolon, comma, blanks), a given delimiter with quoted
//     fields, decimal commas, comments; a converted line has the field
//     count of its file's first line.
// The line model below is written from the tool's documentation, apart
// from the zone rules, which it shares with the tool (they have their own
// tests).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "datum_rules.hpp"
#include "options.hpp"
#include "pipeline.hpp"
#include "vorquen.h"
#include "zone_rules.hpp"

namespace {

using vorquen::cli::Direction;
using vorquen::cli::Options;
using vorquen::cli::RunSettings;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}
void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

const std::string& Scratch() {
  static const std::string dir = [] {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string templ = std::string(base) + "/vorquen-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    return templ;
  }();
  return dir;
}

void WriteFile(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Outcome {
  int status;
  std::string out, messages;
  bool operator==(const Outcome& o) const {
    return status == o.status && out == o.out && messages == o.messages;
  }
};

Outcome RunTool(Options options, const std::vector<std::string>& inputs,
                std::size_t chunk_size, std::size_t max_line,
                unsigned threads) {
  const std::string out = Scratch() + "/out";
  ::unlink(out.c_str());
  options.inputs = inputs;
  options.output = out;
  options.threads = threads;
  options.progress = false;
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* messages = ::open_memstream(&text, &length);
  RunSettings settings;
  settings.chunk_size = chunk_size;
  settings.max_line = max_line;
  settings.messages = messages;
  Outcome r;
  r.status = vorquen::cli::Run(options, settings);
  std::fclose(messages);
  r.messages.assign(text, length);
  std::free(text);
  r.out = ReadFile(out);
  return r;
}

struct Span {
  std::size_t begin, end;
};
bool Blank(char c) { return c == ' ' || c == '\t'; }

// Blank-separated fields as the documentation describes them: blanks
// before the first field or after the last are not a field; a run of
// blanks separates two fields.
std::vector<Span> BlankFields(std::string_view line) {
  std::vector<Span> fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && Blank(line[i])) ++i;
    if (i == line.size()) return fields;
    const std::size_t start = i;
    while (i < line.size() && !Blank(line[i])) ++i;
    fields.push_back({start, i});
  }
}

// Delimited fields as the documentation describes them: each delimiter
// separates two fields, blanks belong to the fields, a field starting
// (after blanks) with '"' runs to the next quote that is not doubled, and
// the delimiter or the line's end follows that quote.  The spans are whole
// fields, quotes and blanks included; a quote left open or text after a
// closing quote gives no fields.
std::vector<Span> DelimitedFields(std::string_view line, char delimiter) {
  std::vector<Span> fields;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    std::size_t j = i;
    while (j < line.size() && Blank(line[j]) && line[j] != delimiter) ++j;
    if (j < line.size() && line[j] == '"') {
      for (j = j + 1;; ++j) {
        if (j >= line.size()) return {};
        if (line[j] == '"') {
          if (j + 1 < line.size() && line[j + 1] == '"') {
            ++j;
          } else {
            break;
          }
        }
      }
      i = j + 1;
      if (i < line.size() && line[i] != delimiter) return {};
    }
    while (i < line.size() && line[i] != delimiter) ++i;
    fields.push_back({start, i});
    if (i == line.size()) return fields;
    ++i;
  }
}

// An input's field syntax as the documentation describes it.
struct Syntax {
  char delimiter = 0;  // 0: blanks
  bool comments = true;
  long fields = -1;  // -1: not known (the deciding line has a bad quote)
};

std::vector<Span> Fields(const Syntax& syntax, std::string_view line) {
  return syntax.delimiter ? DelimitedFields(line, syntax.delimiter)
                          : BlankFields(line);
}

// A number with one decimal comma: [+-]digits,digits[e[+-]digits], finite
// and not rounded to zero when read with a point.
bool DecimalCommaNumber(std::string_view t) {
  std::size_t i = t.size() && (t[0] == '+' || t[0] == '-');
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > from;
  };
  if (!digits() || i == t.size() || t[i] != ',') return false;
  ++i;
  if (!digits()) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != t.size() || t.size() > 48) return false;
  std::string point(t);
  point[point.find(',')] = '.';
  const double v = std::strtod(point.c_str(), nullptr);
  const bool zero_digits =
      point.find_first_of("123456789") >= point.find_first_of("eE");
  return std::isfinite(v) && (v != 0 || zero_digits);
}

// The syntax of a file: decided by its first line that is neither blank
// nor starts with '#' (or else its first non-blank line); a byte-order mark
// at its start does not count.
Syntax DecideSyntax(const Options& o, std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string_view line, first_text;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view content = text.substr(pos, nl - pos);
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    pos = nl + 1;
    const auto first = content.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    if (first_text.empty()) first_text = content;
    if (content[first] != '#') {
      line = content;
      break;
    }
  }
  if (line.empty()) line = first_text;
  Syntax syntax;
  if (o.delimiter) {
    syntax.delimiter = *o.delimiter;
  } else {
    bool tab = false, semicolon = false, comma = false, quoted = false;
    for (const char c : line) {
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      tab |= c == '\t';
      semicolon |= c == ';';
      comma |= c == ',';
    }
    bool decimal_commas = false;
    if (comma && !tab && !semicolon && !o.decimal_comma) {
      const auto fields = BlankFields(line);
      decimal_commas = static_cast<long>(fields.size()) >
                       std::max(o.first_column, o.second_column);
      for (const Span f : fields) {
        const auto field = line.substr(f.begin, f.end - f.begin);
        if (field.find(',') != std::string_view::npos &&
            !DecimalCommaNumber(field))
          decimal_commas = false;
      }
    }
    syntax.delimiter = tab                                            ? '\t'
                       : semicolon                                    ? ';'
                       : comma && !o.decimal_comma && !decimal_commas ? ','
                                                                      : 0;
  }
  syntax.comments = !syntax.delimiter || o.comments;
  const auto fields = Fields(syntax, line);
  if (!fields.empty()) syntax.fields = static_cast<long>(fields.size());
  return syntax;
}

// A delimited field's number: the text without blanks and quotes around
// it, a decimal comma read as a point.  The wrapper (blanks, quotes) is
// returned in *before and *after.
std::string NumberOf(const Options& o, const Syntax& syntax,
                     std::string_view field, std::string_view* before,
                     std::string_view* after) {
  std::size_t b = 0, e = field.size();
  if (syntax.delimiter) {
    // Inside a field every blank pads: its delimiters are outside it.
    b = field.find_first_not_of(" \t");
    if (b == std::string_view::npos) b = e;
    while (e > b && Blank(field[e - 1])) --e;
    if (e - b >= 2 && field[b] == '"' && field[e - 1] == '"') ++b, --e;
  }
  *before = field.substr(0, b);
  *after = field.substr(e);
  std::string number(field.substr(b, e - b));
  if (o.decimal_comma) {
    if (number.find('.') != std::string::npos) return "not a number";
    std::replace(number.begin(), number.end(), ',', '.');
  }
  return number;
}

// Blank lines, and comments where the syntax has them or before the
// header, pass through.
bool NotAPoint(std::string_view content, bool comments) {
  const auto first = content.find_first_not_of(" \t");
  return first == std::string_view::npos || (comments && content[first] == '#');
}

double ReadBack(std::string_view text, bool* ok) {
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  *ok = !s.empty() && end == s.c_str() + s.size();
  return v;
}

std::string Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  char text[32];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(b));
  return text;
}

// A converted line against the library called directly.
void CheckConverted(const Options& o, const Syntax& syntax, std::string_view in,
                    std::string_view out, const std::string& where) {
  const auto fin = Fields(syntax, in), fout = Fields(syntax, out);
  const int a = o.first_column, b = o.second_column;
  Check(fin.size() == fout.size() &&
            static_cast<int>(fin.size()) > std::max(a, b),
        where + ": fields changed");
  Check(syntax.fields < 0 || static_cast<long>(fin.size()) == syntax.fields,
        where + ": converted a line whose fields split otherwise");
  for (std::size_t k = 0; k < fin.size(); ++k) {
    // What lies between the fields is kept; so is every other field.
    const std::size_t in_gap = k ? fin[k].begin - fin[k - 1].end : fin[k].begin;
    const std::size_t out_gap =
        k ? fout[k].begin - fout[k - 1].end : fout[k].begin;
    Check(in.substr(k ? fin[k - 1].end : 0, in_gap) ==
              out.substr(k ? fout[k - 1].end : 0, out_gap),
          where + ": a separator changed");
    if (static_cast<int>(k) != a && static_cast<int>(k) != b) {
      Check(in.substr(fin[k].begin, fin[k].end - fin[k].begin) ==
                out.substr(fout[k].begin, fout[k].end - fout[k].begin),
            where + ": a field changed");
    }
  }
  Check(in.substr(fin.back().end) == out.substr(fout.back().end),
        where + ": the line's end changed");
  bool ok_u, ok_v;
  std::string_view before, after, out_before, out_after;
  double u = ReadBack(
      NumberOf(o, syntax, in.substr(fin[a].begin, fin[a].end - fin[a].begin),
               &before, &after),
      &ok_u);
  const double v = ReadBack(
      NumberOf(o, syntax, in.substr(fin[b].begin, fin[b].end - fin[b].begin),
               &before, &after),
      &ok_v);
  Check(ok_u && ok_v, where + ": converted a field that is not a number");
  double r[2];
  std::int32_t zone;
  const bool forward = o.direction == Direction::kForward;
  const auto refusal =
      o.datum ? (forward ? vorquen::rules::ForwardFromWgs84
                         : vorquen::rules::InverseToWgs84)(
                    u, v, *o.datum, o.zone, o.limits, &zone, &r[0], &r[1], 0,
                    nullptr)
      : forward
          ? vorquen::rules::Forward(u, v, o.zone, o.limits, &zone, &r[0], &r[1])
          : vorquen::rules::Inverse(u, v, o.zone, o.limits, &zone, &r[0],
                                    &r[1]);
  Check(refusal == vorquen::rules::Refusal::kNone,
        where + ": converted a point the rules refuse");
  for (int k = 0; k < 2; ++k) {
    const Span s = fout[k == 0 ? a : b];
    const Span s_in = fin[k == 0 ? a : b];
    // The blanks and quotes around a delimited number are kept.
    NumberOf(o, syntax, in.substr(s_in.begin, s_in.end - s_in.begin), &before,
             &after);
    std::string number =
        NumberOf(o, syntax, out.substr(s.begin, s.end - s.begin), &out_before,
                 &out_after);
    Check(before == out_before && after == out_after,
          where + ": the quotes or blanks around a number changed");
    const std::string_view text = number;
    if (o.decimals && std::fabs(r[k]) < 1e21) {
      char expected[64];
      const auto end = std::to_chars(expected, expected + sizeof expected, r[k],
                                     std::chars_format::fixed, *o.decimals)
                           .ptr;
      std::string_view want(expected, end - expected);
      // A negative number rounded to zero is written without its sign.
      if (want[0] == '-' &&
          want.find_first_of("123456789") == std::string_view::npos)
        want.remove_prefix(1);
      Check(text == want,
            where + ": wrong rounded number " + std::string(text));
    } else {
      bool ok;
      const double got = ReadBack(text, &ok);
      Check(ok && Bits(got) == Bits(r[k]),
            where + ": number " + std::string(text) + " is not " + Bits(r[k]));
    }
  }
}

// Every line of every file, converted or reported, in order.
void CheckLines(const Options& o, const std::vector<std::string>& names,
                const std::vector<std::string>& texts, std::size_t max_line,
                const Outcome& r) {
  std::size_t out_pos = 0;
  for (std::size_t f = 0; f < texts.size(); ++f) {
    std::string text = texts[f];
    if (!text.empty() && text.back() != '\n') text += '\n';
    bool header_pending = o.header;
    const Syntax syntax = DecideSyntax(o, text);
    const auto not_a_point = [&](std::string_view content) {
      return NotAPoint(content, syntax.comments || header_pending);
    };
    std::size_t line_number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t nl = text.find('\n', pos);
      std::string_view line = std::string_view(text).substr(pos, nl + 1 - pos);
      pos = nl + 1;
      ++line_number;
      const std::string where = names[f] + ":" + std::to_string(line_number);
      std::string_view content = line.substr(0, line.size() - 1);
      if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
      const bool overlong = content.size() > max_line;
      if (line_number == 1 && !overlong &&
          content.substr(0, 3) == "\xEF\xBB\xBF") {
        Check(r.out.compare(out_pos, 3, "\xEF\xBB\xBF") == 0, where + ": BOM");
        out_pos += 3;
        line.remove_prefix(3);
        content.remove_prefix(3);
      }
      const std::size_t out_nl = r.out.find('\n', out_pos);
      Check(out_nl != std::string::npos, where + ": output ends early");
      const std::string_view out_line =
          std::string_view(r.out).substr(out_pos, out_nl + 1 - out_pos);
      out_pos = out_nl + 1;
      // Messages start lines (a quoted line has its line ends escaped).
      const bool reported =
          ("\n" + r.messages).find("\nvorquen: " + where + ": ") !=
          std::string::npos;
      if ((overlong && !not_a_point(content)) ||
          (!not_a_point(content) && !header_pending && reported)) {
        Check(reported, where + ": an over-long line was not reported");
        Check(out_line == line, where + ": a bad line was changed");
        header_pending = false;
      } else if (not_a_point(content)) {
        Check(out_line == line, where + ": a comment or blank line changed");
      } else if (header_pending) {
        header_pending = false;
        if (o.keep_header_names) Check(out_line == line, where + ": header");
      } else {
        // The text without its line end on both sides; the ends must match.
        const std::size_t end_length = line.size() - content.size();
        Check(out_line.size() >= end_length &&
                  out_line.substr(out_line.size() - end_length) ==
                      line.substr(content.size()),
              where + ": the line end changed");
        CheckConverted(o, syntax, content,
                       out_line.substr(0, out_line.size() - end_length), where);
      }
    }
  }
  Check(out_pos == r.out.size(), "output has more lines than the input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size < 6) return 0;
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
  }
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
  if (!(one == three)) {
    std::fprintf(stderr,
                 "small chunks, one thread: status %d\n%s\n%s\n"
                 "large chunks, three threads: status %d\n%s\n%s\n",
                 one.status, one.out.c_str(), one.messages.c_str(),
                 three.status, three.out.c_str(), three.messages.c_str());
    Fail("chunk size or thread count changed the result");
  }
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
    // Without --keep-going a bad line before it may end the run first.
    Check(!o.keep_going || one.messages.find("vorquen: " + names[f] +
                                             " is UTF-") != std::string::npos,
          "a UTF-16 or UTF-32 file not reported as such");
    // The run failed: its -o target is not written.
    Check(one.out.empty(), "a run that failed wrote its target");
    return 0;
  }
  if (o.keep_going || one.status == 0) {
    CheckLines(o, names, texts, max_line, one);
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
  return 0;
}
