// Convective heat exchanger between flue gas and steam (or water), each side at its mean
// temperature: gas-side and steam-side film conductances in series. Temperatures in °R, flows in
// lb/s, heat in Btu/s.
#pragma once

// Wg    gas flow
// Ws    steam (or water) flow; only its magnitude is used
// Cg    gas-side coefficient: conductance Wg^0.6·Cg, Btu/(s·°R)
// Cs    steam-side coefficient: conductance |Ws|^0.8·Cs, Btu/(s·°R)
// Ts    mean steam temperature
// Tgi   gas inlet temperature
// Qx    additional heat received by the steam (radiation); it does not pass through the tube wall
//       film, so it does not raise the metal temperature
// x     gas composition parameter (0 for the plant's fuel)
// Tgo   gas outlet temperature
// Q     heat into the steam: the convective heat given up by the gas plus Qx
// Tm    tube metal temperature
// cpo   gas specific heat at the outlet temperature, Btu/(lb·°R)
// Returns 0.
int hxfer(double Wg, double Ws, double Cg, double Cs, double Ts, double Tgi, double Qx, double x,
          double& Tgo, double& Q, double& Tm, double& cpo);

// Wg^0.6, the gas flow's share of the gas-side conductance: the banks in series on one gas flow
// compute it once and pass it to the same exchanger below.
double GasFlowFactor(double Wg);
int hxfer(double Wg, double gasFlowFactor, double Ws, double Cg, double Cs, double Ts, double Tgi, double Qx,
          double x, double& Tgo, double& Q, double& Tm, double& cpo);
