// Reheater: the cold reheat steam from the HP turbine exhaust, mixed with reheat spray water, is
// heated by the flue gas and leaves as hot reheat steam to the IP turbine. The reheater is one
// lumped volume of uniform state, which is also its outlet state; the state for heat transfer is
// the mean of its inlet and outlet.
//
// Rhtr2 runs fourth in a stage, after Air2, Shtr2 and Hpt2 and before Ilpt2 and Fwtr2, so:
//   - ReHtrHeat and ReHtrMetalTemp come from Air2 of this stage (Air2 itself used the mean flow and
//     temperature written here at the previous stage);
//   - HpExhFlow, HpTurbExhEnth and HpExhPress come from Hpt2 of this stage (Hpt2 used the
//     ReHtrOutPress and HotReHtrFlow written here at the previous stage);
//   - FwPmpOutEnth (Fwtr2) comes from the previous stage;
//   - BurnerTiltPos (already held to [1, 5] by Air2) and the two own states are of this stage.
//
// Units: psia, °R, Btu/lb, lb/ft³, lb/s, Btu/s, ft³; flows are positive along the steam path
// (HP exhaust -> reheater -> IP turbine).
#include "plant/Rhtr2.h"

#include <cmath>

#include "core/signal.h"
#include "plant/rhstat.h"
#include "plant/rystat.h"
#include "plant/spraymix.h"
#include "core/Plant.h"
#include "core/instruments.h"

namespace {

constexpr double kOutletK = 51.78706;    // reheater outlet flow coefficient: W = K sqrt(rho P)
constexpr double kVolume = plant::kReHtrVolume;
constexpr double kMetalMass = 944000.0;  // lb of reheater tubes
constexpr double kMetalCp = 0.11;        // Btu/(lb·°R)
constexpr double kFullSpray = 50.0;      // lb/s of spray water at full opening

}  // namespace

void Rhtr2(Plant& p) {
  double unusedP = 0.0;  // results of the property fits that this module does not use
  double unusedT = 0.0;
  double unusedS = 0.0;

  // spray: reverse acting on the burner-tilt actuator, command -BurnerTiltPos held to [-2, -1]
  // (lower limit first); 50 lb/s at a tilt of 1 or less, none at 2 or more. The actuator state
  // itself is not written
  p.ReHtrSprayFlow = control::SprayFlow(p.BurnerTiltPos, -2.0, -1.0, kFullSpray, p.ReHtrSprayCmd);

  // the valve between reheater and IP turbine is always fully open
  p.ReHtrValvePos = 1.0;

  // hot reheat (outlet) state from the reheater's own state
  rhstat(p.ReHtrDens, p.ReHtrEnth, p.ReHtrOutPress, p.ReHtrOutTemp, p.ReHtrOutEntropy);

  // inflow: HP exhaust steam plus spray water
  p.ReHtrInFlow = p.HpExhFlow + p.ReHtrSprayFlow;

  // outflow to the IP turbine from outlet conditions: W = K * valve * sqrt(rho * P)
  p.ReHtrOutFlow = std::sqrt(p.ReHtrDens * p.ReHtrOutPress) * kOutletK * p.ReHtrValvePos;
  p.HotReHtrFlow = p.ReHtrOutFlow;

  // spray mixing: cold reheat steam and spray water at the feed-pump discharge enthalpy; the
  // mixture enters at the HP exhaust pressure. The HP exhaust flow turns negative when the HP
  // extraction takes more than the turbine passes (valves nearly shut); with the spray open the
  // inflow then crosses zero (the published mean read 43 634 Btu/lb from streams of 1272 and 300
  // Btu/lb, and the banks' heat balance went NaN)
  const plant::Mixture in =
      plant::MixWithSpray(p.HpExhFlow, p.HpTurbExhEnth, p.ReHtrSprayFlow, p.FwPmpOutEnth, p.ReHtrInFlow);
  p.ReHtrInEnth = in.enth;
  rystat(p.ReHtrInEnth, p.HpExhPress, p.ReHtrInDens, unusedT, unusedS);

  // mean (inlet/outlet average) state for the gas-side heat transfer of Air2
  p.ReHtrMeanFlow = (p.ReHtrInFlow + p.HotReHtrFlow) / 2.0;
  p.ReHtrMeanDens = (p.ReHtrInDens + p.ReHtrDens) / 2.0;
  p.ReHtrMeanEnth = (p.ReHtrInEnth + p.ReHtrEnth) / 2.0;
  rhstatPT(p.ReHtrMeanDens, p.ReHtrMeanEnth, unusedP, p.ReHtrMeanTemp);

  // heat capacity in lb of steam equivalent: steam mass plus metal M * c * T_metal / h_mean
  p.ReHtrStmMass = p.ReHtrMeanDens * kVolume;
  p.ReHtrHeatCap = p.ReHtrStmMass + kMetalMass * kMetalCp * p.ReHtrMetalTemp / p.ReHtrMeanEnth;

  // derivatives: mass balance of the volume (lb/ft³/s) and its energy (Btu/lb/s)
  p.dReHtrDens = (p.ReHtrInFlow - p.ReHtrOutFlow) / kVolume;
  p.dReHtrEnth = (in.flux - p.ReHtrOutFlow * p.ReHtrEnth + p.ReHtrHeat) / p.ReHtrHeatCap;
}
