#include "chunk_converter.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "lines.hpp"
#include "messages.hpp"
#include "zone_rules.hpp"
#include "zone_rules_batch.hpp"

namespace vorquen::cli {

namespace {

// A line of the chunk on its way: where it stands, what it is, and for a
// point where its fields are and which of the chunk's points it is.
struct LineItem {
  enum class Kind { kPassThrough, kHeader, kPoint, kUnreadable };
  std::size_t pos, length, terminator;  // content and line end, bytes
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

  if (in.kind != Chunk::Kind::kLines) {
    // A line too long to convert: reported once, at its start.  The head
    // holds more than max_line bytes of text however the line was read,
    // so an excerpt of at most max_line bytes is always the same.
    if (in.kind == Chunk::Kind::kOverlongHead && !in.passes_through) {
      out.bad.push_back(
          {0, 0, "line longer than " + std::to_string(max_line) + " bytes",
           Excerpt(LineAt(data, 0).content,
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
  thread_local std::vector<double> u, v, r1, r2;
  thread_local std::vector<rules::Refusal> refusal;
  items.clear();
  u.clear();
  v.clear();
  std::string error;
  for (std::size_t pos = in.verbatim; pos < data.size();) {
    const Line line = LineAt(data, pos);
    LineItem item{pos,
                  line.content.size(),
                  line.terminator.size(),
                  LineItem::Kind::kPassThrough,
                  0,
                  {},
                  {}};
    if (pos == in.header) {
      item.kind = LineItem::Kind::kHeader;
    } else if (pos >= in.preamble_end &&
               !PassesThrough(line.content, in.syntax.comments)) {
      double a, b;
      if (converter.Read(line.content, in.syntax, &item.fields, &a, &b,
                         error)) {
        item.kind = LineItem::Kind::kPoint;
        item.point_index = u.size();
        u.push_back(a);
        v.push_back(b);
      } else {
        item.kind = LineItem::Kind::kUnreadable;
        item.error = error;
      }
    }
    items.push_back(std::move(item));
    pos = line.next;
  }

  const std::size_t points = u.size();
  r1.resize(points);
  r2.resize(points);
  refusal.resize(points);
  for (std::size_t start = 0; start < points; start += rules::kBatchChunk) {
    const std::size_t n = std::min(rules::kBatchChunk, points - start);
    converter.ConvertMany(n, &u[start], &v[start], &refusal[start], &r1[start],
                          &r2[start]);
  }

  out.out.Reserve(data.size() + data.size() / 2 + 64);
  out.out.Append(data.substr(0, in.verbatim));
  for (std::size_t index = 0; index < items.size(); ++index) {
    const LineItem& item = items[index];
    const std::string_view content = data.substr(item.pos, item.length);
    const std::size_t line_start = out.out.size();
    bool good = true;
    switch (item.kind) {
      case LineItem::Kind::kPassThrough:
        out.out.Append(content);
        break;
      case LineItem::Kind::kHeader:
        good = converter.Header(content, in.syntax, out.out, error);
        break;
      case LineItem::Kind::kUnreadable:
        good = false;
        error = item.error;
        break;
      case LineItem::Kind::kPoint: {
        const std::size_t k = item.point_index;
        good = refusal[k] == rules::Refusal::kNone;
        if (good) {
          converter.Write(content, item.fields, r1[k], r2[k], out.out);
          ++out.points;
        } else {
          error = converter.Refused(u[k], v[k]);
        }
        break;
      }
    }
    if (!good) {
      out.bad.push_back({index, line_start, error, Excerpt(content)});
      out.out.Append(content);
    }
    out.out.Append(data.substr(item.pos + item.length, item.terminator));
    out.lines += item.terminator != 0;
  }
}

}  // namespace vorquen::cli
