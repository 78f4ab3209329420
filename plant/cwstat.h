// Density and temperature of condensate (subcooled water on the condensate side, from the hotwell
// to the deaerator) from its enthalpy and pressure.
#pragma once

// h    enthalpy, Btu/lb
// P    pressure, psia
// rho  density, lb/ft³
// T    temperature, °R
int cwstat(double h, double P, double& rho, double& T);
