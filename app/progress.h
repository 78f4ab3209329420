// A one-line progress report on stderr for long runs and sweeps: how far, how fast, how long still.
// Shown on a terminal for work that has lasted a second (redrawn in place, then erased), or
// wherever stderr goes when asked for (a line per second, kept).
#pragma once

#include <chrono>
#include <ostream>
#include <string>

namespace app {

class Progress {
 public:
  // `terminal`: stderr is a terminal (redraw in place); `asked`: --progress (show it anyway).
  // Nothing is shown before `quiet` has passed.
  Progress(std::ostream& err, bool terminal, bool asked,
           std::chrono::milliseconds quiet = std::chrono::milliseconds(1000));
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // A batch run at simulated time `t` of `until` (s), from `start`.
  void run(double t, double start, double until);
  // A sweep with `done` of `total` rows finished.
  void rows(std::size_t done, std::size_t total);
  // Erases the line on a terminal before another message; it comes back at the next report.
  void clear();
  // Erases the line on a terminal (the work's own messages come after it); no more reports.
  void finish();

 private:
  bool due();
  void show(const std::string& line);
  static std::string Duration(double seconds);

  std::ostream& err_;
  bool terminal_, enabled_;
  std::chrono::milliseconds quiet_;
  std::chrono::steady_clock::time_point begin_, last_;
  bool shown_ = false;
};

}  // namespace app
