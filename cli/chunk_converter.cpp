#include "chunk_converter.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "lines.hpp"
#include "messages.hpp"
#include "rules/zone_rules.hpp"
#include "rules/zone_rules_blocks.hpp"

namespace vorquen::cli {

namespace {

// A line of the chunk on its way that is not passed through as it is:
// where it stands, what it is, and for a point where its fields are and
// which of the chunk's points it is.  Lines that pass through unchanged
// (blank lines, comments, the preamble) have none: the text between two
// items is copied as it stands, so that a chunk of empty lines costs no
// memory beyond its text.
struct LineItem {
  enum class Kind { kHeader, kPoint, kUnreadable };
  std::size_t line;         // 0-based, in the chunk
  std::size_t pos, length;  // the content, bytes (its line end follows)
  Kind kind;
  std::size_t point_index;
  CoordinateFields fields;
  std::string error;  // kUnreadable: what is wrong
};

}  // namespace

void ConvertChunk(const LineConverter& converter, std::size_t max_line,
                  const Chunk& in, ConvertedChunk& out) {
  out.out.Clear();
  out.bad.clear();
  out.lines = out.points = 0;
  const std::string_view data = in.data;
  const RecordReader& reader = converter.reader();
  const RecordWriter& writer = converter.writer();

  if (in.kind != Chunk::Kind::kLines) {
    // A line too long to convert: reported once, at its start.  The head
    // holds more than max_line bytes of text however the line was read,
    // so an excerpt of its first max_line bytes, judged UTF-8 or not by
    // them alone, is always the same.
    if (in.kind == Chunk::Kind::kOverlongHead && !in.passes_through) {
      out.bad.push_back(
          {0, 0, "line longer than " + std::to_string(max_line) + " bytes",
           Excerpt(HeadOf(LineAt(data, 0).content, max_line),
                   std::min(kExcerptBytes, max_line))});
    }
    out.out.Append(data);
    out.lines = !data.empty() && data.back() == '\n';
    return;
  }

  // First every line is read, then the points are converted together (the
  // batch kernel works on many at once), then every line is written in
  // order.  The lists live as long as the worker thread: no allocation per
  // chunk once they have grown.
  thread_local std::vector<LineItem> items;
  thread_local std::vector<double> u, v, h, r1, r2, h_out;
  thread_local std::vector<rules::Refusal> refusal;
  items.clear();
  u.clear();
  v.clear();
  h.clear();
  std::string error;
  std::size_t line_index = 0;
  for (std::size_t pos = in.verbatim; pos < data.size(); ++line_index) {
    const Line line = LineAt(data, pos);
    LineItem item{
        line_index, pos, line.content.size(), LineItem::Kind::kHeader, 0,
        {},         {}};
    pos = line.next;
    out.lines += !line.terminator.empty();
    if (item.pos != in.header) {
      if (item.pos < in.preamble_end ||
          PassesThrough(line.content, in.syntax.comments)) {
        continue;
      }
      double a, b, height;
      if (reader.Read(line.content, in.syntax, &item.fields, &a, &b, &height,
                      error)) {
        item.kind = LineItem::Kind::kPoint;
        item.point_index = u.size();
        u.push_back(a);
        v.push_back(b);
        h.push_back(height);
      } else {
        item.kind = LineItem::Kind::kUnreadable;
        item.error = error;
      }
    }
    items.push_back(std::move(item));
  }

  const std::size_t points = u.size();
  r1.resize(points);
  r2.resize(points);
  h_out.resize(points);
  refusal.resize(points);
  for (std::size_t start = 0; start < points; start += rules::kBatchChunk) {
    const std::size_t n = std::min(rules::kBatchChunk, points - start);
    converter.ConvertMany(n, &u[start], &v[start], &h[start], &refusal[start],
                          &r1[start], &r2[start], &h_out[start]);
  }

  out.out.Reserve(data.size() + data.size() / 2 + 64);
  std::size_t copied = 0;  // the data before this is in out.out
  for (const LineItem& item : items) {
    out.out.Append(data.substr(copied, item.pos - copied));
    const std::string_view content = data.substr(item.pos, item.length);
    const std::size_t line_start = out.out.size();
    bool good = true, stops = false;
    switch (item.kind) {
      case LineItem::Kind::kHeader: {
        if (!in.header_refusal.empty()) {
          good = false;
          stops = true;
          error = in.header_refusal;
          break;
        }
        CoordinateFields fields;
        switch (reader.Header(content, in.syntax, &fields, error)) {
          case HeaderFields::kMissing:
            out.out.Append(content);
            break;
          case HeaderFields::kNames:
            writer.Header(content, fields, out.out);
            break;
          case HeaderFields::kPoint:
            good = false;
            break;
        }
        break;
      }
      case LineItem::Kind::kUnreadable:
        good = false;
        error = item.error;
        break;
      case LineItem::Kind::kPoint: {
        const std::size_t k = item.point_index;
        good = refusal[k] == rules::Refusal::kNone;
        if (good) {
          writer.Write(content, item.fields, r1[k], r2[k], h_out[k], out.out);
          ++out.points;
        } else {
          error = converter.Refused(u[k], v[k], h[k]);
        }
        break;
      }
    }
    if (!good) {
      out.bad.push_back(
          {item.line, line_start, error, Excerpt(content), stops});
      out.out.Append(content);
    }
    copied = item.pos + item.length;
  }
  out.out.Append(data.substr(copied));
}

}  // namespace vorquen::cli
