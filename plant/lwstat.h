// Saturated-liquid enthalpy at low pressure as a cubic fit, for the LP heater drains (about 0.5
// to 5 psia).
#pragma once

// P: saturation pressure, psia -> hf: saturated-liquid enthalpy, Btu/lb. Returns 0.
int lwstat(double P, double& hf);
