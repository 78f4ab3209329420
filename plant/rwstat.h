// Enthalpy of compressed water from its density and pressure (the water leaving the
// circulation pumps).
#pragma once

// rho  water density, lb/ft³
// P    pressure, psia
// h    enthalpy, Btu/lb
int rwstat(double rho, double P, double& h);
