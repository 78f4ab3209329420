// Enthalpy of the condensate leaving the condensate pumps, from the suction (hotwell) density and
// the discharge pressure.
#pragma once

// rho  density of the water at the pump suction, lb/ft³
// P    pump discharge pressure, psia
// h    enthalpy at the discharge, Btu/lb
int cpstat(double rho, double P, double& h);
