#include "plant/crstat.h"

int crstat(double s, double rho, double eta, double h_in, double& h_out, double& P) {
  // enthalpy at the crossover density on the inlet isentrope, Btu/lb (fit)
  const double h_is = 683.58 * rho - 1211.8 + 1384.39 * s;
  // eta = (h_in - h_out) / (h_in - h_is)
  h_out = h_in - eta * (h_in - h_is);
  // crossover pressure from its enthalpy and density, psia (fit)
  P = 0.2783 * h_out - 381.05 + 668.609 * rho;
  return 0;
}
