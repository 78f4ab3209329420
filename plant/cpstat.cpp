/*
 * Computes h from a fit quadratic in density and pressure, cross term included.
 */
#include "plant/cpstat.h"

int cpstat(double rho, double P, double& h) {
  h = 24.79 * rho + 2668.5 - 1.7378 * P + 0.027264 * P * rho - 1.0745 * rho * rho +
      0.00010266 * P * P;
  return 0;
}
