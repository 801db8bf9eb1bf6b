// The two halves of converting a record, which every kind of input and
// output implements: reading finds a record's coordinate fields and reads
// their numbers; writing puts the converted numbers back (or emits them),
// formatted as its kind writes numbers.  The conversion between them is
// the same for all (line_converter.hpp).  One reader and one writer serve
// every worker thread at once: their functions are const and keep no
// state between records.  Each is called once per record through its
// virtual functions: the call into another file the chunk converter made
// before, now one indirect branch, which always goes the same way.
#ifndef VORQUEN_CLI_RECORDS_HPP
#define VORQUEN_CLI_RECORDS_HPP

#include <string>
#include <string_view>

#include "fields.hpp"
#include "syntax.hpp"
#include "text_buffer.hpp"

namespace vorquen::cli {

// Where a record's two coordinate fields and its height field stand in it,
// as its reader found them, for its writer.
struct CoordinateFields {
  Span a, b, h;
};

// What a header line's coordinate fields are (RecordReader::Header).
enum class HeaderFields {
  kMissing,  // not found: the header passes unchanged
  kNames,    // found, and they are names
  kPoint,    // they read as a point: refused as a header
};

class RecordReader {
 public:
  virtual ~RecordReader() = default;

  // Reads the two coordinate fields of a record of an input with `syntax`
  // into u and v (longitude and latitude forward, northing and easting
  // inverse), and its height into h (0 where the input has no heights);
  // false with what is wrong in `error` when the record has no such
  // fields or they are not numbers.
  virtual bool Read(std::string_view record, const FieldSyntax& syntax,
                    CoordinateFields* fields, double* u, double* v, double* h,
                    std::string& error) const = 0;

  // Finds the coordinate fields of the header line; kPoint with what is
  // wrong in `error` where they read as a point.
  virtual HeaderFields Header(std::string_view header,
                              const FieldSyntax& syntax,
                              CoordinateFields* fields,
                              std::string& error) const = 0;

  // Whether the records carry heights for the datum step.
  virtual bool heights() const = 0;
};

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;

  // Appends the record with its coordinates replaced by the results r1
  // and r2, and its height (where the input has heights) by h.
  virtual void Write(std::string_view record, const CoordinateFields& fields,
                     double r1, double r2, double h, TextBuffer& out) const = 0;

  // Appends the header line whose coordinate fields its reader found at
  // `fields`, their names now those of the results.
  virtual void Header(std::string_view header, const CoordinateFields& fields,
                      TextBuffer& out) const = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_RECORDS_HPP
