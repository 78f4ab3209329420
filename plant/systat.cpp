/*
 * Evaluates three bilinear fits sharing the product h·P, so each is linear in pressure at fixed
 * enthalpy.
 */
#include "plant/systat.h"

int systat(double h, double P, double& rho, double& T, double& s) {
  const double hP = h * P;
  rho = -1.9033 + 0.0013862 * h + 0.0067569 * P - 3.7659e-06 * hP;
  T = -1654.5 + 1.7443 * h + 0.34809 * P - 0.00020743 * hP + 459.67;  // fitted in °F, +459.67 to °R
  s = 0.46472 + 0.00079581 * h - 1.1683e-05 * P - 1.8658e-08 * hP;
  return 0;
}
