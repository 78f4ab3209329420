#include "engine/limits.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/registry.h"

namespace {

constexpr TextId kNotFinite = msg::engine::limit::reason::not_finite;

bool Freeze(Engine& e, std::string_view name, double value, TextId reason) {
  e.limitStop = LimitStop{std::string(name), value, e.SimTime, Tr(reason)};
  e.SimPaused = 1;
  Notify(e, Tr(kLimitTitle), Tr(msg::engine::limit::stopped, e.SimTime, name, value, e.limitStop->reason));
  return true;
}

// The tests, one limit at a time (NaN fails the range).
inline bool InRange(const RangeLimit& r, const Plant& p) { return r.lo <= p.*r.var && p.*r.var <= r.hi; }
// The volume holds more than one step's outflow.
inline bool HoldsAStep(const HoldupLimit& h, const Plant& p, double dt) {
  return !(p.*h.dens * h.volume < std::fabs(p.*h.outflow) * dt);
}

// The first violation, in the order the limits are listed: states, ranges, hold-ups.
bool FindViolation(Engine& e) {
  for (const StateEntry& state : kStateRegistry) {
    const double x = e.p.*state.x;
    if (!std::isfinite(x)) return Freeze(e, state.name, x, kNotFinite);
  }
  for (const RangeLimit& r : e.rangeLimits)
    if (!InRange(r, e.p)) return Freeze(e, r.name, e.p.*r.var, r.reason);
  for (const HoldupLimit& h : e.holdupLimits)
    if (!HoldsAStep(h, e.p, e.SimDt)) return Freeze(e, h.name, e.p.*h.dens, h.reason);
  return false;
}

// The same tests on the built-in lists, their members and bounds known when compiling: true when
// none fails.
template <std::size_t... S, std::size_t... R, std::size_t... H>
bool WithinBuiltInLimits(const Plant& p, double dt, std::index_sequence<S...>, std::index_sequence<R...>,
                         std::index_sequence<H...>) {
  return (std::isfinite(p.*kStateRegistry[S].x) && ...) && (InRange(kRangeLimits[R], p) && ...) &&
         (HoldsAStep(kHoldupLimits[H], p, dt) && ...);
}

}  // namespace

Text LimitReasonOf(std::string_view spanish) {
  const auto is = [&](TextId id) { return Pattern(id, Lang::es) == spanish; };
  if (is(kNotFinite)) return Tr(kNotFinite);
  for (const RangeLimit& r : kRangeLimits)
    if (is(r.reason)) return Tr(r.reason);
  for (const HoldupLimit& h : kHoldupLimits)
    if (is(h.reason)) return Tr(h.reason);
  return Text(std::string(spanish));
}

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
