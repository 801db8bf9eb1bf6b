// Reading the inputs in chunks of whole lines, one file after another.
#ifndef VORQUEN_CLI_READER_HPP
#define VORQUEN_CLI_READER_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "chunk.hpp"

namespace vorquen::cli {

struct InputFile {
  std::string name;     // as given; "-" is standard input
  std::string display;  // as error messages name it
  int fd = -1;
  std::int64_t size = -1;  // bytes, when it is a regular file
};

// Opens every input before anything is converted, so that a missing file
// fails the run before any output.  Throws std::runtime_error.
std::vector<InputFile> OpenInputs(const std::vector<std::string>& names);
void CloseInputs(std::vector<InputFile>& inputs);

class ChunkReader {
 public:
  ChunkReader(const std::vector<InputFile>& inputs, std::size_t chunk_size)
      : inputs_(inputs), chunk_size_(chunk_size) {}

  // The next chunk, or false at the end of the last input.  Throws
  // std::runtime_error on a read error.
  bool Next(Chunk& chunk);

  std::int64_t bytes_read() const { return bytes_read_; }

 private:
  // Appends up to `want` bytes of the current file to buffer; false at EOF.
  bool Fill(std::string& buffer, std::size_t want);

  const std::vector<InputFile>& inputs_;
  std::size_t chunk_size_;
  std::size_t file_ = 0;
  bool file_started_ = false;
  bool at_eof_ = false;
  bool in_overlong_ = false;
  std::string carry_;
  std::int64_t bytes_read_ = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_READER_HPP
