// Converting records: a record reader finds and reads each record's
// coordinates (and height), the points are converted many at once by the
// zone rules and the datum step, and a record writer puts the results
// back.  The reader and writer are those of the run's input and output
// kinds (kinds.hpp); what lies between them is the same for every kind.
#ifndef VORQUEN_CLI_LINE_CONVERTER_HPP
#define VORQUEN_CLI_LINE_CONVERTER_HPP

#include <cstddef>
#include <cstdint>
#include <string>

#include "options.hpp"
#include "records.hpp"
#include "rules/zone_rules.hpp"

namespace vorquen::cli {

// Converts n points (at most rules::kBatchChunk) at heights h by the
// options' zone rules and datum step: refusal[i], and for an accepted
// point r1[i], r2[i] and, where `heights`, the height after the datum
// step h_out[i], and its zone zone_out[i] where zone_out is not null.  The
// one conversion of every kind's points.
void ConvertPoints(const Options& options, bool heights, std::size_t n,
                   const double* u, const double* v, const double* h,
                   rules::Refusal* refusal, double* r1, double* r2,
                   double* h_out, std::int32_t* zone_out = nullptr);

// Why the options' rules refuse the point (u, v) at height h.
std::string RefusalOf(const Options& options, double u, double v, double h);

class LineConverter {
 public:
  // All three are held by reference: they outlive the converter.
  LineConverter(const Options& options, const RecordReader& reader,
                const RecordWriter& writer)
      : options_(options),
        reader_(reader),
        writer_(writer),
        heights_(reader.heights()) {}

  const RecordReader& reader() const { return reader_; }
  const RecordWriter& writer() const { return writer_; }

  // Converts n points (at most rules::kBatchChunk) at heights h by the
  // zone rules: refusal[i], and for an accepted point r1[i], r2[i] and
  // the height after the datum step h_out[i] (where the input has
  // heights).
  void ConvertMany(std::size_t n, const double* u, const double* v,
                   const double* h, rules::Refusal* refusal, double* r1,
                   double* r2, double* h_out) const;

  // Why the rules refuse the point (u, v) at height h.
  std::string Refused(double u, double v, double h) const;

 private:
  const Options& options_;
  const RecordReader& reader_;
  const RecordWriter& writer_;
  const bool heights_;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_LINE_CONVERTER_HPP
