// What a signal that ends the process must undo first.
//
// A run killed by a signal must leave the terminal clean (no progress bar
// left drawn) and, where the output goes through a named temporary file
// (file systems without unnamed temporaries), no temporary behind.  The
// handlers are installed only for signals whose action is the default at
// start: a signal the caller ignores (nohup ignores SIGHUP, a background
// job SIGINT and SIGQUIT) stays ignored.  After the cleanup the signal is
// raised again with its default action, so the exit status tells the
// caller which signal it was.  SIGKILL cannot be caught: that is why the
// output is an unnamed temporary wherever the system offers one.
#ifndef VORQUEN_CLI_FATAL_SIGNALS_HPP
#define VORQUEN_CLI_FATAL_SIGNALS_HPP

namespace vorquen::cli::fatal_signals {

// Installs the handlers (once per process; later calls do nothing).
void Install();

// The temporary file to remove if a fatal signal arrives (null: none).
// The string must stay valid until it is cleared.
void SetTemporaryFile(const char* path);

// Blocks every signal that can be blocked, for good (Output::Commit calls
// it, and the process is meant to end right after): from the moment the
// finished output starts taking the target's name, a signal can no longer
// stop the run halfway; the run ends with the status of what it did, and
// signals still pending die with the process.
void BlockAll();

// Whether a progress bar is on the terminal, to be cleared on a signal.
void SetProgressDrawn(bool drawn);

}  // namespace vorquen::cli::fatal_signals

#endif  // VORQUEN_CLI_FATAL_SIGNALS_HPP
