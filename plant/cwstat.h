// Density and temperature of condensate (subcooled water on the condensate side, from the hotwell
// to the deaerator) from its enthalpy and pressure.
#pragma once

// h    enthalpy, Btu/lb
// P    pressure, psia
// rho  density, lb/ft³
// T    temperature, °R
int cwstat(double h, double P, double& rho, double& T);

// Each fit on its own, for a caller that reads only one of them: the same values as cwstat's.
inline double cwstatRho(double h, double P) {
  return 62.633 + 0.00023086 * P - 0.007847 * h + 8.4526e-07 * h * P - 1.3075e-07 * P * P -
         4.4171e-05 * h * h;
}

// the fit is in °F; 459.67 takes it to °R
inline double cwstatT(double h, double P) {
  return 31.363 - 0.0036799 * P + 1.0224 * h + 2.2581e-06 * h * P + 1.3108e-06 * P * P -
         9.8358e-05 * h * h + 459.67;
}
