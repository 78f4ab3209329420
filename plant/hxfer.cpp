/*
 * Raises the gas flow to its exponent and passes it to the header's inline overload, which does
 * the solving.
 */
#include "plant/hxfer.h"

#include <cmath>

double GasFlowFactor(double Wg) { return std::pow(Wg, hxfer_detail::kGasExp); }

int hxfer(double Wg, double Ws, double Cg, double Cs, double Ts, double Tgi, double Qx, double x,
          double& Tgo, double& Q, double& Tm, double& cpo) {
  return hxfer(Wg, GasFlowFactor(Wg), Ws, Cg, Cs, Ts, Tgi, Qx, x, Tgo, Q, Tm, cpo);
}
