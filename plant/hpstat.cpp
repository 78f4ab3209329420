#include "plant/hpstat.h"

int hpstat(double s_in, double P_exh, double eta, double h_in, double& h_exh) {
  // enthalpy at the exhaust pressure on the throttle isentrope, Btu/lb (fit)
  const double h_is = 1065.28 * s_in - 485.23 + 0.232 * P_exh;
  // eta = (h_in - h_exh) / (h_in - h_is)
  h_exh = h_in - eta * (h_in - h_is);
  return 0;
}
