/*
 * Keeps a bounded queue of snapshots and returns the simulation to one of them. observe adds at
 * the back when one is due and drops the oldest from the front; goBack restores one and cuts those
 * after it. Both set next_, the time the next is due.
 */
#include "console/backtrack.h"

#include <cmath>
#include <cstdio>

#include "core/text.h"

namespace {
constexpr double kEarly = 1e-6;  // s: the running sum of 0.1 s steps may sit a hair below a multiple
}

std::optional<std::string> Backtrack::setPeriod(double seconds) {
  if (!std::isfinite(seconds) || seconds < 1.0 || seconds > 86400.0)
    return TrHere(msg::console::backtrack::period);
  period_ = seconds;
  if (!points_.empty()) next_ = points_.back().time + period_;
  return std::nullopt;
}

std::optional<std::string> Backtrack::setKeep(std::size_t n) {
  if (n < 1 || n > 600) return TrHere(msg::console::backtrack::keep);
  keep_ = n;
  while (points_.size() > keep_) points_.pop_front();
  return std::nullopt;
}

void Backtrack::observe(const Sim& s) {
  if (s.SimRunning != 1 || s.limitStop) return;
  if (!points_.empty() && s.SimTime < next_ - kEarly) return;
  points_.push_back({s.SimTime, CaptureState(s)});
  while (points_.size() > keep_) points_.pop_front();
  // Due times are multiples of the period, so a late snapshot does not shift the rest: at 61 s
  // with a 60 s period the next is 120.
  next_ = (std::floor(s.SimTime / period_ + kEarly) + 1.0) * period_;
}

std::optional<std::string> Backtrack::goBack(Sim& s, std::size_t i) {
  if (i >= points_.size()) return TrHere(msg::console::backtrack::none);
  // Restoring comes first, so a failure returns before the pause or the cut.
  if (auto why = RestoreState(s, points_[i].state)) return why;
  s.SimPaused = 1;
  s.StopAtTime = 0.0;
  // Point i itself stays, so back() below has an element to read.
  points_.erase(points_.begin() + static_cast<std::ptrdiff_t>(i) + 1, points_.end());
  next_ = points_.back().time + period_;
  return std::nullopt;
}

void Backtrack::clear() {
  points_.clear();
  next_ = 0.0;
}
