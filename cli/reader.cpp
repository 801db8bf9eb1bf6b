/*
 * Opens the inputs, then cuts their bytes into chunks that end at a newline, except at a file's
 * end or within a line that overfills a chunk. Next tops up carry_ through Fill, cuts after the
 * last newline and keeps the remainder for the following call. The reader borrows the InputFile
 * list, so CloseInputs belongs after the last Next.
 */
#include "reader.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vorquen::cli {

std::vector<InputFile> OpenInputs(const std::vector<std::string>& names) {
  std::vector<InputFile> inputs;
  for (const std::string& name : names) {
    InputFile in;
    in.name = name;
    if (name == "-") {
      in.display = "<stdin>";
      in.fd = STDIN_FILENO;
    } else {
      in.display = name;
      in.fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (in.fd < 0) {
        // The reason is copied first, since closing the earlier inputs may change errno.
        const std::string reason = std::strerror(errno);
        CloseInputs(inputs);
        throw std::runtime_error("cannot open " + name + ": " + reason);
      }
    }
    struct stat st;
    if (::fstat(in.fd, &st) == 0 && S_ISREG(st.st_mode)) in.size = st.st_size;
    inputs.push_back(in);
  }
  return inputs;
}

void CloseInputs(std::vector<InputFile>& inputs) {
  for (InputFile& in : inputs) {
    // Skips standard input, which was not opened here, and entries already set to -1.
    if (in.fd > STDIN_FILENO) ::close(in.fd);
    in.fd = -1;
  }
}

bool ChunkReader::Fill(std::string& buffer, std::size_t want) {
  const std::size_t old = buffer.size();
  buffer.resize(old + want);
  std::size_t got = 0;
  // A pipe may return less than asked, so a short read does not mean end of file; a read of 0
  // does.
  while (got < want) {
    const ssize_t n = ::read(inputs_[file_].fd, &buffer[old + got], want - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string reason = std::strerror(errno);
      throw std::runtime_error("cannot read " + inputs_[file_].display + ": " +
                               reason);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  buffer.resize(old + got);
  bytes_read_ += static_cast<std::int64_t>(got);
  return got == want;
}

bool ChunkReader::Next(Chunk& chunk) {
  while (file_ < inputs_.size()) {
    chunk.file = file_;
    chunk.file_start = !file_started_;
    chunk.kind = Chunk::Kind::kLines;
    // The swap hands the chunk's old buffer to carry_, so its capacity can be reused.
    chunk.data.swap(carry_);
    carry_.clear();

    if (!at_eof_ && chunk.data.size() < chunk_size_) {
      at_eof_ = !Fill(chunk.data, chunk_size_ - chunk.data.size());
    }
    if (chunk.data.empty()) {  // this file is done
      ++file_;
      file_started_ = at_eof_ = in_overlong_ = false;
      continue;
    }
    file_started_ = true;

    if (in_overlong_) {
      // The rest of a line too long to hold, passed on up to its newline.
      chunk.kind = Chunk::Kind::kOverlongTail;
      const auto nl = chunk.data.find('\n');
      if (nl != std::string::npos) {
        carry_.assign(chunk.data, nl + 1);
        chunk.data.resize(nl + 1);
        in_overlong_ = false;
      }
      return true;
    }
    if (at_eof_) return true;  // the rest of the file, whole lines
    const auto nl = chunk.data.rfind('\n');
    if (nl == std::string::npos) {
      // A full chunk without a newline: a line longer than any chunk.
      chunk.kind = Chunk::Kind::kOverlongHead;
      in_overlong_ = true;
      return true;
    }
    // With chunk_size_ 8, "ab\ncd\nef" yields "ab\ncd\n"; "ef" is carried and the next Fill asks
    // for 6 bytes.
    carry_.assign(chunk.data, nl + 1);
    chunk.data.resize(nl + 1);
    return true;
  }
  return false;
}

}  // namespace vorquen::cli
