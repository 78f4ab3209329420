// Drum boiler and circulation: steam drum, downcomers, circulation pumps, risers (furnace
// waterwall) and waterwall metal, and the water and steam inventory of the deaerator.
#include "plant/Boil2.h"

#include "core/instruments.h"
#include "plant/drstat.h"
#include "plant/drum.h"
#include "plant/fwstat.h"
#include "plant/rwflow.h"
#include "plant/rwstat.h"
#include "plant/torque.h"
#include "core/Plant.h"

namespace {

constexpr double kCircPumps = 6.0;       // circulation pumps in parallel
constexpr double kCircInertia = 576.1;   // pump and motor, lbf·ft·s²
constexpr double kCircPolePairs = 2.0;
constexpr double kCircTorqueConst = 0.000476146;  // lbf·ft/V²
constexpr double kCircBreakdownSlip = 0.05;
constexpr double kWallMetalMass = 1063000.0;  // lb
constexpr double kWallMetalCp = 0.11;         // Btu/(lb·°R)
constexpr double kWallWaterVolume = 2318.61;  // ft³ of water counted in the wall's heat capacity
constexpr double kRiserHeatCoef = 173.5205;   // Btu/(s·°R³)

}  // namespace

void Boil2(Plant& p) {
  // drum saturation from the steam density; DrumPress and DrumStmEnth are read by Shtr2, which
  // runs earlier in the stage and so sees the previous stage's values
  double rhow = 0.0, hw = 0.0, hs = 0.0, P = 0.0, Tsat = 0.0;
  drstat(p.DrumStmDens, rhow, hw, hs, P, Tsat);
  p.DrumStmEnth = hs;
  p.DrumPress = P;
  p.DrumSatTemp = Tsat;

  // circulation loop, with the saturated water density in both downcomers and risers
  double Wdc = 0.0, W = 0.0, Wr = 0.0, Psuc = 0.0, Pdis = 0.0, eta = 0.0;
  rwflow(kCircPumps, rhow, rhow, p.CircPmpSpeed, p.DrumPress, Wdc, W, Wr, Psuc, Pdis, eta);

  // downcomer inlet: feedwater from the economizer mixes with drum water. FwFlow is written by
  // Fwtr2, which runs after this module: it carries the previous stage's value.
  const double hd = (p.FwFlow * p.EconEnth + hw * (Wdc - p.FwFlow)) / Wdc;

  // downcomer water density
  p.DownCmrDens = fwstatRho(hd, p.DrumPress);

  // pump discharge enthalpy
  double hp = 0.0;
  rwstat(p.DownCmrDens, Pdis, hp);

  // heat from the waterwall metal to the riser fluid, Btu/s; the cube keeps the sign, so a metal
  // colder than saturation takes heat back from the fluid
  const double dT = p.WtrWallTemp - p.DrumSatTemp;
  const double Qr = kRiserHeatCoef * dT * dT * dT;

  // effective mass of the waterwall: the metal plus the water in the tubes, as metal-equivalent lb
  const double Mww = kWallMetalMass + kWallWaterVolume * rhow * hw / (kWallMetalCp * p.WtrWallTemp);

  // riser outlet enthalpy
  const double hr = hp + Qr / Wr;

  // net inflows of the drum, lb/s and Btu/s: risers in, downcomers out, steam out at hs. The
  // feedwater enters the energy balance only through the downcomer mixing above; the drum water
  // leaving into the downcomers is Wdc − FwFlow at hw.
  const double Win = p.FwFlow - Wdc + Wr - p.DrumStmFlow - p.DrumMiscOutFlow;
  const double Hin = Wr * hr - (Wdc - p.FwFlow) * hw - p.DrumStmFlow * hs - p.DrumMiscOutFlow * hs;

  // net inflows of the deaerator: condensate, HP heater drains, extraction steam and the other
  // steam flows in, feed-pump suction out at the saturated water enthalpy. FeedPmpFlow and
  // HpHtrDrainToDtr are written by Fwtr2 later in the stage: previous stage's values.
  const double WinD =
      p.DtrCondInFlow + p.HpHtrDrainToDtr + p.LpExt3Flow + p.DtrMiscFlowIn - p.FeedPmpFlow;
  const double HinD = p.DtrCondInFlow * p.LpHtrEnth + p.HpHtrDrainToDtr * p.HpHtrDrainEnth +
                      p.LpExt3Flow * p.DtrExtrStmEnth + p.DtrMiscEnergyIn -
                      p.FeedPmpFlow * p.DtrWtrEnth;

  // drum balance; the coefficients are the slopes of the drstat fits
  drum(plant::kDrumVolume, p.DrumWtrVol, p.DrumStmDens, rhow, hw, hs, -2.13733, 0.03348, 31.0437, -0.62086,
       0.0, -21.3442, 0.20998, Win, Hin, p.dDrumWtrVol, p.dDrumStmDens);

  // deaerator balance, with the saturation properties Cndr2 computed at this stage from
  // DtrStmDens; the coefficients are the slopes of those fits (water density linear, water
  // enthalpy cubic, steam enthalpy linear)
  drum(plant::kDtrVolume, p.DtrWtrVol, p.DtrStmDens, p.DtrWtrDens, p.DtrWtrEnth, p.DtrStmEnth, -19.61207,
       0.0, 1905.6372, -8414.69018, 15688.03769, 224.556, 0.0, WinD, HinD, p.dDtrWtrVol,
       p.dDtrStmDens);

  // circulation motor torque, lbf·ft
  double Tm = 0.0;
  torque(p.SyncSpeed, p.MotorVoltage, kCircPolePairs, p.CircPmpSpeed, kCircTorqueConst,
         kCircBreakdownSlip, Tm);
  LoseTorque(Tm, p.DriveLoss_CircPmp);

  // drum level relative to normal (zero at about 1170.4 ft³ of water)
  p.DrumLevel = -29.118 + 0.02262 * p.DrumWtrVol + 1.9297e-06 * p.DrumWtrVol * p.DrumWtrVol;

  // pump speed: motor torque less the load torque of one pump, its hydraulic power
  // W·ΔP·144/ρ (ft·lbf/s) over speed and efficiency
  p.dCircPmpSpeed = (Tm - W * (Pdis - Psuc) * 144.0 / (p.CircPmpSpeed * rhow * eta)) / kCircInertia;

  // waterwall metal temperature: furnace radiation in, heat to the riser fluid out
  p.dWtrWallTemp = (p.WtrWallHeat - Qr) / (Mww * kWallMetalCp);
}
