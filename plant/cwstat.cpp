/*
 * Evaluates both inline fits at the same enthalpy and pressure.
 */
#include "plant/cwstat.h"

int cwstat(double h, double P, double& rho, double& T) {
  rho = cwstatRho(h, P);
  T = cwstatT(h, P);
  return 0;
}
