/*
 * Evaluates one quadratic fit in density and pressure, cross term included.
 */
#include "plant/rwstat.h"

int rwstat(double rho, double P, double& h) {
  h = 658.45 + 11.887 * rho + 0.039498 * P - 0.00056695 * rho * P - 0.31712 * rho * rho -
      3.2973e-07 * P * P;
  return 0;
}
