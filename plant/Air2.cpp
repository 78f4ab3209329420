// Air and flue-gas side of the boiler: the firing actuators (fuel valve, FD and ID dampers, gas
// recirculation, burner tilt), the air and gas pressure-flow network driven by the FD and ID fans,
// the speeds of the two fan groups, the furnace radiation and the four convective banks the gas
// crosses on its way to the stack: primary superheater, secondary superheater, reheater,
// economizer.
//
// Air2 runs first in a stage, so every algebraic value it reads from another module carries that
// module's value of the previous stage (the built-in value at the very first stage):
//   - PriSupHtrMeanFlow/MeanTemp and SecSupHtrMeanFlow/MeanTemp from Shtr2,
//   - ReHtrMeanFlow/MeanTemp from Rhtr2, FwFlow and EconMeanTemp from Fwtr2.
// WtrWallTemp, the two fan speeds and the five actuator positions are states of this stage. The
// actuator states are held within their ranges in place: Shtr2, Rhtr2 and the controllers later in
// this stage see the held values; the integrator builds the next stage from its saved states, so
// the hold is applied again at every stage.
//
// Units: psia (absolute), °R, lb/s, Btu/s, rad/s, lbf·ft. Heat flows are positive from the gas to
// the steam or water.
#include "plant/Air2.h"

#include <cmath>

#include "plant/arflow.h"
#include "plant/fnxfer.h"
#include "plant/hxfer.h"
#include "plant/torque.h"
#include "core/Plant.h"

namespace {

// actuators: signals of 1 to 5
constexpr double kSigLo = 1.0;
constexpr double kSigHi = 5.0;
constexpr double kSigSpan = 4.0;
constexpr double kFullFuel = 90.0;        // lb/s of fuel at full signal
constexpr double kFullGasRecirc = 500.0;  // lb/s of recirculated gas at full signal
constexpr double kRecircPerFuel = 12.0;   // largest recirculated gas per unit of fuel flow
constexpr double kTiltMax = 0.5236;       // rad, burner tilt either way from horizontal
constexpr double kTiltSpan = 1.0472;      // rad, full tilt range

// waterwall radiation: tilt and burner elevation corrections of the coefficient at reference
constexpr double kTiltCoef = -0.286483;
constexpr double kRowElevation[] = {79.868, 72.201, 64.534, 56.867, 49.2};  // ft
constexpr double kBurnersPerRow[] = {4.0, 4.0, 4.0, 4.0, 4.0};
constexpr double kRefElevation = 64.534;       // ft
constexpr double kWwRadiation = 3.187029e-09;  // Btu/(s·°R⁴), waterwalls at reference
constexpr double kShRadiation = 1.38576e-10;  // Btu/(s·°R⁴), furnace gas -> primary superheater

// furnace streams
constexpr double kAirTemp = 510.0 + 88.0 + 350.0;  // °R, air leaving the air heater
constexpr double kAirCp = 0.252;                   // Btu/(lb·°R)
constexpr double kFuelHHV = 18600.0;               // Btu/lb
constexpr double kFuelCp = 0.49;                   // Btu/(lb·°R)
constexpr double kFuelTemp = 650.0;                // °R
constexpr double kCombustionEff = 1.0;
constexpr double kRecircCp = 0.27;           // Btu/(lb·°R)
constexpr double kRecircTemp0 = 929.69;      // °R, recirculated gas temperature at no fuel
constexpr double kRecircTempFuel = 2.15172;  // °R per lb/s of fuel
constexpr double kGasComp = 0.0;             // gas composition parameter of the plant's fuel

// convective banks: gas-side and steam-side coefficients
constexpr double kPriCg = 1.80123, kPriCs = 2.34465;
constexpr double kSecCg = 3.75513, kSecCs = 6.753101;
constexpr double kRhCg = 8.0954, kRhCs = 4.47939;
constexpr double kEcoCg = 9.32379, kEcoCs = 8.591464;

// fans and their motors
constexpr double kFdFans = 2.0;
constexpr double kIdFans = 2.0;
constexpr double kFdPolePairs = 6.0;
constexpr double kFdTorqueConst = 0.0041;  // lbf·ft/V²
constexpr double kIdPolePairs = 4.0;
constexpr double kIdTorqueConst = 0.00616;  // lbf·ft/V²
constexpr double kBreakdownSlip = 0.05;
constexpr double kFdInertia = 181900.0;  // lbf·ft·s², FD fan group
constexpr double kIdInertia = 188000.0;  // lbf·ft·s², ID fan group
constexpr double kFdDens = 0.0661;       // lb/ft³, air at the FD fans
constexpr double kIdDens = 0.044;        // lb/ft³, gas at the ID fans
constexpr double kSqInPerSqFt = 144.0;

// v held within [lo, hi]: the lower limit first, then the upper
double Held(double v, double lo, double hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

}  // namespace

void Air2(Plant& p) {
  // FD damper opening
  p.AirActPos = Held(p.AirActPos, kSigLo, kSigHi);
  const double vfd = Held((p.AirActPos - kSigLo) / kSigSpan, 0.0, 1.0);

  // fuel flow
  p.FuelActPos = Held(p.FuelActPos, kSigLo, kSigHi);
  p.FuelFlow = Held(kFullFuel * (p.FuelActPos - kSigLo) / kSigSpan, 0.0, kFullFuel);

  // ID damper opening
  p.FncPressActPos = Held(p.FncPressActPos, kSigLo, kSigHi);
  const double vid = Held((p.FncPressActPos - kSigLo) / kSigSpan, 0.0, 1.0);

  // gas recirculation: the actuator itself is pulled down to the signal of 12 × FuelFlow, so the
  // recirculated gas never exceeds 12 times the fuel flow (none without fuel)
  p.GasRecircActPos = Held(p.GasRecircActPos, kSigLo, kSigHi);
  const double uMax =
      Held(kSigSpan * (kRecircPerFuel * p.FuelFlow) / kFullGasRecirc + kSigLo, kSigLo, kSigHi);
  p.GasRecircActPos = Held(p.GasRecircActPos, kSigLo, uMax);
  p.GasRecircFlow =
      Held(kFullGasRecirc * (p.GasRecircActPos - kSigLo) / kSigSpan, 0.0, kFullGasRecirc);

  // burner tilt, rad: signal 3 is horizontal, above it the burners point up
  p.BurnerTiltPos = Held(p.BurnerTiltPos, kSigLo, kSigHi);
  p.BurnerTilt =
      Held(kTiltSpan * (p.BurnerTiltPos - kSigLo) / kSigSpan - kTiltMax, -kTiltMax, kTiltMax);

  // air and gas flow network; Widt and P4 are not used here
  double Wg = 0.0, Wfd = 0.0, Widt = 0.0, Wid = 0.0;
  double P1 = 0.0, P2 = 0.0, P4 = 0.0, P5 = 0.0, P6 = 0.0, etafd = 0.0, etaid = 0.0;
  arflow(kFdFans, kIdFans, p.FDFanSpeed, p.IDFanSpeed, p.GasRecircFlow, p.FuelFlow, vfd, vid,
         p.AirFlow, Wg, Wfd, Widt, Wid, P1, P2, p.FncPress, P4, P5, P6, etafd, etaid);

  // waterwall radiation coefficient: a burner tilted up (positive) moves the flame away from the
  // waterwalls and lowers their share; the elevation factor is the burners' mean elevation over
  // the reference (1 with the rows as built)
  const double Ft = 1.0 + (kTiltCoef * std::sin(p.BurnerTilt)) / std::cos(p.BurnerTilt);
  double burnerElevation = 0.0, burners = 0.0;
  for (int i = 0; i < 5; ++i) {
    burnerElevation += kBurnersPerRow[i] * kRowElevation[i];
    burners += kBurnersPerRow[i];
  }
  const double Fe = burnerElevation / (burners * kRefElevation);
  const double Kww = kWwRadiation * Ft * Fe;

  // recirculated gas temperature rises with the firing
  const double Tgr = kRecircTemp0 + kRecircTempFuel * p.FuelFlow;

  // furnace: exit gas temperature, radiation to the waterwalls and the primary superheater
  double Tad = 0.0, Tfg = 0.0, Tex = 0.0, Qsh = 0.0, cpg = 0.0;
  fnxfer(p.WtrWallTemp, Wg, p.AirFlow, kAirCp, kAirTemp, p.FuelFlow, kFuelCp, kFuelTemp, kFuelHHV,
         kCombustionEff, p.GasRecircFlow, kRecircCp, Tgr, Kww, kGasComp, p.PriSupHtrMeanTemp,
         kShRadiation, Tad, Tfg, Tex, p.WtrWallHeat, Qsh, cpg);

  // convective banks in gas-flow order, each fed by the gas leaving the one before; the furnace
  // radiation Qsh is added to the primary superheater's steam heat only
  double Tg1 = 0.0, Tg2 = 0.0, Tg3 = 0.0, Tg4 = 0.0, cpo = 0.0;
  const double WgFactor = GasFlowFactor(Wg);  // the same gas flow through the four banks
  hxfer(Wg, WgFactor, p.PriSupHtrMeanFlow, kPriCg, kPriCs, p.PriSupHtrMeanTemp, Tex, Qsh, kGasComp, Tg1,
        p.PriSupHtrHeat, p.PriSupHtrMetalTemp, cpo);
  hxfer(Wg, WgFactor, p.SecSupHtrMeanFlow, kSecCg, kSecCs, p.SecSupHtrMeanTemp, Tg1, 0.0, kGasComp, Tg2,
        p.SecSupHtrHeat, p.SecSupHtrMetalTemp, cpo);
  hxfer(Wg, WgFactor, p.ReHtrMeanFlow, kRhCg, kRhCs, p.ReHtrMeanTemp, Tg2, 0.0, kGasComp, Tg3, p.ReHtrHeat,
        p.ReHtrMetalTemp, cpo);
  hxfer(Wg, WgFactor, p.FwFlow, kEcoCg, kEcoCs, p.EconMeanTemp, Tg3, 0.0, kGasComp, Tg4, p.EconHeat,
        p.EconMetalTemp, cpo);

  // fan motor torques, lbf·ft
  double Tfd = 0.0, Tid = 0.0;
  torque(p.SyncSpeed, p.MotorVoltage, kFdPolePairs, p.FDFanSpeed, kFdTorqueConst, kBreakdownSlip,
         Tfd);
  torque(p.SyncSpeed, p.MotorVoltage, kIdPolePairs, p.IDFanSpeed, kIdTorqueConst, kBreakdownSlip,
         Tid);
  LoseTorque(Tfd, p.DriveLoss_FDFan);
  LoseTorque(Tid, p.DriveLoss_IDFan);

  // fan speeds: motor torque less the load torque of one fan, its air power
  // W·ΔP·144/ρ (ft·lbf/s) over speed and efficiency, on the inertia of the group
  p.dFDFanSpeed =
      (Tfd - Wfd * (P2 - P1) * kSqInPerSqFt / (p.FDFanSpeed * kFdDens * etafd)) / kFdInertia;
  p.dIDFanSpeed =
      (Tid - Wid * (P6 - P5) * kSqInPerSqFt / (p.IDFanSpeed * kIdDens * etaid)) / kIdInertia;
}
