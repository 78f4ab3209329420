/*
 * Evaluates the header's two inline fits in a single call.
 */
#include "plant/fwstat.h"

int fwstat(double h, double P, double& rho, double& T) {
  rho = fwstatRho(h, P);
  T = fwstatT(h, P);
  return 0;
}
