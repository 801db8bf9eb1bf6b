// The tool's input files: checked before the run, opened one at a time
// when reached, and read for the chunk reader (inputs.hpp).
#ifndef VORQUEN_CLI_INPUT_FILES_HPP
#define VORQUEN_CLI_INPUT_FILES_HPP

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "inputs.hpp"

namespace vorquen::cli {

struct InputFile {
  std::string path;     // as given; "-" is standard input
  std::string display;  // as messages name it
  std::int64_t size;    // bytes when it is a regular file, else -1
  struct stat status;   // what it was when checked
};

// Checks that every named input exists, is not a directory and is
// readable, before anything is converted: a user learns of a mistyped name
// at once, not after an hour.  Nothing is opened here (opening a FIFO
// would wait for its writer), so any number of inputs works.  Throws
// std::runtime_error naming the first input that fails.
std::vector<InputFile> CheckInputs(const std::vector<std::string>& paths);

// The checked inputs' bytes: files, pipes, terminals, standard input.
class InputFiles : public ByteSource {
 public:
  explicit InputFiles(const std::vector<InputFile>& inputs) : inputs_(inputs) {}
  ~InputFiles() override { Close(); }
  InputFiles(const InputFiles&) = delete;
  InputFiles& operator=(const InputFiles&) = delete;

  std::size_t count() const override { return inputs_.size(); }
  const std::string& display(std::size_t input) const override {
    return inputs_[input].display;
  }
  void Open(std::size_t input) override;
  void Close() override;
  std::size_t Read(char* p, std::size_t n) override;
  // Readable, at its end, or an error: a pipe or terminal whose writer has
  // paused is not.
  bool Ready() const override;

 private:
  const std::vector<InputFile>& inputs_;
  std::size_t input_ = 0;
  int fd_ = -1;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_INPUT_FILES_HPP
