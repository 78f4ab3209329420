#include "engine/limits.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/registry.h"

namespace {

bool Freeze(Engine& e, std::string_view name, double value, std::string_view reason) {
  e.limitStop = LimitStop{std::string(name), value, e.SimTime, std::string(reason)};
  e.SimPaused = 1;
  char text[512];
  std::snprintf(text, sizeof text, "La simulación se detuvo en t = %.1f s: %s = %g (%s).", e.SimTime,
                e.limitStop->name.c_str(), value, e.limitStop->reason.c_str());
  Notify(e, kLimitTitle, text);
  return true;
}

// The first violation, in the order the limits are listed: states, ranges, hold-ups.
bool FindViolation(Engine& e) {
  for (const StateEntry& state : kStateRegistry) {
    const double x = e.p.*state.x;
    if (!std::isfinite(x)) return Freeze(e, state.name, x, "el estado dejó de ser un número finito");
  }
  for (const RangeLimit& r : e.rangeLimits) {
    const double x = e.p.*r.var;
    if (!(r.lo <= x && x <= r.hi)) return Freeze(e, r.name, x, r.reason);
  }
  for (const HoldupLimit& h : e.holdupLimits) {
    const double rho = e.p.*h.dens;
    if (rho * h.volume < std::fabs(e.p.*h.outflow) * e.SimDt) return Freeze(e, h.name, rho, h.reason);
  }
  return false;
}

// The same tests as FindViolation on the built-in lists, their members and bounds known when
// compiling: true when none fails.
template <std::size_t... S, std::size_t... R, std::size_t... H>
bool WithinBuiltInLimits(const Plant& p, double dt, std::index_sequence<S...>, std::index_sequence<R...>,
                         std::index_sequence<H...>) {
  return (std::isfinite(p.*kStateRegistry[S].x) && ...) &&
         ((kRangeLimits[R].lo <= p.*kRangeLimits[R].var && p.*kRangeLimits[R].var <= kRangeLimits[R].hi) &&
          ...) &&
         (!(p.*kHoldupLimits[H].dens * kHoldupLimits[H].volume < std::fabs(p.*kHoldupLimits[H].outflow) * dt) &&
          ...);
}

}  // namespace

bool CheckSimulationLimits(Engine& e) {
  if (e.limitStop) return false;
  // the engine's own plant is screened at once; a violation is then looked for in order
  const bool builtIn = e.rangeLimits.data() == kRangeLimits.data() && e.rangeLimits.size() == kRangeLimits.size() &&
                       e.holdupLimits.data() == kHoldupLimits.data() &&
                       e.holdupLimits.size() == kHoldupLimits.size();
  if (builtIn && WithinBuiltInLimits(e.p, e.SimDt, std::make_index_sequence<kStateCount>(),
                                     std::make_index_sequence<kRangeLimits.size()>(),
                                     std::make_index_sequence<kHoldupLimits.size()>()))
    return false;
  return FindViolation(e);
}
