/*
 * Holds text on disk in arrival order until it is read back. Append makes the file on first use
 * and writes at written_; ReadBack reads from read_, so these two offsets, not the descriptor's
 * own position, say what is still held. Once read_ catches up with written_, the file is closed
 * and both offsets return to 0, and the next Append starts a new file.
 */
#include "spool.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vorquen::cli {

std::string Spool::Directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

int Spool::Create() {
  const std::string dir = Directory();
  fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return 0;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  // A file system without unnamed files: a named one, whose name goes at
  // once.
  std::string name = dir + "/.vorquen-spool-XXXXXX";
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return errno;
  ::unlink(name.c_str());
  return 0;
}

int Spool::Append(std::string_view text) {
  if (fd_ < 0) {
    if (const int error = Create()) return error;
  }
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n =
        ::pwrite(fd_, text.data() + done, text.size() - done, written_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
  return 0;
}

int Spool::ReadBack(std::size_t n, std::string& to) {
  // With 100 bytes written and 70 read, a request for 64 becomes 30.
  if (static_cast<off_t>(n) > written_ - read_)
    n = static_cast<std::size_t>(written_ - read_);
  const std::size_t old = to.size();
  to.resize(old + n);
  for (std::size_t done = 0; done < n;) {
    const ssize_t got = ::pread(fd_, &to[old + done], n - done, read_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // Keeps the bytes that did arrive, which read_ already counts, and drops the unfilled tail.
      to.resize(old + done);
      return got < 0 ? errno : EIO;  // the file cannot have shrunk
    }
    done += static_cast<std::size_t>(got);
    read_ += got;
  }
  if (!unread()) Clear();
  return 0;
}

void Spool::Clear() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  written_ = read_ = 0;
}

}  // namespace vorquen::cli
