// A progress bar on standard error: bytes done, points per second and the
// time left, redrawn at most five times a second.
#ifndef VORQUEN_CLI_PROGRESS_HPP
#define VORQUEN_CLI_PROGRESS_HPP

#include <chrono>
#include <cstdint>

namespace vorquen::cli {

class Progress {
 public:
  // total_bytes < 0: unknown (a pipe), no bar and no time left.
  Progress(bool enabled, std::int64_t total_bytes);
  ~Progress();

  void Update(std::int64_t bytes_done, std::int64_t points_done);
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(std::int64_t bytes_done, std::int64_t points_done);

  bool enabled_;
  bool drawn_ = false;
  std::int64_t total_;
  Clock::time_point start_, last_;
};

}  // namespace vorquen::cli

#endif  // VORQUEN_CLI_PROGRESS_HPP
