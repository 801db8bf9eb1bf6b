// Text read ahead of what the reader has delivered, kept out of memory:
// the lines before a file's first data line, however many, while the
// reader looks for that line.
#ifndef VORQUEN_CLI_SPOOL_HPP
#define VORQUEN_CLI_SPOOL_HPP

#include <sys/types.h>

#include <string>
#include <string_view>

namespace vorquen::cli {

// A temporary file without a name (removed when closed, and by the system
// when the process ends however it ends) in $TMPDIR, or /tmp, that bytes
// are appended to and then read back once, in order.
class Spool {
 public:
  Spool() = default;
  ~Spool() { Clear(); }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  // Both return the errno of a failure, or 0.
  int Append(std::string_view text);
  // Moves up to `n` of the bytes not read back yet to the end of `to`.
  int ReadBack(std::size_t n, std::string& to);

  bool active() const { return fd_ >= 0; }
  bool unread() const { return read_ < written_; }
  // Closes the file: nothing is held any more.
  void Clear();

  // Where the file is made: $TMPDIR, or /tmp.
  static std::string Directory();

 private:
  int Create();

  int fd_ = -1;
  off_t written_ = 0, read_ = 0;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_SPOOL_HPP
