/*
 * Paces progress reports and writes them as single lines to the given stream. run and rows ask due
 * first, then work out the share done, the speed and the time left and pass the text to show.
 * shown_ remembers that a line is out, which paces due and tells clear and finish whether there is
 * anything to erase.
 */
#include "app/progress.h"

#include <cmath>
#include <cstdio>

#include "core/text.h"

namespace app {

namespace {

constexpr std::chrono::milliseconds kRedraw{100};    // on a terminal
constexpr std::chrono::milliseconds kLineEvery{1000};  // elsewhere, one kept line per second

}  // namespace

Progress::Progress(std::ostream& err, bool terminal, bool asked, std::chrono::milliseconds quiet)
    : err_(err), terminal_(terminal), enabled_(terminal || asked), quiet_(quiet),
      begin_(std::chrono::steady_clock::now()), last_(begin_) {}

Progress::~Progress() { finish(); }

bool Progress::due() {
  if (!enabled_) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now - begin_ < quiet_) return false;
  // Until something has been shown only the quiet time counts, so the first report need not wait
  // for an interval as well.
  if (shown_ && now - last_ < (terminal_ ? kRedraw : kLineEvery)) return false;
  last_ = now;
  return true;
}

std::string Progress::Duration(double s) {
  // run and rows pass NAN when the speed is not positive, which gives the question mark. Rounding
  // comes before the split: 59.6 becomes 60 and reads 1 min 00 s.
  if (!std::isfinite(s) || s < 0) return "?";
  const long total = std::lround(s);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld h %02ld min", total / 3600, (total % 3600) / 60);
  } else if (total >= 60) {
    std::snprintf(text, sizeof text, "%ld min %02ld s", total / 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld s", total);
  }
  return text;
}

void Progress::show(const std::string& line) {
  if (terminal_) {
    // The erase code after the text removes what a longer previous line left behind.
    err_ << "\r" << line << "\033[K" << std::flush;
  } else {
    err_ << line << "\n" << std::flush;
  }
  shown_ = true;
}

void Progress::run(double t, double start, double until) {
  if (!due()) return;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
  const double done = t - start, total = until - start;
  const double speed = wall > 0 ? done / wall : 0.0;
  show(TrHere(msg::app::progress::run, t, until, total > 0 ? 100.0 * done / total : 100.0, speed,
              Duration(speed > 0 ? (total - done) / speed : NAN)));
}

void Progress::rows(std::size_t done, std::size_t total) {
  if (!due()) return;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
  const double rate = wall > 0 ? static_cast<double>(done) / wall : 0.0;
  show(TrHere(msg::app::progress::rows, done, total,
              total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0, rate,
              Duration(rate > 0 ? static_cast<double>(total - done) / rate : NAN)));
}

void Progress::clear() {
  if (shown_ && terminal_) err_ << "\r\033[K" << std::flush;
}

void Progress::finish() {
  if (shown_ && terminal_) err_ << "\r\033[K" << std::flush;
  // With this cleared, the destructor's call after an explicit finish writes nothing.
  shown_ = false;
  enabled_ = false;
}

}  // namespace app
