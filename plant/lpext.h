// Steam extracted from the LP turbine to the LP feedwater heater (extractions 1 and 2) and to the
// deaerator (extraction 3), as polynomials of the LP inlet flow, with the drain pressures and the
// extraction enthalpies from the crossover and condenser states.
#pragma once

// w: LP turbine inlet flow, lb/s; Px: crossover pressure, psia; Pc: condenser pressure, psia;
// hx: crossover enthalpy, Btu/lb; hc: LP exhaust enthalpy, Btu/lb.
// Results, in this order: the three flows ext1, ext2, ext3 (lb/s); the two drain pressures press1
// (extraction 1) and press2 (extraction 2), psia; the three enthalpies enth1, enth2, enth3
// (Btu/lb). Returns 0.
int lpext(double w, double Px, double Pc, double hx, double hc, double& ext1, double& ext2,
          double& ext3, double& press1, double& press2, double& enth1, double& enth2,
          double& enth3);
