// Crossover (IP turbine exhaust) steam state after an expansion of given isentropic efficiency.
#pragma once

// s: IP inlet (hot reheat) entropy, Btu/(lb·°R); rho: crossover steam density, lb/ft³; eta: IP
// isentropic efficiency; h_in: IP inlet enthalpy, Btu/lb -> h_out: crossover enthalpy, Btu/lb;
// P: crossover pressure, psia. Returns 0.
int crstat(double s, double rho, double eta, double h_in, double& h_out, double& P);
