#include "tool_model.hpp"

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
#include <optional>
#include <sstream>
#include <string_view>

#include "datum_rules.hpp"
#include "vorquen.h"
#include "zone_rules.hpp"

namespace vorquen::fuzz {

using cli::Direction;
using cli::Options;
using cli::RunSettings;

const std::string& Scratch() {
  static const std::string dir = [] {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string templ = std::string(base) + "/vorquen-fuzz-XXXXXX";
    if (!::mkdtemp(templ.data())) std::abort();
    return templ;
  }();
  return dir;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
}
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Outcome RunTool(const Options& options, RunSettings settings) {
  ::unlink(options.output.c_str());
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* messages = ::open_memstream(&text, &length);
  settings.messages = messages;
  Outcome r;
  r.status = cli::Run(options, settings);
  std::fclose(messages);
  r.messages.assign(text, length);
  std::free(text);
  r.out = ReadFile(options.output);
  return r;
}

Outcome RunTool(Options options, const std::vector<std::string>& inputs,
                std::size_t chunk_size, std::size_t max_line,
                unsigned threads) {
  options.inputs = inputs;
  options.output = Scratch() + "/out";
  options.threads = threads;
  options.progress = false;
  RunSettings settings;
  settings.chunk_size = chunk_size;
  settings.max_line = max_line;
  return RunTool(options, settings);
}

void CheckSameOutcome(const Outcome& a, const Outcome& b, const char* what) {
  if (a == b) return;
  std::fprintf(stderr,
               "one way: status %d\n%s\n%s\n"
               "the other: status %d\n%s\n%s\n",
               a.status, a.out.c_str(), a.messages.c_str(), b.status,
               b.out.c_str(), b.messages.c_str());
  Fail(what);
}

namespace {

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
  std::size_t decided_by_end = 0;  // where the deciding line ends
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
  const std::size_t decided_by_end =
      line.empty() ? 0 : line.data() + line.size() - text.data();
  if (line.empty()) line = first_text;
  Syntax syntax;
  syntax.decided_by_end = decided_by_end;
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
      decimal_commas = static_cast<long>(fields.size()) > o.LastColumn();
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

// How far the tool reads ahead in one line or file to decide what it is.
constexpr std::size_t kLookahead = std::size_t{16} << 20;

// An over-long line whose first 16 MiB are all blanks is too long, not a
// blank line or a comment.
bool BlankHead(std::string_view content) {
  return content.size() >= kLookahead &&
         content.substr(0, kLookahead).find_first_not_of(" \t") ==
             std::string_view::npos;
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

// A field's number (the wrapper around it in *before, *after); false in
// *ok when it does not read as a whole number.
double FieldNumber(const Options& o, const Syntax& syntax,
                   std::string_view line, Span field, std::string_view* before,
                   std::string_view* after, bool* ok) {
  return ReadBack(
      NumberOf(o, syntax, line.substr(field.begin, field.end - field.begin),
               before, after),
      ok);
}

// A converted line against the library called directly: the coordinates
// and, with --height-column, the height that the datum step moves.
void CheckConverted(const Options& o, const Syntax& syntax, std::string_view in,
                    std::string_view out, const std::string& where) {
  const auto fin = Fields(syntax, in), fout = Fields(syntax, out);
  // The fields that change: the two coordinates, then the height.
  std::vector<int> changed = {o.first_column, o.second_column};
  if (o.height_column) changed.push_back(*o.height_column);
  CheckAt(fin.size() == fout.size() &&
              static_cast<int>(fin.size()) > o.LastColumn(),
          where, ": fields changed");
  CheckAt(syntax.fields < 0 || static_cast<long>(fin.size()) == syntax.fields,
          where, ": converted a line whose fields split otherwise");
  for (std::size_t k = 0; k < fin.size(); ++k) {
    // What lies between the fields is kept; so is every other field.
    const std::size_t in_gap = k ? fin[k].begin - fin[k - 1].end : fin[k].begin;
    const std::size_t out_gap =
        k ? fout[k].begin - fout[k - 1].end : fout[k].begin;
    CheckAt(in.substr(k ? fin[k - 1].end : 0, in_gap) ==
                out.substr(k ? fout[k - 1].end : 0, out_gap),
            where, ": a separator changed");
    if (std::find(changed.begin(), changed.end(), static_cast<int>(k)) ==
        changed.end()) {
      CheckAt(in.substr(fin[k].begin, fin[k].end - fin[k].begin) ==
                  out.substr(fout[k].begin, fout[k].end - fout[k].begin),
              where, ": a field changed");
    }
  }
  CheckAt(in.substr(fin.back().end) == out.substr(fout.back().end), where,
          ": the line's end changed");
  double value[3] = {0, 0, 0};
  for (std::size_t k = 0; k < changed.size(); ++k) {
    std::string_view before, after;
    bool ok;
    value[k] =
        FieldNumber(o, syntax, in, fin[changed[k]], &before, &after, &ok);
    CheckAt(ok, where, ": converted a field that is not a number");
  }
  double r[3] = {0, 0, 0};
  std::int32_t zone;
  const bool forward = o.direction == Direction::kForward;
  double* const h_out = o.height_column ? &r[2] : nullptr;
  const auto refusal =
      o.datum ? (forward ? vorquen::rules::ForwardFromWgs84
                         : vorquen::rules::InverseToWgs84)(
                    value[0], value[1], *o.datum, o.zone, o.limits, &zone,
                    &r[0], &r[1], value[2], h_out)
      : forward ? vorquen::rules::Forward(value[0], value[1], o.zone, o.limits,
                                          &zone, &r[0], &r[1])
                : vorquen::rules::Inverse(value[0], value[1], o.zone, o.limits,
                                          &zone, &r[0], &r[1]);
  CheckAt(refusal == vorquen::rules::Refusal::kNone, where,
          ": converted a point the rules refuse");
  {
    // Huge heights are known to come out NaN from the datum step, and so
    // are parameters of one's own out of all measure.
    std::optional<KnownFaultScope> known;
    if (o.height_column) {
      known.emplace("huge-height");
    } else if (o.datum && !o.datum->operation) {
      known.emplace("absurd-helmert");
    }
    for (std::size_t k = 0; k < changed.size(); ++k)
      CheckAt(std::isfinite(r[k]), where, ": a result that is not finite");
  }
  for (std::size_t k = 0; k < changed.size(); ++k) {
    const Span s = fout[changed[k]];
    // The blanks and quotes around a delimited number are kept.
    std::string_view before, after, out_before, out_after;
    NumberOf(o, syntax,
             in.substr(fin[changed[k]].begin,
                       fin[changed[k]].end - fin[changed[k]].begin),
             &before, &after);
    std::string number =
        NumberOf(o, syntax, out.substr(s.begin, s.end - s.begin), &out_before,
                 &out_after);
    CheckAt(before == out_before && after == out_after, where,
            ": the quotes or blanks around a number changed");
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
      CheckAt(text == want, where, ": wrong rounded number ", text);
    } else {
      bool ok;
      const double got = ReadBack(text, &ok);
      if (!ok || Bits(got) != Bits(r[k]))
        Fail(where + ": number " + std::string(text) + " is not " + Bits(r[k]));
    }
  }
}

// A number in the plainest form the documentation gives:
// [+-]digits[.digits][e[+-]digits], at most 24 characters, finite and, past
// a zero, not rounded to zero: every reader takes it.
bool PlainNumber(std::string_view t) {
  std::size_t i = t.size() && (t[0] == '+' || t[0] == '-');
  const auto digits = [&](std::size_t most) {
    const std::size_t from = i;
    while (i < t.size() && i - from < most && t[i] >= '0' && t[i] <= '9') ++i;
    return i > from;
  };
  if (t.size() > 24 || !digits(24)) return false;
  if (i < t.size() && t[i] == '.' && (++i, !digits(24))) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits(3)) return false;
  }
  if (i != t.size()) return false;
  const double v = std::strtod(std::string(t).c_str(), nullptr);
  const bool zero_digits =
      t.find_first_of("123456789") >= t.find_first_of("eE");
  return std::isfinite(v) &&
         (std::fabs(v) >= 1e-300 || (v == 0 && zero_digits));
}

// Whether a point line is one the documentation says converts: the field
// count of its file's deciding line, plain numbers where the coordinates
// (and the height) stand, and a point the rules accept.  The tool may
// refuse no such line.
bool Convertible(const Options& o, const Syntax& syntax,
                 std::string_view content) {
  const auto fields = Fields(syntax, content);
  if (syntax.fields < 0 || static_cast<long>(fields.size()) != syntax.fields ||
      static_cast<int>(fields.size()) <= o.LastColumn()) {
    return false;
  }
  std::vector<int> changed = {o.first_column, o.second_column};
  if (o.height_column) changed.push_back(*o.height_column);
  double value[3] = {0, 0, 0};
  for (std::size_t k = 0; k < changed.size(); ++k) {
    std::string_view before, after;
    const Span f = fields[changed[k]];
    const std::string number = NumberOf(
        o, syntax, content.substr(f.begin, f.end - f.begin), &before, &after);
    if (!PlainNumber(number)) return false;
    value[k] = std::strtod(number.c_str(), nullptr);
  }
  double r[3];
  std::int32_t zone;
  const bool forward = o.direction == Direction::kForward;
  double* const h_out = o.height_column ? &r[2] : nullptr;
  return (o.datum ? (forward ? vorquen::rules::ForwardFromWgs84
                             : vorquen::rules::InverseToWgs84)(
                        value[0], value[1], *o.datum, o.zone, o.limits, &zone,
                        &r[0], &r[1], value[2], h_out)
          : forward ? vorquen::rules::Forward(value[0], value[1], o.zone,
                                              o.limits, &zone, &r[0], &r[1])
                    : vorquen::rules::Inverse(value[0], value[1], o.zone,
                                              o.limits, &zone, &r[0], &r[1])) ==
         vorquen::rules::Refusal::kNone;
}

}  // namespace

void CheckLines(const Options& o, const std::vector<std::string>& names,
                const std::vector<std::string>& texts, std::size_t max_line,
                const Outcome& r) {
  std::size_t out_pos = 0, message_pos = 0;
  for (std::size_t f = 0; f < texts.size(); ++f) {
    std::string text = texts[f];
    if (!text.empty() && text.back() != '\n') text += '\n';
    bool header_pending = o.header;
    const Syntax syntax = DecideSyntax(o, text);
    // The tool reads ahead 16 MiB for the line that decides the syntax;
    // past that it decides by a comment line.
    std::optional<KnownFaultScope> preamble;
    if (syntax.decided_by_end + (std::size_t{1} << 20) > kLookahead)
      preamble.emplace("preamble-16MiB");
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
        CheckAt(r.out.compare(out_pos, 3, "\xEF\xBB\xBF") == 0, where, ": BOM");
        out_pos += 3;
        line.remove_prefix(3);
        content.remove_prefix(3);
      }
      const std::size_t out_nl = r.out.find('\n', out_pos);
      CheckAt(out_nl != std::string::npos, where, ": output ends early");
      const std::string_view out_line =
          std::string_view(r.out).substr(out_pos, out_nl + 1 - out_pos);
      out_pos = out_nl + 1;
      // Messages are lines (a quoted line has its line ends escaped), in
      // the order of the lines they report.
      const std::string report = "vorquen: " + where + ": ";
      const bool reported =
          r.messages.compare(message_pos, report.size(), report) == 0;
      if (reported) message_pos = r.messages.find('\n', message_pos) + 1;
      if ((overlong && (!not_a_point(content) || BlankHead(content))) ||
          (!not_a_point(content) && !header_pending && reported)) {
        CheckAt(reported, where, ": an over-long line was not reported");
        CheckAt(out_line == line, where, ": a bad line was changed");
        CheckAt(overlong || !Convertible(o, syntax, content), where,
                ": a good line was refused");
        header_pending = false;
      } else if (not_a_point(content)) {
        CheckAt(out_line == line, where, ": a comment or blank line changed");
      } else if (header_pending) {
        header_pending = false;
        if (o.keep_header_names) CheckAt(out_line == line, where, ": header");
      } else {
        // The text without its line end on both sides; the ends must match.
        const std::size_t end_length = line.size() - content.size();
        CheckAt(out_line.size() >= end_length &&
                    out_line.substr(out_line.size() - end_length) ==
                        line.substr(content.size()),
                where, ": the line end changed");
        CheckConverted(o, syntax, content,
                       out_line.substr(0, out_line.size() - end_length), where);
      }
    }
  }
  Check(out_pos == r.out.size(), "output has more lines than the input");
  Check(message_pos == r.messages.size(),
        "a message that reports no line, or out of order: " +
            r.messages.substr(message_pos, 200));
}

}  // namespace vorquen::fuzz
