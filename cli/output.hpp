// Where the converted text goes: standard output, or a file that appears
// only when the run completes.
#ifndef VORQUEN_CLI_OUTPUT_HPP
#define VORQUEN_CLI_OUTPUT_HPP

#include <string>
#include <string_view>

namespace vorquen::cli {

// With a path, writes a temporary file in the same directory and renames
// it over the path in Commit(), so that a failed or interrupted run never
// leaves a half-written or clobbered file; the temporary file is removed
// by Abandon(), by the destructor, and on SIGINT, SIGTERM and SIGHUP.
// Errors throw std::runtime_error.
class Output {
 public:
  explicit Output(const std::string& path);  // empty: standard output
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Write(std::string_view data);
  void Commit();
  void Abandon();

 private:
  std::string path_, temp_;
  int fd_;
  bool open_ = true;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_OUTPUT_HPP
