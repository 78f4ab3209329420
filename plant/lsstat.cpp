/*
 * Evaluates one cubic in P; 100 psia gives about 299.85 Btu/lb.
 */
#include "plant/lsstat.h"

int lsstat(double P, double& hf) {
  hf = 4.15377 * P + 126.8737 - 0.04224 * P * P + 0.00018 * P * P * P;
  return 0;
}
