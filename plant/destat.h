// Saturation state of the deaerator as fits in its saturated steam density, valid over the
// deaerator's operating range (about 40 to 60 psia).
#pragma once

// rhog  saturated steam density, lb/ft³
// rhof  saturated water density, lb/ft³ (linear in rhog: slope −19.61207)
// hf    saturated water enthalpy, Btu/lb (cubic in rhog)
// hg    saturated steam enthalpy, Btu/lb (linear in rhog: slope 224.556)
// P     saturation pressure, psia
// The slopes of these fits are the coefficients the deaerator's vessel balance uses.
int destat(double rhog, double& rhof, double& hf, double& hg, double& P);
