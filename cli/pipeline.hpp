// The conversion run: inputs read in chunks, converted by worker threads,
// written in input order.
#ifndef VORQUEN_CLI_PIPELINE_HPP
#define VORQUEN_CLI_PIPELINE_HPP

#include "options.hpp"

namespace vorquen::cli {

// Returns the exit status: 0 when every line went well, 1 after bad lines
// or an input/output error.  Messages go to standard error.
int Run(const Options& options);

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_PIPELINE_HPP
