/*
 * Fits steam properties bilinearly in density and enthalpy; the full call reuses the pressure and
 * temperature routine, then adds entropy.
 */
#include "plant/shstat.h"

#include <cmath>

void shstatPT(double rho, double h, double& P, double& T) {
  const double rh = rho * h;
  P = -291.36 - 964.04 * rho + 0.21781 * h + 1.1815 * rh;
  T = -1745.1 + 129.1 * rho + 1.8107 * h - 0.066313 * rh + 459.67;  // fitted in °F, +459.67 to °R
}

int shstat(double rho, double h, double& P, double& T, double& s) {
  shstatPT(rho, h, P, T);
  // Defined only for positive rho * h.
  s = 1.3136 - 0.0017799 * rho + 0.00063573 * h - 0.083591 * std::log(rho * h);
  return 0;
}
