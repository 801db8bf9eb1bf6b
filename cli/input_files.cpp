/*
 * Checks the named inputs, then reads them through one descriptor at a time. InputFiles refers to
 * the list CheckInputs returns, which must outlive it. Open picks the input that Read and Ready
 * act on; Close comes before the next Open, which overwrites fd_.
 */
#include "input_files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "messages.hpp"

namespace vorquen::cli {

namespace {

std::runtime_error Failure(const char* what, const InputFile& in, int error) {
  return std::runtime_error(std::string(what) + " " + in.display + ": " +
                            std::strerror(error));
}

}  // namespace

std::vector<InputFile> CheckInputs(const std::vector<std::string>& paths) {
  std::vector<InputFile> inputs;
  inputs.reserve(paths.size());
  for (const std::string& path : paths) {
    InputFile in{path, path == "-" ? "<stdin>" : Printable(path), -1, {}};
    struct stat& st = in.status;
    if (path == "-") {
      // Standard input that cannot be examined is not refused here: its status is zeroed and its
      // size stays -1.
      if (::fstat(STDIN_FILENO, &st) != 0) st = {};
    } else {
      if (::stat(path.c_str(), &st) != 0)
        throw Failure("cannot open", in, errno);
      if (S_ISDIR(st.st_mode)) throw Failure("cannot read", in, EISDIR);
      // AT_EACCESS tests the effective user's rights, the ones open goes by.
      if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) != 0)
        throw Failure("cannot open", in, errno);
      if (S_ISREG(st.st_mode)) in.size = st.st_size;
    }
    inputs.push_back(std::move(in));
  }
  return inputs;
}

void InputFiles::Open(std::size_t input) {
  const InputFile& in = inputs_[input];
  input_ = input;
  if (in.path == "-") {
    fd_ = STDIN_FILENO;
  } else {
    fd_ = ::open(in.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) throw Failure("cannot open", in, errno);
  }
}

void InputFiles::Close() {
  // Standard input stays open, and a repeated Close does nothing.
  if (fd_ > STDIN_FILENO) ::close(fd_);
  fd_ = -1;
}

std::size_t InputFiles::Read(char* p, std::size_t n) {
  while (true) {
    const ssize_t got = ::read(fd_, p, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    // A signal before any byte arrived only restarts the read.
    if (errno != EINTR) throw Failure("cannot read", inputs_[input_], errno);
  }
}

bool InputFiles::Ready() const {
  pollfd p{fd_, POLLIN, 0};
  // The zero timeout keeps poll from waiting.
  return ::poll(&p, 1, 0) != 0;  // readable, at its end, or an error
}

}  // namespace vorquen::cli
