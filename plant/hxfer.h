// Convective heat exchanger between flue gas and steam (or water), each side at its mean
// temperature: gas-side and steam-side film conductances in series. Temperatures in °R, flows in
// lb/s, heat in Btu/s.
#pragma once

#include <cmath>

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

namespace hxfer_detail {

inline constexpr double kGasExp = 0.6;       // exponent of the gas flow in the gas-side conductance
inline constexpr double kStmExp = 0.8;       // exponent of the steam flow in the steam-side conductance
inline constexpr double kCp0 = 0.2484;       // gas heat content h = cp0·T + cp1·T², Btu/lb, at x = 0
inline constexpr double kCp0X = 0.1428;      // change of cp0 per unit of x
inline constexpr double kCp1 = 1.02272e-05;  // Btu/(lb·°R²) at x = 0
inline constexpr double kCp1X = 3.5e-05;     // change of cp1 per unit of x

}  // namespace hxfer_detail

// Wg^0.6, the gas flow's share of the gas-side conductance: the banks in series on one gas flow
// compute it once and pass it to the same exchanger below.
double GasFlowFactor(double Wg);
// Defined here so that the banks' calls are compiled in place, each with its own constants and
// without the outputs its caller does not read.
inline int hxfer(double Wg, double gasFlowFactor, double Ws, double Cg, double Cs, double Ts, double Tgi,
                 double Qx, double x, double& Tgo, double& Q, double& Tm, double& cpo) {
  // a reversed steam flow cools the tubes as well as a forward one
  Ws = std::fabs(Ws);

  // film conductances in series, Btu/(s·°R)
  const double Ug = gasFlowFactor * Cg;
  const double Us = std::pow(Ws, hxfer_detail::kStmExp) * Cs;
  const double UA = Ug * Us / (Ug + Us);

  // gas heat content coefficients
  const double cp0 = hxfer_detail::kCp0 + hxfer_detail::kCp0X * x;
  const double cp1 = hxfer_detail::kCp1 + hxfer_detail::kCp1X * x;

  // heat given up by the gas, Wg·(h(Tgi) − h(Tgo)), equals UA·((Tgi + Tgo)/2 − Ts):
  // α·Tgo² + β·Tgo + γ = 0, positive root
  const double alpha = Wg * cp1;
  const double beta = UA / 2.0 + Wg * cp0;
  const double gamma = (UA / 2.0) * Tgi - UA * Ts - Wg * cp1 * Tgi * Tgi - Wg * cp0 * Tgi;
  Tgo = (std::sqrt(beta * beta - 4.0 * alpha * gamma) - beta) * 0.5 / alpha;

  // convective heat, and the heat into the steam with the additional heat
  const double Qc = Wg * (cp0 + cp1 * (Tgi + Tgo)) * (Tgi - Tgo);
  Q = Qc + Qx;

  // the tube wall carries only the convective heat through the steam film; with no steam flow
  // (an empty economizer when no feedwater reaches the drum) it takes the gas temperature, the
  // limit of Ts + Qc/Us = Ts + Ug/(Ug + Us)·((Tgi + Tgo)/2 − Ts) as Us goes to 0
  Tm = Us > 0.0 ? Ts + Qc / Us : (Tgi + Tgo) / 2.0;

  // specific heat at the outlet, dh/dT at Tgo
  cpo = cp0 + 2.0 * cp1 * Tgo;
  return 0;
}
