// Steam path from the drum to the HP turbine first stage: primary superheater, spray attemperator,
// secondary superheater, throttle valve and steam chest. Each superheater and the steam chest is a
// lumped volume of uniform state; a superheater's state is also its outlet state, and the state for
// heat transfer is the mean of its inlet and outlet.
//
// Shtr2 runs second in a stage, after Air2 and before Boil2, Ilpt2 and Fwtr2, so:
//   - PriSupHtrHeat, SecSupHtrHeat and the two metal temperatures come from Air2 of this stage;
//   - DrumPress and DrumStmEnth come from Boil2 of the previous stage (Boil2 runs after Shtr2);
//   - FeedPmpTurbStmFlow (Ilpt2) and FwPmpOutEnth (Fwtr2) come from the previous stage;
//   - DrumStmDens, SupHtrSprayAct, TurbVlvPos and the five own states are states of this stage.
// Air2 reads the four mean values written here as they were at the previous stage.
//
// Units: psia, °R, Btu/lb, lb/ft³, lb/s, Btu/s, ft³; flows are positive in the direction of the
// steam path (drum -> primary -> secondary -> steam chest -> turbine).
#include "plant/Shtr2.h"

#include <cmath>

#include "core/signal.h"
#include "plant/shflow.h"
#include "plant/shstat.h"
#include "plant/systat.h"
#include "plant/spraymix.h"
#include "core/Plant.h"
#include "core/instruments.h"

namespace {

constexpr double kDrumSupHtrK = 0.00188;  // flow resistance drum -> primary superheater
constexpr double kSupHtrK = 0.0003162;    // flow resistance primary -> secondary superheater
constexpr double kThrottleK = 12.74214;   // throttle valve flow coefficient
constexpr double kFirstStageK = 15.6;     // HP turbine first-stage flow coefficient
constexpr double kLowLoadFlow = 506.7;    // low-load threshold on ThrottleFlow, lb/s
constexpr double kBleed0 = 101.56064;     // low-load bleed (lb/s), polynomial of DrumStmFlow
constexpr double kBleed1 = -0.39882;
constexpr double kBleed2 = 0.00048626;
constexpr double kPriVolume = plant::kPriSupHtrVolume;
constexpr double kSecVolume = plant::kSecSupHtrVolume;
constexpr double kChestVolume = plant::kStmChestVolume;
constexpr double kPriMetalMass = 350000.0;  // lb of primary superheater tubes
constexpr double kSecMetalMass = 800000.0;  // lb of secondary superheater tubes
constexpr double kMetalCp = 0.11;           // Btu/(lb·°R)
constexpr double kFullSpray = 100.0;        // lb/s of spray water at full opening

}  // namespace

void Shtr2(Plant& p) {
  double unusedP = 0.0;  // results of the property fits that this module does not use
  double unusedT = 0.0;
  double unusedS = 0.0;

  // spray: reverse acting, command -SupHtrSprayAct held to [-5, -1] (lower limit first);
  // 0 lb/s at an actuator of 5 or more, 100 lb/s at 1 or less
  p.SupHtrSprayFlow = control::SprayFlow(p.SupHtrSprayAct, -5.0, -1.0, kFullSpray, p.SupHtrSprayCmd);

  // throttle valve: the actuator state itself is held to [0, 5] (lower limit first). Only the
  // modules after Shtr2 in this stage see the held value: the integrator builds the next stage from
  // its saved state, so the hold is applied again at every stage
  if (p.TurbVlvPos < 0.0) p.TurbVlvPos = 0.0;
  if (p.TurbVlvPos > 5.0) p.TurbVlvPos = 5.0;
  p.ThrottleValveLift = p.TurbVlvPos / 5.0;

  // properties: primary pressure; main steam pressure, temperature and entropy; the steam chest
  // has the main-steam enthalpy (throttling at constant enthalpy)
  shstatPT(p.PriSupHtrDens, p.PriSupHtrEnth, p.PriSupHtrPress, unusedT);
  shstat(p.SecSupHtrDens, p.SecSupHtrEnth, p.SupHtrOutPress, p.SupHtrOutTemp, p.ThrottleEntropy);
  shstatPT(p.StmChestDens, p.SecSupHtrEnth, p.StmChestPress, unusedT);

  // drum outflow, referred to the upstream (drum) steam density; negative if the drum pressure
  // falls below the primary superheater pressure
  p.DrumSupHtrDP = p.DrumPress - p.PriSupHtrPress;
  shflow(p.DrumStmDens, p.DrumSupHtrDP, kDrumSupHtrK, p.DrumStmFlow);

  // throttle flow from main-steam conditions: W = K * lift * sqrt(P * rho)
  p.ThrottleValvePos = p.ThrottleValveLift;
  p.ThrottleFlow = std::sqrt(p.SupHtrOutPress * p.SecSupHtrDens) * kThrottleK * p.ThrottleValvePos;

  // low-load bleed off the primary superheater outlet (it does not reach the secondary)
  p.PriSupHtrBleedFlow = 0.0;
  if (p.ThrottleFlow < kLowLoadFlow) {
    p.PriSupHtrBleedFlow =
        kBleed0 + kBleed1 * p.DrumStmFlow + kBleed2 * p.DrumStmFlow * p.DrumStmFlow;
  }

  // flow into the secondary superheater (spray included), referred to the downstream (secondary)
  // steam density; the primary superheater's outflow is this flow less the spray, plus the bleed
  p.SupHtrDP = p.PriSupHtrPress - p.SupHtrOutPress;
  shflow(p.SecSupHtrDens, p.SupHtrDP, kSupHtrK, p.SecSupHtrInFlow);
  p.PriSupHtrOutFlow = p.SecSupHtrInFlow + p.PriSupHtrBleedFlow - p.SupHtrSprayFlow;

  // first-stage flow out of the steam chest into the HP turbine. A chest drained empty within a
  // step (a closed throttle, a stage's input density at or below zero) passes no steam; the
  // limits of simulation then stop the run on its density, with that reason.
  p.TurbStmFlow = p.StmChestDens > 0.0 && p.StmChestPress > 0.0
                      ? std::sqrt(p.StmChestDens * p.StmChestPress) * kFirstStageK
                      : 0.0;

  // at low load the feed-pump turbine draws main steam from the secondary superheater outlet
  p.FeedPmpTurbMainStmFlow = 0.0;
  if (p.ThrottleFlow < kLowLoadFlow) p.FeedPmpTurbMainStmFlow = p.FeedPmpTurbStmFlow;
  p.SecSupHtrOutFlow = p.ThrottleFlow + p.FeedPmpTurbMainStmFlow;

  // spray mixing: primary steam to the attemperator plus spray water at the feed-pump discharge
  // enthalpy; the mixture enters the secondary at the primary pressure. When the secondary's
  // pressure exceeds the primary's (a throttle nearly shut under a full spray) the steam flows
  // back into the attemperator and the inflow crosses zero (the published mean read 5257 Btu/lb
  // from streams of 1316 and 255 Btu/lb, and NaN a stage later)
  const plant::Mixture secIn =
      plant::MixWithSpray(p.PriSupHtrOutFlow - p.PriSupHtrBleedFlow, p.PriSupHtrEnth,
                          p.SupHtrSprayFlow, p.FwPmpOutEnth, p.SecSupHtrInFlow);
  p.SecSupHtrInEnth = secIn.enth;
  systat(p.SecSupHtrInEnth, p.PriSupHtrPress, p.SecSupHtrInDens, unusedT, unusedS);

  // mean (inlet/outlet average) states for the gas-side heat transfer of Air2
  p.PriSupHtrMeanFlow = (p.DrumStmFlow + p.PriSupHtrOutFlow) / 2.0;
  p.PriSupHtrMeanDens = (p.DrumStmDens + p.PriSupHtrDens) / 2.0;
  p.PriSupHtrMeanEnth = (p.DrumStmEnth + p.PriSupHtrEnth) / 2.0;
  p.SecSupHtrMeanFlow = (p.SecSupHtrInFlow + p.SecSupHtrOutFlow) / 2.0;
  p.SecSupHtrMeanDens = (p.SecSupHtrInDens + p.SecSupHtrDens) / 2.0;
  p.SecSupHtrMeanEnth = (p.SecSupHtrInEnth + p.SecSupHtrEnth) / 2.0;
  shstatPT(p.PriSupHtrMeanDens, p.PriSupHtrMeanEnth, unusedP, p.PriSupHtrMeanTemp);
  shstatPT(p.SecSupHtrMeanDens, p.SecSupHtrMeanEnth, unusedP, p.SecSupHtrMeanTemp);

  // heat capacities in lb of steam equivalent: steam mass plus metal M * c * T_metal / h_mean
  p.PriSupHtrStmMass = p.PriSupHtrMeanDens * kPriVolume;
  p.PriSupHtrHeatCap =
      p.PriSupHtrStmMass + kPriMetalMass * kMetalCp * p.PriSupHtrMetalTemp / p.PriSupHtrMeanEnth;
  p.SecSupHtrStmMass = p.SecSupHtrMeanDens * kSecVolume;
  p.SecSupHtrHeatCap =
      p.SecSupHtrStmMass + kSecMetalMass * kMetalCp * p.SecSupHtrMetalTemp / p.SecSupHtrMeanEnth;

  // derivatives: mass balance of each volume (lb/ft³/s), energy of each superheater (Btu/lb/s)
  p.dPriSupHtrDens = (p.DrumStmFlow - p.PriSupHtrOutFlow) / kPriVolume;
  p.dPriSupHtrEnth =
      (p.DrumStmFlow * p.DrumStmEnth - p.PriSupHtrOutFlow * p.PriSupHtrEnth + p.PriSupHtrHeat) /
      p.PriSupHtrHeatCap;
  p.dSecSupHtrDens = (p.SecSupHtrInFlow - p.SecSupHtrOutFlow) / kSecVolume;
  p.dSecSupHtrEnth =
      (secIn.flux - p.SecSupHtrOutFlow * p.SecSupHtrEnth + p.SecSupHtrHeat) / p.SecSupHtrHeatCap;
  p.dStmChestDens = (p.ThrottleFlow - p.TurbStmFlow) / kChestVolume;
}
