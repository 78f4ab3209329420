// High-pressure feedwater train from the deaerator to the drum: booster and main feed pumps on one
// shaft driven by the feed-pump turbine, the spray and leak-off lines at the pump discharge, the
// feedwater control valve, one lumped HP heater fed by the HP extraction and two IP extractions,
// and the economizer heated by the flue gas. The hydraulics are solved algebraically at every
// call; the shaft speed and the water enthalpies at the heater and economizer outlets are
// integrated. The heater and the economizer are each a lumped volume of uniform state, its
// outlet state; the state for properties and heat capacity is the mean of inlet and outlet.
//
// Fwtr2 runs ninth and last of the plant modules in a stage, so every plant input is of this
// stage: DrumPress (Boil2), the deaerator state, HpHtrDrainFlow and the LP heater values (Cndr2),
// the sprays (Shtr2, Rhtr2), the extractions and the feed-pump-turbine torque (Hpt2, Ilpt2), the
// economizer heat and metal temperature (Air2). FwVlvPos and the three own states are states of
// this stage. The outputs are read at the next stage: FwFlow, FeedPmpFlow and HpHtrDrainToDtr by
// Boil2, FwFlow and EconMeanTemp by Air2, FwPmpOutEnth by Shtr2 and Rhtr2, the LP heater means
// by Cndr2.
//
// Units: psia, °R, Btu/lb, lb/ft³, lb/s, Btu/s, ft³; torque in lbf·ft, speed in rad/s. Flows are
// positive from the deaerator towards the drum.
#include "plant/Fwtr2.h"

#include "plant/fpstat.h"
#include "plant/fwflow.h"
#include "plant/fwstat.h"
#include "core/Plant.h"

namespace {

constexpr double kValveMin = 1.0;  // feedwater valve signal range: shut at 1, fully open at 5
constexpr double kValveMax = 5.0;
constexpr double kShaftInertia = 2161.7;      // feed pumps and feed-pump turbine, lbf·ft·s²
constexpr double kEconWaterVolume = 2100.0;   // ft³
constexpr double kEconMetalMass = 721000.0;   // lb of economizer tubes
constexpr double kHtrWaterVolume = 114.67;    // ft³, feedwater side of the HP heater
constexpr double kHtrMetalMass = 108400.0;    // lb of HP heater tubes
constexpr double kMetalCp = 0.11;             // Btu/(lb·°R), both
constexpr double kHtrMetalTempFactor = 1.05;  // HP heater metal temperature over its water's
constexpr double kIn2PerFt2 = 144.0;
// feedwater flow, lb/s, below which the HP heater drains are not cascaded to the deaerator
constexpr double kDrainThreshold = 493.03;

}  // namespace

void Fwtr2(Plant& p) {
  // feedwater valve: the actuator state itself is held to [1, 5] (lower limit first), then the
  // opening fraction 0 to 1. c_fw gives the state its rate later in the stage; the hold is applied
  // again at every stage
  if (p.FwVlvPos < kValveMin) p.FwVlvPos = kValveMin;
  if (p.FwVlvPos > kValveMax) p.FwVlvPos = kValveMax;
  const double a = (p.FwVlvPos - kValveMin) / (kValveMax - kValveMin);

  // water density at the economizer outlet, at drum pressure
  p.EconWtrDens = fwstatRho(p.EconEnth, p.DrumPress);

  // pumps and line: the spray flows and the leak-off are taken at the pump discharge
  double Pm = 0.0, Pv = 0.0, Ph = 0.0, eta = 0.0;
  fwflow(p.ReHtrSprayFlow, p.SupHtrSprayFlow, p.DtrWtrDens, p.DtrPress, p.DrumPress, p.EconWtrDens,
         a, p.FeedPmpTurbSpeed, p.FeedPmpFlow, p.FwFlow, Pm, Pv, Ph, p.FwValvePressDrop, eta);

  // water leaving the pumps (also the spray water)
  fpstat(p.DtrWtrDens, Pm, p.FwPmpOutEnth);

  // HP heater outlet water temperature
  const double Th = fwstatT(p.HpHtrEnth, Ph);

  // heat the three extractions give the HP heater: steam in, condensed drains out, Btu/s
  const double Qh = p.HpExtFlow * p.HpTurbExhEnth + p.IpExt1Flow * p.IpExt1Enth +
                    p.IpExt2Flow * p.CrossEnth - p.HpHtrDrainFlow * p.HpHtrDrainEnth;

  // the drains cascade to the deaerator only at feedwater flows of 493.03 lb/s or more
  p.HpHtrDrainToDtr = p.HpHtrDrainFlow;
  if (p.FwFlow < kDrainThreshold) p.HpHtrDrainToDtr = 0.0;

  // mean states: economizer between HP heater outlet and drum, HP heater between valve outlet
  // and heater outlet; the LP heater's for Cndr2
  const double Pem = 0.5 * (Ph + p.DrumPress);
  const double hem = 0.5 * (p.HpHtrEnth + p.EconEnth);
  const double Phm = 0.5 * (Pv + Ph);
  const double hhm = 0.5 * (p.FwPmpOutEnth + p.HpHtrEnth);
  p.LpHtrMeanPress = 0.5 * (p.CondPmpDischPress + p.CondVlvInPress);
  p.LpHtrMeanEnth = 0.5 * (p.CondPmpOutEnth + p.LpHtrEnth);

  double rhoem = 0.0;
  fwstat(hem, Pem, rhoem, p.EconMeanTemp);
  const double rhohm = fwstatRho(hhm, Phm);

  // heat capacities in lb of water equivalent: water mass plus metal M·c·T_metal/h_mean; the
  // heater's metal runs 5 % above its outlet water temperature (in °R)
  const double Ce = kEconWaterVolume * rhoem + kEconMetalMass * kMetalCp * p.EconMetalTemp / hem;
  const double Ch =
      kHtrWaterVolume * rhohm + kHtrMetalMass * kMetalCp * (kHtrMetalTempFactor * Th) / hhm;

  // shaft: turbine torque less the pumps' load, hydraulic power w·ΔP·144/ρ (ft·lbf/s) over speed
  // and efficiency
  p.dFeedPmpTurbSpeed = (p.FeedPmpTurbTorque - p.FeedPmpFlow * (Pm - p.DtrPress) * kIn2PerFt2 /
                                                   (p.FeedPmpTurbSpeed * p.DtrWtrDens * eta)) /
                        kShaftInertia;

  // energy of the HP heater and the economizer: only the feedwater passes through them (the
  // sprays and the leak-off leave before the valve)
  p.dHpHtrEnth = (p.FwFlow * (p.FwPmpOutEnth - p.HpHtrEnth) + Qh) / Ch;
  p.dEconEnth = (p.FwFlow * (p.HpHtrEnth - p.EconEnth) + p.EconHeat) / Ce;
}
