/*
 * Evaluates bilinear fits in density and enthalpy, with the entropy added on top of the shared
 * pressure and temperature.
 */
#include "plant/rhstat.h"

#include <cmath>

void rhstatPT(double rho, double h, double& P, double& T) {
  const double rh = rho * h;
  P = 27.061 - 1019.1 * rho - 0.017354 * h + 1.2279 * rh;
  T = -2013.4 + 189.65 * rho + 1.9629 * h - 0.093054 * rh + 459.67;  // fitted in °F, +459.67 to °R
}

int rhstat(double rho, double h, double& P, double& T, double& s) {
  rhstatPT(rho, h, P, T);
  // The logarithm needs rho * h above zero.
  s = 1.5015 + 0.0038306 * rho + 0.00064181 * h - 0.10938 * std::log(rho * h);
  return 0;
}
