#include "tool_model.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

#include "messages.hpp"
#include "numerics/ieee_double.hpp"
#include "rules/angles.hpp"
#include "rules/datum_rules.hpp"
#include "rules/header_columns.hpp"
#include "rules/zone_rules.hpp"
#include "vorquen.h"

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
// nor starts with '#' (or else its first non-blank line), by at most its
// first 16 times max_line bytes; a byte-order mark at its start does not
// count.
Syntax DecideSyntax(const Options& o, std::string_view text,
                    std::size_t max_line) {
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
  line = line.substr(0, 16 * max_line);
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

// A field's text: a delimited field without the blanks and the quotes
// around it, which are returned in *before and *after.
std::string_view Unwrapped(const Syntax& syntax, std::string_view field,
                           std::string_view* before, std::string_view* after) {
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
  return field.substr(b, e - b);
}

// A field's number: its text, a decimal comma read as a point.
std::string NumberOf(const Options& o, const Syntax& syntax,
                     std::string_view field, std::string_view* before,
                     std::string_view* after) {
  std::string number(Unwrapped(syntax, field, before, after));
  if (o.decimal_comma) {
    if (number.find('.') != std::string::npos) return "not a number";
    std::replace(number.begin(), number.end(), ',', '.');
  }
  return number;
}

// How far the tool reads ahead in one line or file to decide what it is.
constexpr std::size_t kLookahead = std::size_t{16} << 20;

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
  char text[32];
  std::snprintf(text, sizeof text, "%016llx",
                static_cast<unsigned long long>(numerics::BitsOf(v)));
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
                    std::string_view out, const std::string& where,
                    bool numbers) {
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
  if (!numbers) return;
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
  for (std::size_t k = 0; k < changed.size(); ++k)
    CheckAt(std::isfinite(r[k]), where, ": a result that is not finite");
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

// A line of a file's text, which ends in "\n": the line with its end, its
// content without the end, and whether it is too long to convert.  A
// byte-order mark at the start of the file is no content; it is written
// before the line, which goes on without it, unless the line is too long
// (then the line passes as it stands, mark and all).
struct TextLine {
  std::string_view line, content;
  bool overlong;
  std::size_t mark;  // the byte-order mark's bytes before the content
};
TextLine NextLine(std::string_view text, std::size_t* pos,
                  std::size_t line_number, std::size_t max_line) {
  const std::size_t nl = text.find('\n', *pos);
  TextLine l;
  l.line = text.substr(*pos, nl + 1 - *pos);
  *pos = nl + 1;
  l.content = l.line.substr(0, l.line.size() - 1);
  if (!l.content.empty() && l.content.back() == '\r')
    l.content.remove_suffix(1);
  l.overlong = l.content.size() > max_line;
  l.mark = line_number == 1 && l.content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  l.content.remove_prefix(l.mark);
  if (!l.overlong) l.line.remove_prefix(l.mark);
  return l;
}

// An over-long line whose first 16 MiB (a byte-order mark included) are
// all blanks is too long, not a blank line or a comment.
bool BlankHead(const TextLine& l) {
  return l.mark + l.content.size() >= kLookahead &&
         l.content.substr(0, kLookahead - l.mark).find_first_not_of(" \t") ==
             std::string_view::npos;
}

// A file as the model reads it: its text with a last line end supplied,
// its syntax, and with --header where its preamble ends and what its
// header's names do to the columns.
struct ModelFile {
  std::string text;
  Syntax syntax;
  // The preamble's last line, 1-based: the header, or a line too long to
  // pass before it, or else the file's last line.
  std::size_t preamble_end = 0;
  std::size_t header = 0;  // the header's line, or 0
  // The options the file's lines are read with: the coordinates where
  // the header's names place them.
  Options options;
  std::string refusal;  // why the names refuse the columns, or empty
  // Whether a field of the file is written as degrees, minutes and
  // seconds.  fwd then reads each coordinate column in the notation of the
  // first data line, by the angle reader, which this model does not
  // restate: such a file's lines are checked for what they keep, not for
  // which are converted or their numbers.
  bool angles = false;
};

// Whether a field of text, as it stands or without its quotes and blanks,
// is one the angle reader would take for degrees, minutes and seconds.
bool HoldsAngles(const Options& o, const Syntax& syntax,
                 std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t nl = text.find('\n', pos);
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    for (const Span& f : Fields(syntax, line)) {
      const std::string_view field = line.substr(f.begin, f.end - f.begin);
      std::string_view before, after;
      if (rules::angles::LooksSexagesimal(field) ||
          rules::angles::LooksSexagesimal(
              NumberOf(o, syntax, field, &before, &after)))
        return true;
    }
  }
  return false;
}

// The header: the first line that is neither blank nor starts with '#',
// unless a line too long to pass comes first (a line of text too long to
// convert is no header, and neither is one of more blanks than the tool
// reads ahead for).  Where it names the coordinates, they are read as it
// names them (the shared rule: header_columns.hpp, on its fields split as
// the documentation has it), unless --ignore-header-names.
void FindHeader(const Options& o, std::size_t max_line, ModelFile* file) {
  std::size_t line_number = 0;
  std::string_view header;
  for (std::size_t pos = 0; pos < file->text.size();) {
    const TextLine l = NextLine(file->text, &pos, ++line_number, max_line);
    if (l.overlong && BlankHead(l)) break;
    if (NotAPoint(l.content, true)) continue;
    if (!l.overlong) {
      file->header = line_number;
      header = l.content;
    }
    break;
  }
  file->preamble_end = line_number;
  if (!file->header || o.ignore_header_names) return;
  std::vector<std::string_view> fields;
  for (const Span f : Fields(file->syntax, header)) {
    std::string_view before, after;
    fields.push_back(Unwrapped(file->syntax,
                               header.substr(f.begin, f.end - f.begin), &before,
                               &after));
  }
  const auto given =
      o.columns_given
          ? std::optional<std::array<int, 2>>({o.first_column, o.second_column})
          : std::nullopt;
  rules::header::Placement placed =
      rules::header::PlaceColumns(fields, o.direction == Direction::kForward,
                                  given, o.height_column, o.spelling.header);
  file->options.first_column = placed.first;
  file->options.second_column = placed.second;
  file->refusal = std::move(placed.refusal);
}

// The files up to the first whose header refuses the columns: the run
// stops there, with --keep-going too.
std::vector<ModelFile> ModelFiles(const Options& o,
                                  const std::vector<std::string>& texts,
                                  std::size_t max_line) {
  std::vector<ModelFile> files;
  for (const std::string& text : texts) {
    ModelFile file;
    file.text = text;
    if (!file.text.empty() && file.text.back() != '\n') file.text += '\n';
    file.syntax = DecideSyntax(o, file.text, max_line);
    file.options = o;
    if (o.header) FindHeader(o, max_line, &file);
    file.angles = o.direction == Direction::kForward &&
                  HoldsAngles(o, file.syntax, file.text);
    files.push_back(std::move(file));
    if (!files.back().refusal.empty()) break;
  }
  return files;
}

}  // namespace

std::size_t FileStoppedAtHeader(const Options& o,
                                const std::vector<std::string>& texts,
                                std::size_t max_line) {
  const std::vector<ModelFile> files = ModelFiles(o, texts, max_line);
  return !files.empty() && !files.back().refusal.empty() ? files.size() - 1
                                                         : texts.size();
}

bool CheckLines(const Options& o, const std::vector<std::string>& names,
                const std::vector<std::string>& texts, std::size_t max_line,
                const Outcome& r, bool output_kept) {
  const std::vector<ModelFile> files = ModelFiles(o, texts, max_line);
  const bool stops = !files.empty() && !files.back().refusal.empty();
  // A stopped run's file target is not written: only its messages tell.
  const bool check_out = output_kept || !stops;
  std::size_t out_pos = 0, message_pos = 0;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string_view text = files[f].text;
    const Syntax& syntax = files[f].syntax;
    const Options& fo = files[f].options;
    std::size_t line_number = 0;
    for (std::size_t pos = 0; pos < text.size();) {
      const TextLine l = NextLine(text, &pos, ++line_number, max_line);
      const std::string_view line = l.line, content = l.content;
      const std::string where = names[f] + ":" + std::to_string(line_number);
      if (l.mark && !l.overlong && check_out) {
        CheckAt(r.out.compare(out_pos, 3, "\xEF\xBB\xBF") == 0, where, ": BOM");
        out_pos += 3;
      }
      // Messages are lines (a quoted line has its line ends escaped), in
      // the order of the lines they report.
      const std::string report = "vorquen: " + where + ": ";
      const std::size_t message_start = message_pos;
      const bool reported =
          r.messages.compare(message_pos, report.size(), report) == 0;
      if (reported) message_pos = r.messages.find('\n', message_pos) + 1;
      if (line_number == files[f].header && !files[f].refusal.empty()) {
        const std::string message =
            report + cli::Printable(files[f].refusal) + ": ";
        CheckAt(r.messages.compare(message_start, message.size(), message) == 0,
                where, ": a header whose names refuse the columns was not ",
                "reported as such");
        CheckAt(message_pos == r.messages.size(), where,
                ": the run went on past a header that refuses the columns");
        CheckAt(r.status == 1, where,
                ": a run stopped at a header did not fail");
        CheckAt(!check_out || out_pos == r.out.size(), where,
                ": a run stopped at a header wrote it or more");
        return true;
      }
      std::string_view out_line = line;
      if (check_out) {
        const std::size_t out_nl = r.out.find('\n', out_pos);
        CheckAt(out_nl != std::string::npos, where, ": output ends early");
        out_line =
            std::string_view(r.out).substr(out_pos, out_nl + 1 - out_pos);
        out_pos = out_nl + 1;
      }
      const bool not_a_point = NotAPoint(
          content, syntax.comments ||
                       (o.header && line_number <= files[f].preamble_end));
      if ((l.overlong && (!not_a_point || BlankHead(l))) ||
          (!not_a_point && line_number != files[f].header && reported)) {
        CheckAt(reported, where, ": an over-long line was not reported");
        CheckAt(out_line == line, where, ": a bad line was changed");
        CheckAt(
            l.overlong || files[f].angles || !Convertible(fo, syntax, content),
            where, ": a good line was refused");
      } else if (not_a_point) {
        CheckAt(out_line == line, where, ": a comment or blank line changed");
      } else if (line_number == files[f].header) {
        if (o.keep_header_names) CheckAt(out_line == line, where, ": header");
      } else if (check_out) {
        // The text without its line end on both sides; the ends must match.
        const std::size_t end_length = line.size() - content.size();
        CheckAt(out_line.size() >= end_length &&
                    out_line.substr(out_line.size() - end_length) ==
                        line.substr(content.size()),
                where, ": the line end changed");
        CheckConverted(fo, syntax, content,
                       out_line.substr(0, out_line.size() - end_length), where,
                       !files[f].angles);
      }
    }
  }
  Check(out_pos == r.out.size(), "output has more lines than the input");
  Check(message_pos == r.messages.size(),
        "a message that reports no line, or out of order: " +
            r.messages.substr(message_pos, 200));
  return false;
}

}  // namespace vorquen::fuzz
