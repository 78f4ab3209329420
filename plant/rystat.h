// Reheat steam from enthalpy and pressure: a polynomial fit valid over the reheater region of the
// plant. Gives the density of the reheater inlet from the cold reheat pressure.
#pragma once

// h in Btu/lb, P in psia -> rho in lb/ft³, T in °R, s in Btu/(lb·°R). Returns 0.
int rystat(double h, double P, double& rho, double& T, double& s);
