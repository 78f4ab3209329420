// Hydraulics of the high-pressure feedwater path: the booster and main pumps in series on one
// shaft take deaerator water and discharge it into the spray lines and a constant leak-off (the
// bypass, which leaves at the pump discharge) and into the feedwater line: control valve, HP
// heater with its piping, and economizer, up to the drum.
#pragma once

// wr      reheater spray flow, lb/s
// ws      superheater spray flow, lb/s
// rhos    suction (deaerator water) density, lb/ft³
// Ps      suction (deaerator) pressure, psia
// Pd      drum pressure, psia
// rhoe    economizer water density, lb/ft³
// a       feedwater valve opening fraction, 0 (shut) to 1
// N       feed-pump shaft speed (main pump), rad/s
// w       pump discharge flow, lb/s (bypass plus feedwater)
// FwFlow  feedwater flow through valve, HP heater and economizer to the drum, lb/s
// Pm      main pump discharge pressure, psia
// Pv      valve outlet pressure, psia
// Ph      HP heater outlet (economizer inlet) pressure, psia
// dPv     pressure drop across the valve, psi
// eta     pump efficiency
// A shut valve (a at or below 1e-6) carries no feedwater: the whole pump flow goes to the bypass,
// and the line downstream of the valve stands at the drum pressure.
int fwflow(double wr, double ws, double rhos, double Ps, double Pd, double rhoe, double a, double N,
           double& w, double& FwFlow, double& Pm, double& Pv, double& Ph, double& dPv, double& eta);
