// Backtrack: while a run goes on, a snapshot of the whole simulation every `period` simulated
// seconds (the first when the run is seen running), the newest `keep` of them kept in memory. Going
// back to one puts it in place, paused, and drops the later ones: they belong to a future that is
// no longer.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "console/saved_state.h"

class Backtrack {
 public:
  struct Point {
    double time;  // s of simulated time
    SimState state;
  };

  static constexpr double kDefaultPeriod = 60.0;  // s
  static constexpr std::size_t kDefaultKeep = 60;

  // The reason a setting is refused (the old one stays), or nothing.
  std::optional<std::string> setPeriod(double seconds);
  std::optional<std::string> setKeep(std::size_t n);
  double period() const { return period_; }
  std::size_t keep() const { return keep_; }

  // After every tick: a snapshot when the run's clock has reached the next one due.
  void observe(const Sim& s);
  const std::deque<Point>& points() const { return points_; }
  // Puts snapshot i in place, paused. The reason when it cannot (nothing changes then).
  std::optional<std::string> goBack(Sim& s, std::size_t i);
  // Forgets every snapshot (another run was loaded).
  void clear();

 private:
  double period_ = kDefaultPeriod;
  std::size_t keep_ = kDefaultKeep;
  double next_ = 0.0;  // s: when the next snapshot is due
  std::deque<Point> points_;
};
