/*
 * Tests the registered states, then the range limits, and freezes the run at the first violation.
 */
#include "sim/limits.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/registry.h"

namespace {

bool Freeze(Sim& s, std::string_view name, double value, std::string_view reason) {
  s.limitStop = LimitStop{std::string(name), value, s.SimTime, std::string(reason)};
  s.SimPaused = 1;
  char text[512];
  std::snprintf(text, sizeof text, "La simulación se detuvo en t = %.1f s: %s = %g (%s).", s.SimTime,
                s.limitStop->name.c_str(), value, s.limitStop->reason.c_str());
  s.ui.MessagePopup(kLimitTitle, text);
  return true;
}

}  // namespace

bool CheckSimulationLimits(Sim& s) {
  // The first stop is kept: later calls return false, with no second popup.
  if (s.limitStop) return false;
  for (const StateEntry& e : kStateRegistry) {
    const double x = s.p.*e.x;
    if (!std::isfinite(x)) return Freeze(s, e.name, x, "el estado dejó de ser un número finito");
  }
  for (const RangeLimit& r : s.rangeLimits) {
    const double x = s.p.*r.var;
    // Written as a negation so that NaN, which fails both comparisons, also counts as out of
    // range.
    if (!(r.lo <= x && x <= r.hi)) return Freeze(s, r.name, x, r.reason);
  }
  return false;
}
