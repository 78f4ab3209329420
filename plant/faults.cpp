/*
 * Overwrites the derivatives of faulted actuators, never their positions; healthy ones keep their
 * controller's value.
 */
#include "plant/faults.h"

#include <algorithm>

#include "core/Plant.h"

namespace {

constexpr double kClosing = 0.1;  // s: within this of its fault's position, an actuator closes the rest

void Override(int fault, double target, double rate, double x, double& dx) {
  if (fault == 0) return;
  // The rate must not be negative, or clamp's bounds cross. At rate 0.05, a gap of 0.5 gives 0.05
  // and 0.002 gives 0.02.
  dx = rate == 0.0 ? 0.0 : std::clamp((target - x) / kClosing, -rate, rate);
}

}  // namespace

void FaultedActuators(Plant& p) {
#define CALDA_FAULT_OVERRIDE(x) Override(p.ActFault_##x, p.ActTarget_##x, p.ActRate_##x, p.x, p.d##x);
  CALDA_FAULT_ACTUATORS(CALDA_FAULT_OVERRIDE)
#undef CALDA_FAULT_OVERRIDE
}

bool AnyActuatorFault(const Plant& p) {
  int any = 0;
#define CALDA_FAULT_FLAG(x) any |= p.ActFault_##x;
  CALDA_FAULT_ACTUATORS(CALDA_FAULT_FLAG)
#undef CALDA_FAULT_FLAG
  return any != 0;
}
