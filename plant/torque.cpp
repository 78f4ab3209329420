#include "plant/torque.h"

int torque(double we, double V, double p, double w, double K, double sm, double& T) {
  // synchronous speed and slip (positive below synchronous speed)
  const double ws = we / p;
  const double s = (ws - w) / ws;

  // torque-slip relation, odd in s. At zero slip sm/s is unbounded and the torque tends to zero:
  // that limit is returned rather than a division by zero.
  if (s == 0.0) {
    T = 0.0;
    return 0;
  }
  T = K * V * V / (s / sm + sm / s);
  return 0;
}
