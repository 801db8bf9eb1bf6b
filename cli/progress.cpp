/*
 * Keeps a one-line status on standard error. Update lets a drawing through once 200 ms have passed
 * since last_, and Draw records the visible line in drawn_ and with fatal_signals. Finish erases
 * it and resets both; with nothing drawn it does nothing, so it can be called repeatedly, and the
 * destructor relies on that.
 */
#include "progress.hpp"

#include <cstdio>
#include <string>

#include "fatal_signals.hpp"

namespace vorquen::cli {

Progress::Progress(bool enabled, std::int64_t total_bytes)
    : enabled_(enabled),
      total_(total_bytes),
      start_(Clock::now()),
      last_(start_) {}

Progress::~Progress() { Finish(); }

void Progress::Update(std::int64_t bytes_done, std::int64_t points_done) {
  if (!enabled_) return;
  const auto now = Clock::now();
  if (now - last_ < std::chrono::milliseconds(200)) return;
  last_ = now;
  Draw(bytes_done, points_done);
}

void Progress::Draw(std::int64_t bytes_done, std::int64_t points_done) {
  const double seconds =
      std::chrono::duration<double>(Clock::now() - start_).count();
  const double rate = seconds > 0 ? points_done / seconds : 0;
  char line[160];
  // A total of zero also takes the plain form, which avoids dividing by it.
  if (total_ > 0) {
    const double fraction =
        bytes_done >= total_ ? 1.0 : static_cast<double>(bytes_done) / total_;
    constexpr int kWidth = 30;
    const int filled = static_cast<int>(fraction * kWidth);
    const std::string bar =
        std::string(filled, '#') + std::string(kWidth - filled, '.');
    // 10 s spent at fraction 0.25 gives 10 * 0.75 / 0.25 = 30 s.
    const double left = fraction > 0 ? seconds * (1 - fraction) / fraction : 0;
    std::snprintf(line, sizeof line,
                  "\r[%s] %5.1f%%  %.1f/%.1f MB  %.2fM points/s  %.0fs left ",
                  bar.c_str(), 100 * fraction, bytes_done / 1e6, total_ / 1e6,
                  rate / 1e6, left);
  } else {
    std::snprintf(line, sizeof line, "\r%.1f MB  %.2fM points/s ",
                  bytes_done / 1e6, rate / 1e6);
  }
  std::fputs(line, stderr);
  std::fflush(stderr);
  drawn_ = true;
  fatal_signals::SetProgressDrawn(true);
}

void Progress::Finish() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);  // clear the bar's line
  std::fflush(stderr);
  drawn_ = false;
  fatal_signals::SetProgressDrawn(false);
}

}  // namespace vorquen::cli
