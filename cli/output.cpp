#include "output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "fatal_signals.hpp"
#include "messages.hpp"

namespace vorquen::cli {

namespace {

std::runtime_error Failure(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

// `path` with its symbolic links followed (at most 40, as the kernel does),
// so that the file a link points to is replaced and the link itself stays.
std::string FollowLinks(std::string path, const std::string& display) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) throw Failure("cannot follow the link " + display, errno);
    target.resize(static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    path = target[0] == '/' || slash == std::string::npos
               ? target
               : path.substr(0, slash + 1) + target;
  }
  throw BadTarget("cannot write " + display + ": " + std::strerror(ELOOP));
}

// A fresh hidden name for a temporary: short, so that it fits beside any
// name the file system takes (255 bytes).
std::string TemporaryName() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string name = ".vorquen-";
  for (int i = 0; i < 8; ++i) name += kChars[random() % 36];
  return name;
}

// The descriptor a path names when it is one of this process's own
// (/dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N and the like), or
// -1.  Through the file system these are links to whatever the descriptor
// holds; written through the descriptor itself they keep its offset and
// its append mode, and what the caller has around them.
int NamedDescriptor(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string& prefix :
       {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
        std::string("/proc/thread-self/fd/"), own}) {
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string number = path.substr(prefix.size());
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      return -1;
    }
    return std::stoi(number);
  }
  return -1;
}

// The standard output or error that holds the file `st` describes (the
// same device and inode), or -1.  One the caller closed holds nothing.
int StandardDescriptorHolding(const struct stat& st, unsigned closed_standard) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat own;
    if (!(closed_standard & (1u << fd)) && ::fstat(fd, &own) == 0 &&
        own.st_dev == st.st_dev && own.st_ino == st.st_ino) {
      return fd;
    }
  }
  return -1;
}

}  // namespace

Output::Output(const std::string& path, bool unnamed_temporaries,
               unsigned closed_standard) {
  // Whatever stops the target from being opened is found here, before any
  // input is read, and reported alike (exit status 2).
  try {
    Open(path, unnamed_temporaries, closed_standard);
  } catch (const BadTarget&) {
    Abandon();
    throw;
  } catch (const std::runtime_error& e) {
    Abandon();
    throw BadTarget(e.what());
  }
}

void Output::Borrow(int fd, unsigned closed_standard) {
  if (fd <= STDERR_FILENO && (closed_standard & (1u << fd)))
    throw Failure("cannot write " + display_, EBADF);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1) throw Failure("cannot write " + display_, errno);
  if ((flags & O_ACCMODE) == O_RDONLY)
    throw Failure("cannot write " + display_, EBADF);
  fd_ = fd;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    regular_ = true;
    file_dev_ = st.st_dev;
    file_ino_ = st.st_ino;
  }
}

void Output::Open(const std::string& path, bool unnamed_temporaries,
                  unsigned closed_standard) {
  if (path.empty() || path == "-") {
    display_ = "standard output";
    Borrow(STDOUT_FILENO, closed_standard);
    return;
  }
  display_ = Printable(path);
  int named = NamedDescriptor(path);
  // Any other name of what standard output or error holds is that
  // descriptor too: replacing the file behind it would cut away what the
  // caller wrote around the run (an appended log's head and tail).
  if (struct stat st; named < 0 && ::stat(path.c_str(), &st) == 0)
    named = StandardDescriptorHolding(st, closed_standard);
  if (named >= 0) {
    Borrow(named, closed_standard);
    return;
  }
  if (path.back() == '/') {
    throw BadTarget("cannot write " + display_ +
                    ": a name ending in '/' names a directory");
  }
  const std::string resolved = FollowLinks(path, display_);
  const auto slash = resolved.rfind('/');
  dir_ = slash == std::string::npos ? "." : resolved.substr(0, slash + 1);
  base_ = slash == std::string::npos ? resolved : resolved.substr(slash + 1);

  struct stat st;
  if (::stat(resolved.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode))
      throw BadTarget("cannot write " + display_ + ": it is a directory");
    if (!S_ISREG(st.st_mode)) {
      // A device, FIFO or socket: write into it, never replace it.
      fd_ = ::open(resolved.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) throw Failure("cannot open " + display_, errno);
      mode_ = Mode::kDirect;
      return;
    }
    // Only a file the user may write is replaced, as cp and the shell
    // refuse one they may not (root may write any).
    if (::faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0)
      throw BadTarget("cannot write " + display_ + ": " + std::strerror(errno));
    target_exists_ = true;
    target_mode_ = st.st_mode & 07777;
    target_uid_ = st.st_uid;
    target_gid_ = st.st_gid;
    regular_ = true;
    file_dev_ = st.st_dev;
    file_ino_ = st.st_ino;
  } else if (errno != ENOENT) {
    throw Failure("cannot write " + display_, errno);
  }
  if (base_.empty())
    throw BadTarget("cannot write " + display_ + ": it is a directory");
  dir_fd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd_ < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      throw BadTarget("cannot write " + display_ + ": the directory " +
                      Printable(dir_) + " does not exist");
    }
    throw Failure("cannot write " + display_, errno);
  }
  OpenTemporary(unnamed_temporaries);
}

Output::~Output() { Abandon(); }

void Output::OpenTemporary(bool unnamed) {
  // An unnamed file in the target's directory: it has no name until
  // Commit() links it in, so nothing can leave it behind.
  // Read and write: a text that must be copied into the target is read
  // back from it.
  fd_ = unnamed ? ::openat(dir_fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666)
                : -1;
  if (fd_ >= 0) {
    mode_ = Mode::kUnnamed;
  } else if (!unnamed || errno == EOPNOTSUPP || errno == EISDIR ||
             errno == EINVAL) {
    // The file system has no unnamed files: a named one, removed on failure
    // and on the signals that can be caught.
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
      const std::string name = TemporaryName();
      fd_ = ::openat(dir_fd_, name.c_str(),
                     O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        temp_ = dir_ + "/" + name;
        fatal_signals::SetTemporaryFile(temp_.c_str());
      } else if (errno != EEXIST) {
        break;
      }
    }
    if (fd_ < 0)
      throw Failure("cannot create a file beside " + display_, errno);
    mode_ = Mode::kNamed;
  } else {
    throw Failure("cannot create a file beside " + display_, errno);
  }
  if (target_exists_) {
    // The replacement takes the old file's owner and group where it may
    // (root may give a file to anyone, an owner to any group of theirs)
    // and then its permission bits, which a change of owner may have
    // cleared.  Where it may not, the target is written in place instead.
    if (::fchown(fd_, target_uid_, target_gid_) != 0) {
      [[maybe_unused]] const int ignored = ::fchown(fd_, -1, target_gid_);
    }
    struct stat st;
    if (::fstat(fd_, &st) != 0)
      throw Failure("cannot create a file beside " + display_, errno);
    copy_into_target_ = st.st_uid != target_uid_ || st.st_gid != target_gid_;
    if (!copy_into_target_ && ::fchmod(fd_, target_mode_) != 0)
      throw Failure("cannot set the mode of " + display_, errno);
  }
}

bool Output::IsFile(const struct stat& st) const {
  return regular_ && S_ISREG(st.st_mode) && st.st_dev == file_dev_ &&
         st.st_ino == file_ino_;
}

void Output::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure("cannot write " + display_, errno);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Gives the unnamed file a name: the target's own when there is none yet
// (linkat never replaces), otherwise a temporary name renamed over the
// target.  linkat with AT_EMPTY_PATH needs a capability; /proc/self/fd
// does the same for everyone else.
void Output::LinkUnnamed() {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
  const auto link_as = [&](const std::string& name) {
    return ::linkat(fd_, "", dir_fd_, name.c_str(), AT_EMPTY_PATH) == 0 ||
           ::linkat(AT_FDCWD, proc.c_str(), dir_fd_, name.c_str(),
                    AT_SYMLINK_FOLLOW) == 0;
  };
  if (!target_exists_) {
    if (link_as(base_)) return;
    if (errno != EEXIST) throw Failure("cannot create " + display_, errno);
  }
  std::string name;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TemporaryName();
    if (link_as(name)) break;
    if (errno != EEXIST)
      throw Failure("cannot create a file beside " + display_, errno);
    name.clear();
  }
  if (name.empty())
    throw Failure("cannot create a file beside " + display_, EEXIST);
  temp_ = dir_ + "/" + name;
  fatal_signals::SetTemporaryFile(temp_.c_str());
  if (::renameat(dir_fd_, name.c_str(), dir_fd_, base_.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(dir_fd_, name.c_str(), 0);
    fatal_signals::SetTemporaryFile(nullptr);
    temp_.clear();
    throw Failure("cannot replace " + display_, error);
  }
  fatal_signals::SetTemporaryFile(nullptr);
  temp_.clear();
}

void Output::Commit() {
  if (mode_ == Mode::kBorrowed) return;
  if (mode_ == Mode::kDirect) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throw Failure("cannot write " + display_, errno);
    return;
  }
  // The data reaches the disk before the file gets its name, and the
  // directory entry after: once the run exits 0 the file survives a crash.
  if (::fsync(fd_) != 0) {
    const int error = errno;
    Abandon();
    throw Failure("cannot write " + display_, error);
  }
  // From here on the target changes: no signal may stop the run between
  // the new name and the synced directory (the status reports what was
  // done; a SIGKILL can still leave the hidden name, see the header).
  fatal_signals::BlockAll();
  try {
    if (copy_into_target_) {
      CopyIntoTarget();
    } else if (mode_ == Mode::kUnnamed) {
      LinkUnnamed();
    } else if (::renameat(dir_fd_, temp_.substr(temp_.rfind('/') + 1).c_str(),
                          dir_fd_, base_.c_str()) != 0) {
      throw Failure("cannot replace " + display_, errno);
    } else {
      fatal_signals::SetTemporaryFile(nullptr);
      temp_.clear();
    }
  } catch (...) {
    Abandon();
    throw;
  }
  const int directory_synced = ::fsync(dir_fd_);
  const int error = errno;
  ::close(fd_);
  ::close(dir_fd_);
  fd_ = dir_fd_ = -1;
  mode_ = Mode::kBorrowed;  // done: nothing left to abandon
  if (directory_synced != 0) throw Failure("cannot write " + display_, error);
}

void Output::CopyIntoTarget() {
  const int target = ::openat(dir_fd_, base_.c_str(),
                              O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
  if (target < 0) throw Failure("cannot write " + display_, errno);
  const auto fail = [&](int error) {
    ::close(target);
    return Failure("cannot write " + display_, error);
  };
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::string block(kBlock, '\0');
  off_t offset = 0;
  while (true) {
    const ssize_t n = ::pread(fd_, block.data(), kBlock, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw fail(errno);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w =
          ::pwrite(target, block.data() + done,
                   static_cast<std::size_t>(n - done), offset + done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) throw fail(errno);
      done += w;
    }
    offset += n;
  }
  if (::ftruncate(target, offset) != 0 || ::fsync(target) != 0)
    throw fail(errno);
  if (::close(target) != 0) throw Failure("cannot write " + display_, errno);
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    fatal_signals::SetTemporaryFile(nullptr);
    temp_.clear();
  }
}

void Output::Abandon() {
  if (mode_ == Mode::kBorrowed) return;
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    fatal_signals::SetTemporaryFile(nullptr);
    temp_.clear();
  }
  if (dir_fd_ >= 0) ::close(dir_fd_);
  fd_ = dir_fd_ = -1;
  mode_ = Mode::kBorrowed;
}

}  // namespace vorquen::cli
