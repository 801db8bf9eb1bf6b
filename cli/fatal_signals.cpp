#include "fatal_signals.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace vorquen::cli::fatal_signals {

namespace {

// Read by the handler: lock-free atomics are async-signal-safe.
std::atomic<const char*> g_temporary{nullptr};
std::atomic<bool> g_progress_drawn{false};
std::atomic<bool> g_installed{false};

// The signals whose default action ends the process, bar SIGKILL and
// SIGSTOP (which cannot be caught) and the ones a fault raises (SIGSEGV and
// friends: after a fault nothing is trusted; an unnamed temporary needs no
// cleanup anyway).
constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM,
                            SIGPIPE, SIGALRM, SIGUSR1,   SIGUSR2,
                            SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

extern "C" void CleanUpAndDie(int sig) {
  const int saved = errno;
  if (const char* path = g_temporary.load()) ::unlink(path);
  if (g_progress_drawn.load()) {
    static const char kClearLine[] = "\r\033[K";
    [[maybe_unused]] const ssize_t n =
        ::write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
  }
  errno = saved;
  // SA_RESETHAND restored the default action; the signal is blocked while
  // the handler runs and is delivered, fatally, when it returns.
  ::raise(sig);
}

}  // namespace

void Install() {
  if (g_installed.exchange(true)) return;
  for (const int sig : kSignals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL ||
        (old.sa_flags & SA_SIGINFO)) {
      continue;  // ignored or handled by the caller: leave it
    }
    struct sigaction action {};
    action.sa_handler = CleanUpAndDie;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(sig, &action, nullptr);
  }
}

void SetTemporaryFile(const char* path) { g_temporary.store(path); }

void SetProgressDrawn(bool drawn) { g_progress_drawn.store(drawn); }

}  // namespace vorquen::cli::fatal_signals
