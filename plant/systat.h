// Superheated steam from enthalpy and pressure: a polynomial fit valid over the superheater region
// of the plant.
#pragma once

// h in Btu/lb, P in psia -> rho in lb/ft³, T in °R, s in Btu/(lb·°R). Returns 0.
int systat(double h, double P, double& rho, double& T, double& s);
