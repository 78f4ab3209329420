// Auxiliary flows into the deaerator besides the condensate, the HP heater drains and the
// extraction steam: a constant flow (m1), one that follows the HP turbine flow (m2), and one of
// drum steam that follows the drum steam flow (m3, whose enthalpy is the caller's).
#pragma once

// q   steam flow from the drum to the superheater, lb/s
// w   HP turbine inlet flow, lb/s
// m1  constant auxiliary flow, lb/s, at enthalpy e1, Btu/lb
// m2  flow following the turbine flow, lb/s, at enthalpy e2, Btu/lb
// m3  flow following the drum steam flow, lb/s
int destmr(double q, double w, double& m1, double& m2, double& m3, double& e1, double& e2);
