// HP turbine as one algebraic expansion from the throttle to the cold reheat: part of the inlet
// flow is extracted to the HP feedwater heater, part is bled off out of the cycle, and the rest
// leaves to the reheater at an exhaust pressure set by the reheater.
//
// Hpt2 runs third in a stage, after Shtr2 and before Rhtr2, so TurbStmFlow and ThrottleEntropy are
// of this stage, while ReHtrOutPress and HotReHtrFlow are those Rhtr2 wrote at the previous stage
// (at the very first stage, their built-in values). SecSupHtrEnth and ReHtrDens are states of this
// stage.
//
// Units: lb/s, psia, Btu/lb, Btu/(lb·°R), lb/ft³; power in ft·lbf/s.
#include "plant/Hpt2.h"

#include "plant/hpext.h"
#include "plant/hpstat.h"
#include "core/Plant.h"

namespace {

constexpr double kEta0 = 0.589;              // isentropic efficiency at zero flow
constexpr double kEtaSlope = 0.0002317;      // its rise per lb/s of inlet flow
constexpr double kReHtrDropK = 4.590723e-5;  // reheater pressure drop: dP = K * W^2 / rho, psi
constexpr double kFtLbfPerBtu = 778.17;
constexpr double kStmFlowMeasGain =
    1.64384;  // 1250 lb/s reads 2054.8, the full scale of the signal

}  // namespace

void Hpt2(Plant& p) {
  const double w = p.TurbStmFlow;       // inlet flow, lb/s
  const double h_in = p.SecSupHtrEnth;  // throttle enthalpy, Btu/lb

  // withdrawals: the bleed-off leaves the cycle and is passed to no other module
  double bleed = 0.0;
  hpext(w, bleed, p.HpExtFlow);
  p.HpExhFlow = w - bleed - p.HpExtFlow;

  // isentropic efficiency, rising with the flow
  const double eta = kEtaSlope * w + kEta0;

  // exhaust pressure: reheater pressure plus the quadratic drop across the reheater
  p.HpExhPress = p.ReHtrOutPress + kReHtrDropK * p.HotReHtrFlow * p.HotReHtrFlow / p.ReHtrDens;

  // expansion to the exhaust pressure; the extraction leaves at the exhaust enthalpy
  hpstat(p.ThrottleEntropy, p.HpExhPress, eta, h_in, p.HpTurbExhEnth);

  // shaft power: the whole inlet flow does the work of the expansion
  p.HpTurbPower = w * (h_in - p.HpTurbExhEnth) * kFtLbfPerBtu;

  // steam-flow measurement
  p.StmFlowMeas = kStmFlowMeasGain * w;
}
