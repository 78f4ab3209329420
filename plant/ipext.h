// Steam extracted from the IP turbine to the HP feedwater heater, as polynomials of the hot reheat
// flow, and the heater's shell pressure as a polynomial of the crossover pressure.
#pragma once

// wrh: hot reheat flow into the IP turbine, lb/s; Px: crossover pressure, psia; hrh: IP inlet
// enthalpy, Btu/lb; hx: crossover enthalpy, Btu/lb -> ext1: extraction 1 flow, lb/s; ext2:
// extraction 2 flow, lb/s (it leaves at the crossover enthalpy hx); ext1Enth: extraction 1
// enthalpy, Btu/lb; Phh: HP heater shell pressure, psia. Returns 0.
int ipext(double wrh, double Px, double hrh, double hx, double& ext1, double& ext2,
          double& ext1Enth, double& Phh);
