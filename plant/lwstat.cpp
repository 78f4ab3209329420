/*
 * Evaluates one cubic in P; 1 psia gives about 69.13 Btu/lb.
 */
#include "plant/lwstat.h"

int lwstat(double P, double& hf) {
  hf = 43.49757 * P + 32.5 - 7.38007 * P * P + 0.51472 * P * P * P;
  return 0;
}
