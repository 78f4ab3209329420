// Superheated steam from density and enthalpy: a polynomial fit valid over the superheater and
// steam-chest region of the plant.
#pragma once

// rho in lb/ft³, h in Btu/lb -> P in psia, T in °R, s in Btu/(lb·°R). Returns 0.
int shstat(double rho, double h, double& P, double& T, double& s);
// The same pressure and temperature, without the entropy (a logarithm) where nothing reads it.
void shstatPT(double rho, double h, double& P, double& T);
