// Enthalpy of the water leaving the feed pumps, from the suction (deaerator water) density and the
// discharge pressure: the compression work of the booster and main pumps is folded into the fit.
#pragma once

// rhos  suction water density, lb/ft³
// P     pump discharge pressure, psia
// h     enthalpy of the discharged water, Btu/lb
int fpstat(double rhos, double P, double& h);
