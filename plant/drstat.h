// Saturation properties of the drum as polynomial fits in the saturated steam density, valid
// over the drum's operating range (about 2000 to 2900 psia).
#pragma once

// rhos  saturated steam density, lb/ft³
// rhow  saturated water density, lb/ft³
// hw    saturated water enthalpy, Btu/lb
// hs    saturated steam enthalpy, Btu/lb
// P     saturation pressure, psia
// Tsat  saturation temperature, °R
int drstat(double rhos, double& rhow, double& hw, double& hs, double& P, double& Tsat);
