// Turbine-generator shaft as one rotating mass tied to an infinite bus of fixed frequency: the
// turbines' mechanical power against the electrical power sent to the bus gives the rotor speed,
// and the speed's difference from the bus frequency gives the rotor (load) angle.
//
// Genr2 runs sixth in a stage, after Ilpt2 and before Cndr2, so TurbMechPower is of this stage;
// SyncSpeed is a constant and the two own states are of this stage.
//
// Units: rad, rad/s; power in ft·lbf/s (442,800,000 ft·lbf/s is the rated 600 MW).
#include "plant/Genr2.h"

#include <cmath>

#include "core/Plant.h"

namespace {

constexpr double kPeakFactor = 2.0;          // peak transferable power / rated power
constexpr double kRatedPower = 442800000.0;  // ft·lbf/s, the rated 600 MW
constexpr double kInertia = 625000.0;        // rotor inertia, ft·lbf·s²
constexpr double kAngleCoef = 1.0;           // rad of angle per rad of speed difference
constexpr double kMWPerFtLbfS = 1.355e-6;    // MW per ft·lbf/s

}  // namespace

void Genr2(Plant& p) {
  // electrical power to the bus: at most twice the rated power, reached at an angle of pi/2
  p.GenElecPower = kPeakFactor * std::sin(p.GenRotorAngle) * kRatedPower;

  // turbine power in MW for the display
  p.TurbPowerMW = p.TurbMechPower * kMWPerFtLbfS;

  // swing equation in power form, J * w * dw/dt = P_mech - P_elec, without damping. GenDamping
  // (off, 0, unless the operator sets it) adds a damping power D * P_rated * (w - ws) / ws against
  // the speed's difference from the bus frequency; at 0 the published equation is computed as is.
  if (p.GenDamping == 0.0) {
    p.dGenRotorSpeed = (p.TurbMechPower - p.GenElecPower) / (p.GenRotorSpeed * kInertia);
  } else {
    const double damping = p.GenDamping * kRatedPower * (p.GenRotorSpeed - p.SyncSpeed) / p.SyncSpeed;
    p.dGenRotorSpeed = (p.TurbMechPower - p.GenElecPower - damping) / (p.GenRotorSpeed * kInertia);
  }

  // the angle moves with the speed's difference from the bus frequency
  p.dGenRotorAngle = kAngleCoef * (p.GenRotorSpeed - p.SyncSpeed);
}
