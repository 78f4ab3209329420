// Low-pressure water side of the cycle: the condenser, whose pressure follows the crossover
// pressure; two motor-driven condensate pumps in parallel, their line through the LP heater and
// the condensate valve into the deaerator, less a bypass flow that does not reach it; one
// lumped LP heater fed by two LP extractions; and the deaerator's saturation state and auxiliary
// inflows, for the deaerator balance of Boil2.
//
// Cndr2 runs seventh in a stage, after Ilpt2 and before Boil2 and Fwtr2, so:
//   - CrossPress and the LP extractions (Ilpt2), HpExtFlow (Hpt2), DrumStmFlow and TurbStmFlow
//     (Shtr2) are of this stage;
//   - LpHtrMeanEnth and LpHtrMeanPress come from Fwtr2 of the previous stage (their built-in
//     values at the very first stage);
//   - LpHtrEnth, CondPmpSpeed, CondVlvPos and the deaerator states DtrStmDens and DtrWtrVol are
//     states of this stage.
// Ilpt2 reads CondPress and LpExhEnth written here as they were at the previous stage.
//
// Units: psia, °R, Btu/lb, lb/ft³, lb/s, Btu/s, ft³, rad/s, lbf·ft. Flows are positive from the
// hotwell towards the deaerator.
#include "plant/Cndr2.h"

#include "plant/cnstat.h"
#include "plant/cpstat.h"
#include "plant/cwflow.h"
#include "plant/cwstat.h"
#include "plant/destat.h"
#include "plant/destmr.h"
#include "plant/lwstat.h"
#include "plant/torque.h"
#include "core/Plant.h"

namespace {

constexpr double kVlvMin = 1.0;  // condensate valve signal range: shut at 1, fully open at 5
constexpr double kVlvMax = 5.0;
constexpr double kVlvFullOpening = 1.0;  // opening fraction at a signal of 5
constexpr double kCondP0 = 0.26449;      // condenser pressure (psia), quadratic in CrossPress
constexpr double kCondP1 = 0.000138076;
constexpr double kCondP2 = 1.30065e-05;
constexpr double kExhQuality = 0.92632;  // quality of the LP exhaust steam
constexpr double kCondPumps = 2.0;       // condensate pumps in parallel
constexpr double kMotorPolePairs = 2.0;
constexpr double kMotorTorqueConst = 0.000615533;  // lbf·ft/V²
constexpr double kMotorBreakdownSlip = 0.05;
constexpr double kPumpInertia = 468.0;        // one pump and its motor, lbf·ft·s²
constexpr double kInPerFt2 = 144.0;           // in²/ft²
constexpr double kHtrMetalMass = 70376.0;     // lb of LP heater tubes
constexpr double kHtrMetalCp = 0.11;          // Btu/(lb·°R)
constexpr double kHtrMetalTempFactor = 1.05;  // metal temperature over water temperature
constexpr double kHtrWaterVolume = 93.02;     // ft³ of water in the LP heater
constexpr double kHtrConstHeat = 1647.52;     // constant heat input to the LP heater, Btu/s
constexpr double kLvl0 = -29.138;             // deaerator level, quadratic in DtrWtrVol
constexpr double kLvl1 = -0.0095377;
constexpr double kLvl2 = 2.026e-06;
constexpr double kDrumMiscFactor = 2.0;  // drum auxiliary steam per unit reaching the deaerator

}  // namespace

void Cndr2(Plant& p) {
  // condensate valve: the actuator state itself is held to [1, 5] (lower limit first); the
  // integrator builds the next stage from its saved state, so the hold is applied at every stage
  if (p.CondVlvPos < kVlvMin) p.CondVlvPos = kVlvMin;
  if (p.CondVlvPos > kVlvMax) p.CondVlvPos = kVlvMax;
  const double a = kVlvFullOpening * (p.CondVlvPos - kVlvMin) / (kVlvMax - kVlvMin);

  // deaerator saturation from its steam density (Boil2 uses these at this stage)
  destat(p.DtrStmDens, p.DtrWtrDens, p.DtrWtrEnth, p.DtrStmEnth, p.DtrPress);

  // condensate density at the valve: LP heater outlet enthalpy at the deaerator pressure
  const double rhov = cwstatRho(p.LpHtrEnth, p.DtrPress);

  // condenser pressure from the crossover pressure; exhaust enthalpy and hotwell density
  p.CondPress = kCondP0 + kCondP1 * p.CrossPress + kCondP2 * p.CrossPress * p.CrossPress;
  double rhof = 0.0;
  cnstat(p.CondPress, kExhQuality, p.LpExhEnth, rhof);

  // pumps, line and valve: total flow, flow of one pump, pressures, flow reaching the deaerator
  double w = 0.0, bypass = 0.0, eta = 0.0;
  cwflow(p.CondPress, rhof, rhov, p.DtrPress, p.CondPmpSpeed, a, kCondPumps, p.CondFlow, w,
         p.CondPmpDischPress, p.CondVlvInPress, bypass, p.DtrCondInFlow, eta);

  // condensate enthalpy at the pump discharge, the LP heater inlet
  cpstat(rhof, p.CondPmpDischPress, p.CondPmpOutEnth);

  // LP heater outlet temperature, °R
  const double Tl = cwstatT(p.LpHtrEnth, p.CondVlvInPress);

  // extraction heat to the LP heater: each extraction condenses to saturated liquid at its
  // pressure, and the drains leave the cycle
  double h2 = 0.0, h1 = 0.0;
  lwstat(p.LpExt2Press, h2);
  lwstat(p.LpExt1Press, h1);
  const double Ql = p.LpExt1Flow * (p.LpExt1Enth - h1) + p.LpExt2Flow * (p.LpExt2Enth - h2);

  // the HP heater drains: its three extractions
  p.HpHtrDrainFlow = p.HpExtFlow + p.IpExt1Flow + p.IpExt2Flow;

  // LP heater heat capacity in lb of water equivalent: water mass at the mean state plus the
  // metal M·c·T_metal/h_mean
  const double rhol = cwstatRho(p.LpHtrMeanEnth, p.LpHtrMeanPress);
  const double Cl = kHtrWaterVolume * rhol +
                    kHtrMetalMass * kHtrMetalCp * (kHtrMetalTempFactor * Tl) / p.LpHtrMeanEnth;

  // auxiliary deaerator inflows; m3 is drum steam, so it enters at the saturated steam enthalpy
  // of the deaerator, and twice m3 leaves the drum
  double m1 = 0.0, m2 = 0.0, m3 = 0.0, e1 = 0.0, e2 = 0.0;
  destmr(p.DrumStmFlow, p.TurbStmFlow, m1, m2, m3, e1, e2);
  const double e3 = p.DtrStmEnth;
  p.DrumMiscOutFlow = kDrumMiscFactor * m3;
  p.DtrMiscFlowIn = m1 + m2 + m3;
  p.DtrMiscEnergyIn = m1 * e1 + m2 * e2 + m3 * e3;

  // condensate-pump motor torque, lbf·ft
  double Tm = 0.0;
  torque(p.SyncSpeed, p.MotorVoltage, kMotorPolePairs, p.CondPmpSpeed, kMotorTorqueConst,
         kMotorBreakdownSlip, Tm);
  LoseTorque(Tm, p.DriveLoss_CondPmp);

  // deaerator level
  p.DtrLvl = kLvl0 + kLvl1 * p.DtrWtrVol + kLvl2 * p.DtrWtrVol * p.DtrWtrVol;

  // pump speed: one motor against one pump, whose load torque is its hydraulic power
  // w·ΔP·144/ρ (ft·lbf/s) over speed and efficiency. A shut valve (w = 0) leaves no load torque,
  // and the efficiency there is still positive (4.34174e-07·N²)
  p.dCondPmpSpeed =
      (Tm - w * (p.CondPmpDischPress - p.CondPress) * kInPerFt2 / (p.CondPmpSpeed * rhof * eta)) /
      kPumpInertia;

  // LP heater energy: the total pumped flow passes through it, heated by the extractions and the
  // constant heat input (the bypass reduces only the flow that reaches the deaerator)
  p.dLpHtrEnth = (p.CondFlow * (p.CondPmpOutEnth - p.LpHtrEnth) + Ql + kHtrConstHeat) / Cl;
}
