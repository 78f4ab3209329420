// Saturated-liquid enthalpy as a cubic fit in pressure, for the feedwater heater range (about 50
// to 100 psia).
#pragma once

// P: saturation pressure, psia -> hf: saturated-liquid enthalpy, Btu/lb. Returns 0.
int lsstat(double P, double& hf);
