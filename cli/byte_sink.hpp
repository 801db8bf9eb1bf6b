// Where the converted bytes go: the output kind opens it before anything is
// read (output.hpp's target, for text), the run writes the chunks into it
// in order and, at its end, commits it or abandons what it wrote.
#ifndef VORQUEN_CLI_BYTE_SINK_HPP
#define VORQUEN_CLI_BYTE_SINK_HPP

#include <sys/stat.h>

#include <stdexcept>
#include <string_view>

namespace vorquen::cli {

// A target that cannot be written at all (a directory, a missing
// directory): found before any conversion, reported as a usage error.
class BadTarget : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Whether the bytes go into the regular file `st` describes: an input
  // that is also the output would be read while it is written.
  virtual bool IsFile(const struct stat& st) const = 0;
  // Throws std::runtime_error.
  virtual void Write(std::string_view data) = 0;
  // Makes what was written the output (durably); throws
  // std::runtime_error.
  virtual void Commit() = 0;
  // Drops what was written (nothing of it appears under the target name).
  virtual void Abandon() = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_BYTE_SINK_HPP
