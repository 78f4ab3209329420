// Reheat steam from density and enthalpy: a polynomial fit valid over the reheater region of the
// plant (cold to hot reheat, about 500-600 psia).
#pragma once

// rho in lb/ft³, h in Btu/lb -> P in psia, T in °R, s in Btu/(lb·°R). Returns 0.
int rhstat(double rho, double h, double& P, double& T, double& s);
// The same pressure and temperature, without the entropy (a logarithm) where nothing reads it.
void rhstatPT(double rho, double h, double& P, double& T);
