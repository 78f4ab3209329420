/*
 * Stops the run at the first violation, testing finite states, then ranges, then steam hold-up.
 * Once limitStop is set, later calls return false, so the first cause is kept and reported once.
 */
#include "engine/limits.h"

#include <cmath>
#include <cstdio>
#include <string>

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

}  // namespace

bool CheckSimulationLimits(Engine& e) {
  if (e.limitStop) return false;
  for (const StateEntry& state : kStateRegistry) {
    const double x = e.p.*state.x;
    if (!std::isfinite(x)) return Freeze(e, state.name, x, "el estado dejó de ser un número finito");
  }
  for (const RangeLimit& r : e.rangeLimits) {
    const double x = e.p.*r.var;
    if (!(r.lo <= x && x <= r.hi)) return Freeze(e, r.name, x, r.reason);
  }
  for (const HoldupLimit& h : e.holdupLimits) {
    // A volume of 1000 ft³ at 0.01 lb/ft³ holds 10 lb; an outflow of 120 lb/s over 0.1 s takes 12
    // lb, so the run freezes. Reverse flow counts by its size.
    const double rho = e.p.*h.dens;
    if (rho * h.volume < std::fabs(e.p.*h.outflow) * e.SimDt) return Freeze(e, h.name, rho, h.reason);
  }
  return false;
}
