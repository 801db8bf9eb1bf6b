// The conversion run: inputs read in chunks, converted by worker threads,
// written in input order.
#ifndef VORQUEN_CLI_PIPELINE_HPP
#define VORQUEN_CLI_PIPELINE_HPP

#include <cstddef>
#include <cstdio>

#include "chunk.hpp"
#include "options.hpp"

namespace vorquen::cli {

// What a run is tuned with besides the options; tests and the fuzzer
// shrink the chunks and the line limit to reach every boundary case with
// little text.
struct RunSettings {
  // Chunks of about half a megabyte: large enough that the per-chunk
  // hand-over costs nothing, small enough that 16 in flight stay a few MB.
  std::size_t chunk_size = std::size_t{1} << 19;
  std::size_t max_line = kMaxLineLength;
  std::FILE* messages = stderr;
  // Bit fd set for each standard descriptor the caller had closed (the
  // tool opens them on /dev/null): standard output then cannot be
  // written.
  unsigned closed_standard = 0;
};

// Returns the exit status: 0 when every line went well, 1 after bad lines
// or an input/output error, 2 when the output target cannot be written at
// all or is one of the inputs (found before anything is read).  Messages go to
// settings.messages.
int Run(const Options& options, const RunSettings& settings = {});

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_PIPELINE_HPP
