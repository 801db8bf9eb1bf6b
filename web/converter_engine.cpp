// The converter page's text engine: the command-line tool's own reading,
// conversion and writing of text (cli/: the chunk reader, the text reader
// and writer, the line and chunk converters, its numbers and messages)
// over the bytes of the page's file, which the worker reads slice by
// slice.  Whatever the file's size the module holds a chunk or two of it;
// whatever its encoding every byte that is not a converted coordinate
// passes through as it is, as in the tool: the page's result is the
// tool's output for the same options.
// This file adds only what the page needs around the tool's parts: its
// file as their source of bytes, its controls as the options (named so in
// messages), and the automatic choice of a header line.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chunk.hpp"
#include "chunk_converter.hpp"
#include "fields.hpp"
#include "inputs.hpp"
#include "line_converter.hpp"
#include "lines.hpp"
#include "options.hpp"
#include "pipeline.hpp"
#include "rules/datum_choice.hpp"
#include "text_reader.hpp"
#include "text_writer.hpp"

namespace {

namespace cli = vorquen::cli;
namespace rules = vorquen::rules;

// The page's controls, as its messages name them.
constexpr cli::OptionSpelling kPageSpelling{
    {"\u201cdecimal commas\u201d",
     "\u201c'#' lines are comments\u201d",
     "\u201cHeader line: yes, even of numbers\u201d",
     {"\u201cCoordinate columns\u201d", "\u201cHeight field\u201d",
      "\u201cignore the header's names\u201d",
      "\u201cDirection: longitude, latitude \u2192 x (northing), y "
      "(easting)\u201d",
      "\u201cDirection: x (northing), y (easting) \u2192 longitude, "
      "latitude\u201d"}},
    {"\u201cMax offset\u201d", "\u201ceastings without the zone prefix\u201d",
     "\u201cZone\u201d"},
    "\u201coutside its area of use\u201d"};
constexpr rules::DatumOptionNames kPageDatumNames{
    "\u201cDatum\u201d", "\u201cDatum operation\u201d",
    "\u201cHelmert parameters\u201d", "\u201cRotation convention\u201d",
    "\u201coutside its area of use\u201d"};

// The worker reads n bytes of its file from `offset` into the module's
// memory at p (File.slice and FileReaderSync): how many it read, 0 at the
// end, -1 where the browser could not read the file.
EM_JS(double, vw_read_file, (double offset, char* p, double n),
      { return Module["readFile"](offset, p, n); });

// The page's one input.
class PageFile : public cli::ByteSource {
 public:
  explicit PageFile(std::string name) : name_(std::move(name)) {}
  std::size_t count() const override { return 1; }
  const std::string& display(std::size_t) const override { return name_; }
  void Open(std::size_t) override { offset_ = 0; }
  void Close() override {}
  std::size_t Read(char* p, std::size_t n) override {
    const double got = vw_read_file(offset_, p, static_cast<double>(n));
    if (got < 0) {
      throw std::runtime_error("cannot read " + name_ +
                               ": the browser could not read it (changed or "
                               "removed since it was chosen?)");
    }
    offset_ += got;
    return static_cast<std::size_t>(got);
  }
  bool Ready() const override { return true; }  // a file never pauses

 private:
  std::string name_;
  double offset_ = 0;
};

// The page's Header line control.
enum class HeaderChoice { kNo, kYes, kForce, kAuto };

// One conversion at a time (a worker runs one).
struct Session {
  explicit Session(std::string name) : file(std::move(name)) {}
  cli::Options options;
  PageFile file;
  cli::Framing framing{};
  std::optional<cli::TextReader> text_reader;
  std::optional<cli::TextWriter> text_writer;
  std::optional<cli::LineConverter> converter;
  std::optional<cli::ChunkReader> reader;
  cli::Chunk chunk;
  cli::ConvertedChunk result;
  std::size_t lines_before = 0;  // line ends before the chunk
  std::string message;           // the last error
};
std::unique_ptr<Session> session;

// Whether a field's text holds a digit: a number, in whatever form.
bool HasDigit(std::string_view text) {
  return text.find_first_of("0123456789") != std::string_view::npos;
}

// "Header line: auto": the first line that is neither blank nor starts with
// '#' is a header where it is not a point and the two fields the
// coordinates would be read from are words, without a digit ("lon",
// "Широта", "X").  Those are the fields the tool reads with --header
// (`syntax` holds them): the ones the line's names place ("name,lat,lon":
// 3 and 2), else the columns given, else 1 and 2.  A line whose names
// contradict the columns given is a header so, refused as the tool
// refuses it.  Any other first line is data: a point, or a line the tool
// refuses and the page lists ("118,5" without decimal commas, 40°15'30"),
// never a header that takes a point away unseen.
bool LooksLikeHeader(const cli::Options& options, std::string_view line,
                     const cli::FieldSyntax& syntax) {
  cli::Options data = options;
  data.header = false;
  cli::CoordinateFields fields;
  double u, v, h;
  std::string error;
  if (cli::TextReader(data).Read(line, syntax, &fields, &u, &v, &h, error))
    return false;
  const int a = syntax.first_column, b = syntax.second_column;
  cli::Span span_a, span_b;
  int count;
  if (syntax.delimited()) {
    int bad_field = 0, unused = 0;
    count = cli::FindDelimitedFields(line, syntax.delimiter, a, b, &span_a,
                                     &span_b, &bad_field, &unused);
  } else {
    count = cli::FindBlankFields(
        line, a, b, &span_a, &span_b,
        [](int, std::size_t) { return std::string_view::npos; });
  }
  const auto text = [&](cli::Span s) {
    return line.substr(s.begin, s.end - s.begin);
  };
  return count > std::max(a, b) && !HasDigit(text(span_a)) &&
         !HasDigit(text(span_b));
}

// Reads the file as the tool reads it with --header up to its header line
// (its names placing the columns) and tells whether that line looks like a
// header.
bool FindHeader(Session& s) {
  cli::Options probe = s.options;
  probe.header = true;
  cli::ChunkReader reader(s.file, s.framing, probe);
  cli::Chunk chunk;
  while (reader.Next(chunk)) {
    if (chunk.kind == cli::Chunk::Kind::kLines &&
        chunk.header != cli::Chunk::kNoHeader) {
      return LooksLikeHeader(s.options,
                             cli::LineAt(chunk.data, chunk.header).content,
                             chunk.syntax);
    }
    // A line of text too long to convert is no header either.
    if (chunk.kind == cli::Chunk::Kind::kOverlongHead && !chunk.passes_through)
      return false;
  }
  return false;
}

const char* Text(const std::string& text) { return text.c_str(); }

}  // namespace

extern "C" {

// Starts converting the file `name` of the worker's readFile with the
// page's controls: forward 1 (lon, lat to x, y) or 0; zone 1..60 or 0 for
// each point's own; max_offset degrees; eastings without prefix; the
// coordinate fields (1-based; 0 and 0: not given, so the header's names
// place them, else they are 1 and 2) and the height field (1-based, 0:
// none); decimals (-1: the shortest); header: HeaderChoice; keeping the
// header's names; ignoring them; the delimiter (0: as the first line has
// it); decimal commas; '#' comments in delimited text; the datum step
// (datum and convention null where not given, operation NaN where not
// given, helmert null or seven numbers); bytes per chunk (0: the tool's).
// The form has checked every value and their combinations; what is left is
// the datum step's rule, whose error this returns ("" once started).
EMSCRIPTEN_KEEPALIVE const char* vwTextStart(
    const char* name, int forward, int zone, double max_offset,
    int without_prefix, int first_column, int second_column, int height_column,
    int decimals, int header, int keep_header_names, int ignore_header_names,
    int delimiter, int decimal_comma, int comments, const char* datum,
    double operation, const double* helmert, const char* convention,
    int outside_area, double chunk_size) {
  session = std::make_unique<Session>(name);
  Session& s = *session;
  cli::Options& o = s.options;
  o.spelling = kPageSpelling;
  o.direction = forward ? cli::Direction::kForward : cli::Direction::kInverse;
  if (zone) o.zone = zone;
  o.limits.max_offset = max_offset;
  o.limits.easting_without_prefix = without_prefix != 0;
  if (first_column) {
    o.first_column = first_column - 1;
    o.second_column = second_column - 1;
    o.columns_given = true;
  }
  if (height_column) o.height_column = height_column - 1;
  if (decimals >= 0) o.decimals = decimals;
  const auto choice = static_cast<HeaderChoice>(header);
  o.header = choice == HeaderChoice::kYes || choice == HeaderChoice::kForce;
  o.force_header = choice == HeaderChoice::kForce;
  o.keep_header_names = keep_header_names != 0;
  o.ignore_header_names = ignore_header_names != 0;
  o.keep_going = true;
  if (delimiter) o.delimiter = static_cast<char>(delimiter);
  o.decimal_comma = decimal_comma != 0;
  o.comments = comments != 0;

  rules::DatumRequest request;
  if (datum) request.datum = std::string_view(datum);
  if (convention) request.convention = std::string_view(convention);
  if (!std::isnan(operation))
    request.operation = static_cast<long long>(operation);
  if (helmert) {
    std::array<double, 7> v;
    for (int k = 0; k < 7; ++k) v[k] = helmert[k];
    request.helmert = v;
  }
  request.outside_area = outside_area != 0;
  rules::DatumChoice step = rules::ChooseDatumStep(request, kPageDatumNames);
  if (!step.error.empty()) {
    s.message = step.error;
    return Text(s.message);
  }
  o.datum = step.step;

  s.framing = {chunk_size > 0 ? static_cast<std::size_t>(chunk_size)
                              : cli::RunSettings{}.chunk_size,
               cli::kMaxLineLength};
  try {
    if (choice == HeaderChoice::kAuto) o.header = FindHeader(s);
  } catch (const std::exception& e) {
    s.message = e.what();
    return Text(s.message);
  }
  s.text_reader.emplace(o);
  s.text_writer.emplace(o);
  s.converter.emplace(o, *s.text_reader, *s.text_writer);
  s.reader.emplace(s.file, s.framing, o);
  s.message.clear();
  return Text(s.message);
}

// Whether the file is read with a header line (after "auto", the choice
// made).
// The tool's largest --decimals, for the page's check of its form.
EMSCRIPTEN_KEEPALIVE int vwMostDecimals() { return cli::kMostDecimals; }

EMSCRIPTEN_KEEPALIVE int vwTextHeader() { return session->options.header; }

// Reads and converts the next chunk: 1, 0 after the last, -1 where the
// file cannot be read (vwTextError says why).
EMSCRIPTEN_KEEPALIVE int vwTextNext() {
  Session& s = *session;
  try {
    s.lines_before += s.result.lines;
    s.result.lines = 0;
    if (!s.reader->Next(s.chunk)) return 0;
    cli::ConvertChunk(*s.converter, s.framing.max_line, s.chunk, s.result);
    return 1;
  } catch (const std::exception& e) {
    s.message = e.what();
    return -1;
  }
}

EMSCRIPTEN_KEEPALIVE const char* vwTextError() {
  return Text(session->message);
}

// The converted chunk: its bytes, its points, and its refused lines (the
// number of each in the file, from 1; where it starts in the chunk's
// bytes, which hold it unchanged; why).
EMSCRIPTEN_KEEPALIVE const char* vwTextOutput() {
  return session->result.out.view().data();
}
EMSCRIPTEN_KEEPALIVE double vwTextOutputSize() {
  return static_cast<double>(session->result.out.size());
}
EMSCRIPTEN_KEEPALIVE double vwTextPoints() {
  return static_cast<double>(session->result.points);
}
EMSCRIPTEN_KEEPALIVE int vwTextRefused() {
  return static_cast<int>(session->result.bad.size());
}
EMSCRIPTEN_KEEPALIVE double vwTextRefusedLine(int i) {
  return static_cast<double>(session->lines_before +
                             session->result.bad[i].line + 1);
}
EMSCRIPTEN_KEEPALIVE double vwTextRefusedOffset(int i) {
  return static_cast<double>(session->result.bad[i].out_offset);
}
EMSCRIPTEN_KEEPALIVE const char* vwTextRefusedReason(int i) {
  return Text(session->result.bad[i].what);
}
// Whether the conversion stops at the refused line i, as the tool stops
// even with --keep-going: a header whose names contradict the columns,
// after which no line of the file can be read right.  The result is the
// bytes before the line.
EMSCRIPTEN_KEEPALIVE int vwTextRefusedStops(int i) {
  return session->result.bad[i].stops;
}

// The coordinate fields (1-based, k 0 or 1) the last chunk was read by:
// the columns given, else those the header's names placed, else 1 and 2.
EMSCRIPTEN_KEEPALIVE int vwTextColumn(int k) {
  const cli::FieldSyntax& syntax = session->chunk.syntax;
  return (k ? syntax.second_column : syntax.first_column) + 1;
}

// The bytes of the file read so far.
EMSCRIPTEN_KEEPALIVE double vwTextBytesRead() {
  return static_cast<double>(session->reader->bytes_read());
}

// Ends the conversion, freeing what it holds.
EMSCRIPTEN_KEEPALIVE void vwTextEnd() { session.reset(); }

}  // extern "C"
