#include "plant/hxfer.h"

#include <cmath>

namespace {

constexpr double kGasExp = 0.6;       // exponent of the gas flow in the gas-side conductance
constexpr double kStmExp = 0.8;       // exponent of the steam flow in the steam-side conductance
constexpr double kCp0 = 0.2484;       // gas heat content h = cp0·T + cp1·T², Btu/lb, at x = 0
constexpr double kCp0X = 0.1428;      // change of cp0 per unit of x
constexpr double kCp1 = 1.02272e-05;  // Btu/(lb·°R²) at x = 0
constexpr double kCp1X = 3.5e-05;     // change of cp1 per unit of x

}  // namespace

double GasFlowFactor(double Wg) { return std::pow(Wg, kGasExp); }

int hxfer(double Wg, double Ws, double Cg, double Cs, double Ts, double Tgi, double Qx, double x,
          double& Tgo, double& Q, double& Tm, double& cpo) {
  return hxfer(Wg, GasFlowFactor(Wg), Ws, Cg, Cs, Ts, Tgi, Qx, x, Tgo, Q, Tm, cpo);
}

int hxfer(double Wg, double gasFlowFactor, double Ws, double Cg, double Cs, double Ts, double Tgi, double Qx,
          double x, double& Tgo, double& Q, double& Tm, double& cpo) {
  // a reversed steam flow cools the tubes as well as a forward one
  Ws = std::fabs(Ws);

  // film conductances in series, Btu/(s·°R)
  const double Ug = gasFlowFactor * Cg;
  const double Us = std::pow(Ws, kStmExp) * Cs;
  const double UA = Ug * Us / (Ug + Us);

  // gas heat content coefficients
  const double cp0 = kCp0 + kCp0X * x;
  const double cp1 = kCp1 + kCp1X * x;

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
