// Limits of simulation: beyond them the model's fits and flow laws stop meaning anything. After
// every tick each state must be finite and each monitored variable within its physical range; the
// first violation freezes the run (as PAUSE does, but for good) and is reported.
#pragma once

#include <array>
#include <string_view>

#include "sim/Sim.h"

struct RangeLimit {
  std::string_view name;
  double Plant::*var;
  double lo, hi;  // the variable must stay within [lo, hi]
  std::string_view reason;
};

// Physical ranges of the monitored variables; the plant modules add theirs beside their physics.
inline constexpr std::array<RangeLimit, 0> kRangeLimits{};

// Checks the states and the monitored ranges. On the first violation records it in s.limitStop,
// sets SimPaused, tells the operator and returns true.
bool CheckSimulationLimits(Sim& s);

inline constexpr const char* kLimitTitle = "Límite de simulación";
