#include "fatal_signals.hpp"

#include <pthread.h>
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

// Whether a signal's default action ends the process and it is one to
// clean up after: every such signal (the real-time ones included) bar
// SIGKILL and SIGSTOP, which cannot be caught, and the faults the process
// raises itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT: after a fault
// nothing is trusted; an unnamed temporary needs no cleanup anyway).
// SIGTRAP and SIGSYS end the process too and may come from kill(1): they
// are handled.
bool Handled(int sig) {
  switch (sig) {
    case SIGKILL:
    case SIGSTOP:
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    // Default action: ignore, stop or continue.
    case SIGCHLD:
    case SIGCONT:
    case SIGURG:
    case SIGWINCH:
    case SIGTSTP:
    case SIGTTIN:
    case SIGTTOU:
      return false;
    default:
      return true;
  }
}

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
  for (int sig = 1; sig <= SIGRTMAX; ++sig) {
    if (!Handled(sig)) continue;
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

void BlockAll() {
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

void SetProgressDrawn(bool drawn) { g_progress_drawn.store(drawn); }

}  // namespace vorquen::cli::fatal_signals
