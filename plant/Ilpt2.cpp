// IP and LP turbines around one dynamic volume, the crossover between them. Hot reheat steam
// expands in the IP turbine to the crossover state; the crossover feeds the LP turbine, which
// exhausts to the condenser. The IP extractions (to the HP heater) and, at normal load, the
// feed-pump-turbine steam are drawn from the crossover; the LP extractions (to the LP heater and
// the deaerator) are computed from the LP flow but taken out of no balance. The module also gives
// the total mechanical power of the HP, IP and LP turbines and the feed-pump-turbine torque.
//
// Ilpt2 runs fifth in a stage, after Air2, Shtr2, Hpt2 and Rhtr2 and before Genr2, Cndr2 and
// Fwtr2, so:
//   - HpTurbPower (Hpt2), ReHtrOutEntropy and HotReHtrFlow (Rhtr2) and FeedPmpTurbMainStmFlow
//     (Shtr2) are of this stage;
//   - CondPress and LpExhEnth come from Cndr2 of the previous stage (their built-in values at the
//     very first stage);
//   - CrossDens, ReHtrEnth, SecSupHtrEnth, FeedPmpTurbSpeed and FeedPmpTurbValvePos are states of
//     this stage.
// Shtr2 reads FeedPmpTurbStmFlow written here as it was at the previous stage.
//
// Units: lb/s, psia, Btu/lb, Btu/(lb·°R), lb/ft³, ft³; power in ft·lbf/s, torque in lbf·ft.
#include "plant/Ilpt2.h"

#include <cmath>

#include "plant/crstat.h"
#include "plant/fpturb.h"
#include "plant/ipext.h"
#include "plant/lpext.h"
#include "plant/lsstat.h"
#include "core/Plant.h"
#include "core/instruments.h"

namespace {

constexpr double kIpEta = 0.814;         // IP isentropic efficiency
constexpr double kIpPowerFactor = 0.93;  // shaft power per unit of IP steam work
constexpr double kLpPowerFactor = 0.93;  // shaft power per unit of LP steam work
constexpr double kLpFlowK = 126.41;      // LP inlet flow coefficient: W = K * sqrt(rho * P)
constexpr double kCrossVolume = plant::kCrossVolume;
constexpr double kFptValveMin = 1.0;     // feed-pump-turbine valve signal range, 0 to 50 lb/s
constexpr double kFptValveMax = 5.0;
constexpr double kFptMaxFlow = 50.0;  // lb/s at a valve signal of 5
constexpr double kFtLbfPerBtu = 778.17;

}  // namespace

void Ilpt2(Plant& p) {
  const double wrh = p.HotReHtrFlow;  // IP inlet flow, lb/s
  const double hrh = p.ReHtrEnth;     // IP inlet enthalpy, Btu/lb

  // feed-pump-turbine valve: the actuator state itself is held to [1, 5] (lower limit first); the
  // integrator builds the next stage from its saved state, so the hold is applied at every stage
  if (p.FeedPmpTurbValvePos < kFptValveMin) p.FeedPmpTurbValvePos = kFptValveMin;
  if (p.FeedPmpTurbValvePos > kFptValveMax) p.FeedPmpTurbValvePos = kFptValveMax;
  p.FeedPmpTurbStmFlow =
      kFptMaxFlow * (p.FeedPmpTurbValvePos - kFptValveMin) / (kFptValveMax - kFptValveMin);

  // IP expansion to the crossover state
  crstat(p.ReHtrOutEntropy, p.CrossDens, kIpEta, hrh, p.CrossEnth, p.CrossPress);

  // LP inlet flow from the crossover state
  p.LpTurbFlow = kLpFlowK * std::sqrt(p.CrossDens * p.CrossPress);

  // power: the IP and LP turbines are credited with their full inlet flows, extractions included
  const double ipPower = wrh * (hrh - p.CrossEnth) * kFtLbfPerBtu * kIpPowerFactor;
  const double lpPower = p.LpTurbFlow * (p.CrossEnth - p.LpExhEnth) * kFtLbfPerBtu * kLpPowerFactor;
  p.TurbMechPower = p.HpTurbPower + ipPower + lpPower;

  // IP extractions to the HP heater and the heater's shell pressure
  double hpHtrPress = 0.0;  // psia
  ipext(wrh, p.CrossPress, hrh, p.CrossEnth, p.IpExt1Flow, p.IpExt2Flow, p.IpExt1Enth, hpHtrPress);

  // feed-pump-turbine steam drawn from the crossover, unless main steam feeds it (low load)
  double fptDraw = p.FeedPmpTurbStmFlow;
  if (p.FeedPmpTurbMainStmFlow > 0.0) fptDraw = 0.0;

  // net flow into the crossover
  const double crossInFlow = wrh - p.IpExt1Flow - p.IpExt2Flow - fptDraw;

  // LP extractions to the LP heater and the deaerator
  lpext(p.LpTurbFlow, p.CrossPress, p.CondPress, p.CrossEnth, p.LpExhEnth, p.LpExt1Flow,
        p.LpExt2Flow, p.LpExt3Flow, p.LpExt1Press, p.LpExt2Press, p.LpExt1Enth, p.LpExt2Enth,
        p.DtrExtrStmEnth);

  // HP heater drain: saturated liquid at the shell pressure
  lsstat(hpHtrPress, p.HpHtrDrainEnth);

  // feed-pump turbine, on crossover steam or, at low load, on throttle steam
  double fptInEnth = p.CrossEnth;
  if (p.FeedPmpTurbMainStmFlow > 0.0) fptInEnth = p.SecSupHtrEnth;
  double fptPower = 0.0;  // ft·lbf/s, not used elsewhere
  fpturb(p.FeedPmpTurbStmFlow, fptInEnth, p.FeedPmpTurbSpeed, p.FeedPmpTurbTorque, fptPower);
  LoseTorque(p.FeedPmpTurbTorque, p.DriveLoss_FeedPmpTurb);

  // crossover mass balance, lb/ft³/s
  p.dCrossDens = (crossInFlow - p.LpTurbFlow) / kCrossVolume;
}
