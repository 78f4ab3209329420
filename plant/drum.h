// Mass and energy balance of a saturated two-phase vessel (the boiler drum, the deaerator).
#pragma once

// V      total volume of the vessel, ft³
// Vw     volume of water in it, ft³ (the rest, V − Vw, is steam)
// rhos   saturated steam density, lb/ft³ (the vessel's state besides Vw)
// rhow   saturated water density at rhos, lb/ft³
// hw     saturated water enthalpy at rhos, Btu/lb
// hs     saturated steam enthalpy at rhos, Btu/lb
// a1 a2  d(rhow)/d(rhos) = a1 + 2·a2·rhos
// b1..b3 d(hw)/d(rhos) = b1 + 2·b2·rhos + 3·b3·rhos²
// c1 c2  d(hs)/d(rhos) = c1 + 2·c2·rhos
// Win    net mass inflow, lb/s
// Hin    net enthalpy inflow, Btu/s
// dVw    d(Vw)/dt, ft³/s
// drhos  d(rhos)/dt, lb/ft³/s
int drum(double V, double Vw, double rhos, double rhow, double hw, double hs, double a1, double a2,
         double b1, double b2, double b3, double c1, double c2, double Win, double Hin, double& dVw,
         double& drhos);
