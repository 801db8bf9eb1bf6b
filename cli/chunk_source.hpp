// Where the chunks come from: the input kind reads its inputs into chunks
// (for text, the chunk reader of inputs.hpp over the files), which the run
// hands to its workers and writes in the order they came.
#ifndef VORQUEN_CLI_CHUNK_SOURCE_HPP
#define VORQUEN_CLI_CHUNK_SOURCE_HPP

#include <cstdint>

#include "chunk.hpp"

namespace vorquen::cli {

class ChunkSource {
 public:
  virtual ~ChunkSource() = default;
  // The next chunk, or false after the last input.  Throws
  // std::runtime_error when an input cannot be opened or read.
  virtual bool Next(Chunk& chunk) = 0;
  // The bytes read so far, for the progress bar.
  virtual std::int64_t bytes_read() const = 0;
  // Whether the next chunk must wait for its writer: the input has
  // paused, and nothing read so far makes a record.
  virtual bool WouldWait() const = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_CHUNK_SOURCE_HPP
