// Density and temperature of compressed (subcooled) water from its enthalpy and pressure, fits
// valid over the feedwater and downcomer range of the plant.
#pragma once

// h    enthalpy, Btu/lb
// P    pressure, psia
// rho  density, lb/ft³
// T    temperature, °R
int fwstat(double h, double P, double& rho, double& T);

// Each fit on its own, for a caller that reads only one of them: the same values as fwstat's.
inline double fwstatRho(double h, double P) {
  const double h2 = h * h;
  const double P2 = P * P;
  return 71.143 - 0.0050804 * P - 0.032658 * h + 1.1688e-5 * h * P + 6.1657e-7 * P2 -
         3.0631e-5 * h2 - 2.3095e-12 * h2 * P2;
}

// the fit is in °F; 459.67 takes it to °R
inline double fwstatT(double h, double P) {
  const double h2 = h * h;
  const double P2 = P * P;
  return 146.98 - 0.088486 * P + 0.79716 * h + 1.8034e-4 * h * P + 1.0481e-5 * P2 - 1.8231e-4 * h2 -
         3.812e-11 * h2 * P2 + 459.67;
}
