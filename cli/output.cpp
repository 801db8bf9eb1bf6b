#include "output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vorquen::cli {

namespace {

// The temporary file a signal handler must remove (one per process).
char g_temp_path[4096];
volatile std::sig_atomic_t g_temp_set = 0;

extern "C" void RemoveTempAndDie(int sig) {
  if (g_temp_set) ::unlink(g_temp_path);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::runtime_error Failure(const std::string& what, const std::string& name) {
  return std::runtime_error(what + " " + name + ": " + std::strerror(errno));
}

}  // namespace

Output::Output(const std::string& path) : path_(path), fd_(STDOUT_FILENO) {
  if (path_.empty()) return;
  const auto slash = path_.rfind('/');
  const std::string dir =
      slash == std::string::npos ? "" : path_.substr(0, slash + 1);
  const std::string base =
      slash == std::string::npos ? path_ : path_.substr(slash + 1);
  temp_ = dir + "." + base + ".vorquen-XXXXXX";
  if (temp_.size() >= sizeof g_temp_path) {
    throw std::runtime_error("output path too long: " + path_);
  }
  std::vector<char> name(temp_.begin(), temp_.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) throw Failure("cannot create a temporary file beside", path_);
  temp_.assign(name.data());
  // mkostemp makes the file private; give it the mode a new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd_, 0666 & ~mask);

  std::memcpy(g_temp_path, temp_.c_str(), temp_.size() + 1);
  g_temp_set = 1;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, RemoveTempAndDie);
}

Output::~Output() { Abandon(); }

void Output::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw Failure("cannot write", path_.empty() ? "standard output" : path_);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Output::Commit() {
  if (path_.empty() || !open_) return;
  if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
    open_ = false;
    Abandon();
    throw Failure("cannot write", path_);
  }
  open_ = false;
  if (::rename(temp_.c_str(), path_.c_str()) != 0) {
    const auto error = Failure("cannot rename the finished output to", path_);
    ::unlink(temp_.c_str());
    g_temp_set = 0;
    throw error;
  }
  g_temp_set = 0;
}

void Output::Abandon() {
  if (path_.empty() || temp_.empty()) return;
  if (open_) ::close(fd_);
  open_ = false;
  if (g_temp_set) {
    ::unlink(temp_.c_str());
    g_temp_set = 0;
  }
}

}  // namespace vorquen::cli
