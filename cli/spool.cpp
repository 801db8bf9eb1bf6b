#include "spool.hpp"

#include <unistd.h>

#include <cerrno>

namespace vorquen::cli {

int Spool::Append(std::string_view text) {
  if (!file_ && !(file_ = std::tmpfile())) return errno;
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::pwrite(::fileno(file_), text.data() + done,
                               text.size() - done, written_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<std::size_t>(n);
    written_ += n;
  }
  return 0;
}

int Spool::ReadBack(std::size_t n, std::string& to) {
  if (static_cast<off_t>(n) > written_ - read_)
    n = static_cast<std::size_t>(written_ - read_);
  const std::size_t old = to.size();
  to.resize(old + n);
  for (std::size_t done = 0; done < n;) {
    const ssize_t got =
        ::pread(::fileno(file_), &to[old + done], n - done, read_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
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
  if (file_) std::fclose(file_);
  file_ = nullptr;
  written_ = read_ = 0;
}

}  // namespace vorquen::cli
