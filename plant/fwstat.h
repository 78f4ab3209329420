// Density and temperature of compressed (subcooled) water from its enthalpy and pressure, fits
// valid over the feedwater and downcomer range of the plant.
#pragma once

// h    enthalpy, Btu/lb
// P    pressure, psia
// rho  density, lb/ft³
// T    temperature, °R
int fwstat(double h, double P, double& rho, double& T);
