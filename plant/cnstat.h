// Condenser saturation state and the enthalpy of the wet steam that the LP turbine exhausts into
// it, as fits in the condenser pressure, valid over the condenser's range (about 0.5 to 1 psia).
#pragma once

// P     condenser (saturation) pressure, psia
// x     quality of the exhaust steam (0 saturated liquid, 1 saturated steam)
// h     enthalpy of the exhaust steam of quality x, Btu/lb
// rhof  saturated-liquid density (the hotwell water), lb/ft³
int cnstat(double P, double x, double& h, double& rhof);
