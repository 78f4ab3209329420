// Feedwater train: the pump-and-line hydraulics (with a shut and a nearly shut valve), the valve
// hold, the HP heater drain switch, the energy balances of the heater and economizer, the feed-pump
// shaft, and the operating points' hydraulic state and steady state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plant/Air2.h"
#include "plant/Fwtr2.h"
#include "plant/Hpt2.h"
#include "plant/Ilpt2.h"
#include "plant/Rhtr2.h"
#include "plant/Shtr2.h"
#include "plant/drstat.h"
#include "plant/fwflow.h"
#include "plant/fwstat.h"
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"
#include "console/Sim.h"

namespace {

// Plant data of the feedwater path (psi, lb/s, lb/ft³, rad/s): a line resistance R gives the drop
// R·W², a pump head is K0 + K1·W + K2·W².
constexpr double kLeakOff = 19.6677;  // lb/s leaving at the pump discharge besides the sprays
constexpr double kValveK = 0.0011721;
constexpr double kHeaterK = 0.0047469;
constexpr double kEconK = 0.003878121;
constexpr double kShaftInertia = 2161.7;  // lbf·ft·s²
constexpr double kShutOpening = 1e-6;     // openings at or below this are taken as shut
constexpr double kEconWaterVolume = 2100.0;
constexpr double kEconMetalMass = 721000.0;
constexpr double kHtrWaterVolume = 114.67;
constexpr double kHtrMetalMass = 108400.0;
constexpr double kMetalCp = 0.11;

// Net head of the booster and main pumps in series at flow w, psi.
double PumpHeads(double rhos, double N, double w) {
  const double Nb = 0.333333 * N;
  const double main = 0.0002038473 * N * N * rhos + 0.0009594371 * N * w - 0.0573012 / rhos * w * w;
  const double booster =
      9.99049e-05 * Nb * Nb * rhos + 0.000200721 * Nb * w - 0.00263447 / rhos * w * w;
  return main + booster;
}

// Deaerator saturation from its steam density, as the condenser module's fit gives it.
struct Deaerator {
  double rhof, P;  // water density lb/ft³, pressure psia
};
Deaerator DeaeratorAt(double rhog) {
  return {60.45805 - 19.61207 * rhog, 419.17159 * rhog - 1.04181 + 131.32803 * rhog * rhog};
}

// Inputs of fwflow.
struct Hydraulics {
  const char* name;
  double wr, ws, rhos, Ps, Pd, rhoe, a, N;
};

// Results of fwflow.
struct Line {
  double w, F, Pm, Pv, Ph, dPv, eta;
};
Line Solve(const Hydraulics& h) {
  Line r{};
  fwflow(h.wr, h.ws, h.rhos, h.Ps, h.Pd, h.rhoe, h.a, h.N, r.w, r.F, r.Pm, r.Pv, r.Ph, r.dPv,
         r.eta);
  return r;
}

double DrumPressureAt(double rhos) {
  double rhow = 0.0, hw = 0.0, hs = 0.0, P = 0.0, Tsat = 0.0;
  drstat(rhos, rhow, hw, hs, P, Tsat);
  return P;
}

double Density(double h, double P) {
  double rho = 0.0, T = 0.0;
  fwstat(h, P, rho, T);
  return rho;
}
double Temperature(double h, double P) {
  double rho = 0.0, T = 0.0;
  fwstat(h, P, rho, T);
  return T;
}

// The inputs Fwtr2 takes from the deaerator and the sprays, consistent with the states: the
// deaerator fit at DtrStmDens, the superheater spray law (0 lb/s at an actuator of 5, 100 lb/s at
// 1, linear between) and no reheater spray.
void SetPumpInputs(Sim& s) {
  const Deaerator d = DeaeratorAt(s.p.DtrStmDens);
  s.p.DtrWtrDens = d.rhof;
  s.p.DtrPress = d.P;
  s.p.SupHtrSprayFlow = 100.0 * (5.0 - s.p.SupHtrSprayAct) / 4.0;
  s.p.ReHtrSprayFlow = 0.0;
}

// fwflow's inputs as Fwtr2 forms them from the plant.
Hydraulics HydraulicsOf(const Sim& s) {
  Hydraulics h{};
  h.name = "module";
  h.wr = s.p.ReHtrSprayFlow;
  h.ws = s.p.SupHtrSprayFlow;
  h.rhos = s.p.DtrWtrDens;
  h.Ps = s.p.DtrPress;
  h.Pd = s.p.DrumPress;
  h.rhoe = Density(s.p.EconEnth, s.p.DrumPress);
  h.a = (s.p.FwVlvPos - 1.0) / 4.0;
  h.N = s.p.FeedPmpTurbSpeed;
  return h;
}

// 100 % inputs of the hydraulics, at the drum-fit pressure.
Hydraulics FullLoadHydraulics() {
  Sim s;
  InitStdySt100(s);
  SetPumpInputs(s);
  s.p.DrumPress = DrumPressureAt(s.p.DrumStmDens);
  Hydraulics h = HydraulicsOf(s);
  h.name = "100 %";
  return h;
}

// ---- hydraulics ----

TEST(FeedwaterHydraulics, PumpsBalanceTheLineDownToTheDrum) {
  const Hydraulics full = FullLoadHydraulics();
  const Hydraulics cases[] = {
      full,
      {"valve fully open", full.wr, full.ws, full.rhos, full.Ps, full.Pd, full.rhoe, 1.0, full.N},
      {"valve nearly shut", full.wr, full.ws, full.rhos, full.Ps, full.Pd, full.rhoe, 1e-3, full.N},
      {"both sprays", 30.0, 80.0, full.rhos, full.Ps, full.Pd, full.rhoe, 0.5, full.N},
      {"slow shaft, lower drum", 0.0, 40.0, 58.5, 45.0, 2400.0, 44.0, 0.6, 470.0},
  };
  for (const Hydraulics& h : cases) {
    SCOPED_TRACE(h.name);
    const Line r = Solve(h);
    const double Wb = kLeakOff + h.wr + h.ws;
    const double Rv = kValveK / (h.a * h.a * h.rhos);
    const double Rh = kHeaterK / h.rhos;
    const double Re = kEconK / h.rhoe;
    ASSERT_GT(r.F, 0.0);

    // mass: the sprays and the leak-off leave at the pump discharge, the rest goes to the drum
    // (flows near 1e3 lb/s: rounding near 1e-13)
    EXPECT_NEAR(r.w - r.F, Wb, 1e-10);

    // the pumps' head is spent in the valve, the heater and the economizer, in psi. Each side
    // sums terms of about 3000 psi (rounding near 1e-12 psi); the root's own rounding, of relative
    // size near ε·R·W_b²/H in the feedwater flow, adds about 2·ε·R·W_b² psi (3e-11 psi in the
    // nearly shut case)
    const double R = Rv + Rh + Re;
    const double tol = 1e-9 + 8.0 * std::numeric_limits<double>::epsilon() * R * Wb * Wb;
    EXPECT_NEAR(h.Ps + PumpHeads(h.rhos, h.N, r.w) - R * r.F * r.F, h.Pd, tol);
    EXPECT_NEAR(r.Pm, h.Ps + PumpHeads(h.rhos, h.N, r.w), 1e-9);
    EXPECT_NEAR(r.Ph - Re * r.F * r.F, h.Pd, tol);

    // the pressure falls along the path, and the valve drop is what the valve takes
    EXPECT_GT(r.Pm, r.Pv);
    EXPECT_GT(r.Pv, r.Ph);
    EXPECT_GT(r.Ph, h.Pd);
    EXPECT_NEAR(r.dPv, Rv * r.F * r.F, 1e-9 + 1e-12 * r.dPv);
    EXPECT_GT(r.eta, 0.0);
    EXPECT_LT(r.eta, 1.0);
  }
}

TEST(FeedwaterHydraulics, ShutValveSendsThePumpFlowToTheBypass) {
  const Hydraulics full = FullLoadHydraulics();
  // exactly shut, at the threshold opening, and (no caller gives it) a negative opening
  for (double a : {0.0, kShutOpening, -0.25}) {
    for (double ws : {0.0, full.ws, 100.0}) {
      SCOPED_TRACE(testing::Message() << "a " << a << ", spray " << ws);
      Hydraulics h = full;
      h.a = a;
      h.ws = ws;
      h.wr = 7.0;
      const Line r = Solve(h);
      EXPECT_EQ(r.F, 0.0);
      EXPECT_EQ(r.w, kLeakOff + h.wr + h.ws);
      // the line beyond the valve carries nothing and stands at the drum pressure; the valve
      // holds back the whole pump head at the bypass flow
      EXPECT_EQ(r.Pv, h.Pd);
      EXPECT_EQ(r.Ph, h.Pd);
      EXPECT_NEAR(r.Pm, h.Ps + PumpHeads(h.rhos, h.N, r.w), 1e-9);
      EXPECT_EQ(r.dPv, r.Pm - h.Pd);
      EXPECT_TRUE(std::isfinite(r.eta));
      EXPECT_GT(r.eta, 0.0);
    }
  }
}

// A feed pump too slow to reach the drum pressure at any flow (its shut-off head is below it) has no
// balance point: no feedwater reaches the drum, the pump flow goes to the bypass, every output finite.
TEST(FeedwaterHydraulics, PumpBelowTheDrumPressureDeliversNothing) {
  Hydraulics h = FullLoadHydraulics();
  h.N = 300.0;  // rad/s, against the full-load drum pressure
  const Line r = Solve(h);
  EXPECT_EQ(r.F, 0.0);
  EXPECT_EQ(r.w, kLeakOff + h.wr + h.ws);
  EXPECT_EQ(r.Pv, h.Pd);
  EXPECT_LT(r.Pm, h.Pd);  // the pumps' head falls short of the drum
  EXPECT_TRUE(std::isfinite(r.dPv));
  EXPECT_TRUE(std::isfinite(r.eta));
}

TEST(FeedwaterHydraulics, NearlyShutValveFlowFallsContinuouslyToZero) {
  const Hydraulics full = FullLoadHydraulics();
  // nearly shut, the valve takes the whole net head H of the pumps at the bypass flow, so the flow
  // tends to a·sqrt(H·ρ_s/kValveK)
  const double Wb = kLeakOff + full.wr + full.ws;
  const double H = full.Ps + PumpHeads(full.rhos, full.N, Wb) - full.Pd;
  const double slope = std::sqrt(H * full.rhos / kValveK);

  double previous = std::numeric_limits<double>::infinity();
  for (double a :
       {1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 3e-6, 1.000001e-6, 1e-6, 1e-7, 1e-9, 1e-12, 1e-300, 0.0}) {
    SCOPED_TRACE(a);
    Hydraulics h = full;
    h.a = a;
    const Line r = Solve(h);
    for (double v : {r.w, r.F, r.Pm, r.Pv, r.Ph, r.dPv, r.eta}) EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(r.F, 0.0);
    EXPECT_LE(r.F, previous);
    previous = r.F;
    if (a > kShutOpening) {
      EXPECT_GT(r.F, 0.0);
    } else {
      EXPECT_EQ(r.F, 0.0);
    }
    if (a <= 1e-3) {
      // the feedwater flow moves the pumps off the bypass flow, where their head rises by about
      // 0.5 psi per lb/s (H is near 950 psi): the flow differs from the limit by F·0.5/(2H), about
      // 1.7·a relative, and the valve drop from H by some 0.5 psi per lb/s of flow; the line's
      // friction is of order a² and the root's rounding 1e-9 at most (just above the threshold)
      EXPECT_NEAR(r.F, a > kShutOpening ? a * slope : 0.0, 3.0 * a * (a * slope));
      EXPECT_NEAR(r.dPv, H, 1.0 * r.F + 1e-9);
    }
  }
  // the flow dropped where the limit takes over is under 0.01 lb/s
  Hydraulics h = full;
  h.a = std::nextafter(kShutOpening, 1.0);
  EXPECT_LT(Solve(h).F, 0.01);
}

// ---- operating points ----

TEST(FeedwaterTrain, FullLoadFlowsNearTheBuiltInValues) {
  Sim s;
  InitStdySt100(s);
  ASSERT_EQ(s.p.DrumPress, 2775.750599);  // built-in drum pressure
  SetPumpInputs(s);
  Fwtr2(s.p);
  // the built-in flows belong to a state near the operating point: the spray flow they imply
  // (FeedPmpFlow − FwFlow − 19.6677 = 17.4 lb/s) is not quite the 19.0 lb/s of its spray
  // actuator, so they are held to 2 lb/s
  EXPECT_NEAR(s.p.FwFlow, 1092.584576, 2.0);
  EXPECT_NEAR(s.p.FeedPmpFlow, 1129.682391, 2.0);
}

TEST(FeedwaterTrain, OperatingPointsGiveTheValveDropTheirFeedPumpLoopMeasured) {
  // The feed-pump-turbine loop measures FwValvePressDrop on 0-40 psi, and each operating point
  // holds its last measurement: y = 4.00000069728176 at 100 %, 3.99993485505506 at 77.5 %, that
  // is 40·(y − 1)/4 psi. The valve drop is a difference of pressures near 3000 psia (rounding a
  // few 1e-13 psi) and the stored signal carries 15 digits (5e-14 psi): 1e-9 psi.
  struct Case {
    const char* name;
    void (*init)(Engine&);
    double y;
  };
  const Case cases[] = {{"100 %", InitStdySt100, 4.00000069728176},
                        {"77.5 %", InitStdySt77, 3.99993485505506}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s;
    c.init(s);
    SetPumpInputs(s);
    s.p.DrumPress = DrumPressureAt(s.p.DrumStmDens);
    Fwtr2(s.p);
    EXPECT_NEAR(s.p.FwValvePressDrop, 40.0 * (c.y - 1.0) / 4.0, 1e-9);
    if (c.init == InitStdySt100) {
      // the built-in pump discharge enthalpy and economizer mean temperature of the same state:
      // the enthalpy fit's constant 9024.9 carries 0.05 Btu/lb, and the mean temperature moves
      // 0.0045 °R per psi, so 0.05 °R allows some 10 psi in the economizer's mean pressure
      EXPECT_NEAR(s.p.FwPmpOutEnth, 276.711456, 0.05);
      EXPECT_NEAR(s.p.EconMeanTemp, 1016.024811, 0.05);
    }
  }
}

// The modules that feed Fwtr2, in stage order, on the full-load states; Fwtr2 last. The deaerator
// and the HP heater drains (the sum of the three extractions) are set as the condenser module gives
// them, and the drum pressure as the drum fit gives it. Air2 reads FwFlow and EconMeanTemp of the
// previous stage, so the stage is run twice.
void RunFullLoadStage(Sim& s) {
  InitStdySt100(s);
  s.p.DrumPress = DrumPressureAt(s.p.DrumStmDens);
  const Deaerator d = DeaeratorAt(s.p.DtrStmDens);
  s.p.DtrWtrDens = d.rhof;
  s.p.DtrPress = d.P;
  for (int pass = 0; pass < 2; ++pass) {
    Air2(s.p);
    Shtr2(s.p);
    Hpt2(s.p);
    Rhtr2(s.p);
    Ilpt2(s.p);
    s.p.HpHtrDrainFlow = s.p.HpExtFlow + s.p.IpExt1Flow + s.p.IpExt2Flow;
    Fwtr2(s.p);
  }
}

// Heat capacities of the HP heater and the economizer (Btu per Btu/lb) as the module's response to
// added heat: the enthalpy rates are affine in the heat at fixed states.
struct Capacities {
  double heater, economizer;
};
// The HP extraction flow must not be zero.
Capacities MeasureCapacities(const Sim& base) {
  Sim s;
  s.p = base.p;
  Fwtr2(s.p);
  const double dHh = s.p.dHpHtrEnth, dEe = s.p.dEconEnth;
  constexpr double kDh = 100.0;  // Btu/lb more in the HP extraction
  constexpr double kDq = 2.0e4;  // Btu/s more from the flue gas
  s.p.HpTurbExhEnth += kDh;
  s.p.EconHeat += kDq;
  Fwtr2(s.p);
  return {s.p.HpExtFlow * kDh / (s.p.dHpHtrEnth - dHh), kDq / (s.p.dEconEnth - dEe)};
}

TEST(FeedwaterTrain, FullLoadOperatingPointIsSteady) {
  Sim s;
  RunFullLoadStage(s);
  const Capacities c = MeasureCapacities(s);
  // the operating point is a steady state known to the 0.01 lb/s to which its flows agree: each
  // balance may be off by what 0.01 lb/s carries — in the heater and the economizer its enthalpy
  // rise, on the shaft the torque per lb/s of pump flow (about 16 lbf·ft)
  constexpr double kFlowTol = 0.01;
  EXPECT_NEAR(s.p.dHpHtrEnth * c.heater, 0.0, kFlowTol * (s.p.HpHtrEnth - s.p.FwPmpOutEnth));
  EXPECT_NEAR(s.p.dEconEnth * c.economizer, 0.0, kFlowTol * (s.p.EconEnth - s.p.HpHtrEnth));
  EXPECT_NEAR(s.p.dFeedPmpTurbSpeed * kShaftInertia, 0.0,
              kFlowTol * s.p.FeedPmpTurbTorque / s.p.FeedPmpFlow);
  // at full flow all the HP heater drains cascade to the deaerator
  EXPECT_EQ(s.p.HpHtrDrainToDtr, s.p.HpHtrDrainFlow);
}

// ---- valve and drains ----

TEST(FeedwaterTrain, ValvePositionHeldInPlaceBeforeUse) {
  struct Case {
    double raw, held;
  };
  const Case cases[] = {{7.0, 5.0}, {5.0, 5.0}, {3.0, 3.0}, {1.0, 1.0}, {0.5, 1.0}, {-2.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    Sim s;
    InitStdySt100(s);
    SetPumpInputs(s);
    s.p.FwVlvPos = c.held;
    Fwtr2(s.p);
    const double heldFlow = s.p.FwFlow;

    s.p.FwVlvPos = c.raw;
    Fwtr2(s.p);
    EXPECT_EQ(s.p.FwVlvPos, c.held);  // written back to the state
    EXPECT_EQ(s.p.FwFlow, heldFlow);  // the hydraulics saw the held value
    if (c.held == 1.0) {
      EXPECT_EQ(s.p.FwFlow, 0.0);
    }
  }
  // fully open: the opening fraction is 1
  Sim s;
  InitStdySt100(s);
  SetPumpInputs(s);
  s.p.FwVlvPos = 9.0;
  Fwtr2(s.p);
  Hydraulics h = HydraulicsOf(s);
  h.a = 1.0;
  EXPECT_EQ(s.p.FwFlow, Solve(h).F);
}

TEST(FeedwaterTrain, ShutValveLeavesEveryOutputFinite) {
  Sim s;
  InitStdySt100(s);
  SetPumpInputs(s);
  s.p.FwVlvPos = 1.0;
  s.p.HpHtrDrainFlow = 197.4;
  Fwtr2(s.p);
  EXPECT_EQ(s.p.FwFlow, 0.0);
  EXPECT_EQ(s.p.FeedPmpFlow, kLeakOff + s.p.SupHtrSprayFlow);
  EXPECT_EQ(s.p.HpHtrDrainToDtr, 0.0);
  for (double v : {s.p.FwPmpOutEnth, s.p.FwValvePressDrop, s.p.EconMeanTemp, s.p.EconWtrDens,
                   s.p.dEconEnth, s.p.dHpHtrEnth, s.p.dFeedPmpTurbSpeed}) {
    EXPECT_TRUE(std::isfinite(v));
  }
}

// Brings Fwtr2's feedwater flow to exactly `target` lb/s: the valve by bisection to within a few
// ulps of the flow, then a search over the neighbouring valve positions and superheater sprays (one
// ulp of spray moves the flow by less than one of its own ulps, but the root's rounding makes the
// flow step irregularly, so a line search alone can miss the value).
bool SetFeedwaterFlow(Sim& s, double target) {
  double lo = 1.0, hi = 5.0;
  for (int i = 0; i < 100; ++i) {
    s.p.FwVlvPos = 0.5 * (lo + hi);
    Fwtr2(s.p);
    (s.p.FwFlow < target ? lo : hi) = s.p.FwVlvPos;
  }
  // from 16 valve ulps below the bisection's end to 16 above (a few flow ulps each way), and
  // 512 spray ulps up (about two flow ulps less feedwater)
  const double spray0 = s.p.SupHtrSprayFlow;
  double pos = hi;
  for (int i = 0; i < 16; ++i) pos = std::nextafter(pos, 1.0);
  for (int i = 0; i <= 32; ++i, pos = std::nextafter(pos, 5.0)) {
    double spray = spray0;
    for (int j = 0; j < 512; ++j, spray = std::nextafter(spray, 1e3)) {
      s.p.FwVlvPos = pos;
      s.p.SupHtrSprayFlow = spray;
      Fwtr2(s.p);
      if (s.p.FwFlow == target) return true;
    }
  }
  return false;
}

TEST(FeedwaterTrain, HpHeaterDrainsGoToTheDeaeratorFromTheThresholdFlowOn) {
  constexpr double kThreshold = 493.03;
  constexpr double kDrains = 197.4;
  struct Case {
    double flow, toDeaerator;
  };
  const Case cases[] = {{493.0, 0.0}, {kThreshold, kDrains}, {600.0, kDrains}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flow);
    Sim s;
    InitStdySt100(s);
    SetPumpInputs(s);
    s.p.HpHtrDrainFlow = kDrains;
    ASSERT_TRUE(SetFeedwaterFlow(s, c.flow));
    EXPECT_EQ(s.p.HpHtrDrainToDtr, c.toDeaerator);
    if (c.flow == kThreshold) {
      // strict: the largest flow below the threshold sends none
      while (s.p.FwFlow >= kThreshold) {
        s.p.SupHtrSprayFlow = std::nextafter(s.p.SupHtrSprayFlow, 1e3);
        Fwtr2(s.p);
      }
      EXPECT_EQ(s.p.HpHtrDrainToDtr, 0.0);
    }
  }
}

// ---- heater, economizer and shaft balances ----

TEST(FeedwaterTrain, HeaterAndEconomizerStoreWhatFlowsAndHeatBringIn) {
  struct Case {
    double valve;
    double hpExt, hpExtEnth, ip1, ip1Enth, ip2, crossEnth;  // lb/s and Btu/lb
    double drain, drainEnth;                                // lb/s, Btu/lb
    double econHeat, econMetal;                             // Btu/s, °R
  };
  const Case cases[] = {
      {4.58304386789743, 95.0, 1310.0, 60.0, 1420.0, 42.0, 1370.0, 197.0, 420.0, 1.73e5, 1090.0},
      {3.0, 80.0, 1290.0, 50.0, 1400.0, 30.0, 1350.0, 150.0, 400.0, 1.2e5, 1060.0},
      {1.0, 10.0, 1300.0, 5.0, 1400.0, 3.0, 1350.0, 25.0, 380.0, 5.0e4, 1000.0},  // shut
      {5.0, 20.0, 1300.0, 0.0, 1400.0, 0.0, 1350.0, 0.0, 300.0, 0.0, 950.0},      // no gas heat
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.valve);
    Sim s;
    InitStdySt100(s);
    SetPumpInputs(s);
    s.p.FwVlvPos = c.valve;
    s.p.HpExtFlow = c.hpExt;
    s.p.HpTurbExhEnth = c.hpExtEnth;
    s.p.IpExt1Flow = c.ip1;
    s.p.IpExt1Enth = c.ip1Enth;
    s.p.IpExt2Flow = c.ip2;
    s.p.CrossEnth = c.crossEnth;
    s.p.HpHtrDrainFlow = c.drain;
    s.p.HpHtrDrainEnth = c.drainEnth;
    s.p.EconHeat = c.econHeat;
    s.p.EconMetalTemp = c.econMetal;
    const Capacities cap = MeasureCapacities(s);
    Fwtr2(s.p);

    // the HP heater: feedwater in at the pump discharge enthalpy and out at its own, extraction
    // steam in and condensed drains out; the sprays and the leak-off do not pass it
    const double feed = s.p.FwFlow * (s.p.FwPmpOutEnth - s.p.HpHtrEnth);
    const double steam =
        c.hpExt * c.hpExtEnth + c.ip1 * c.ip1Enth + c.ip2 * c.crossEnth - c.drain * c.drainEnth;
    // terms up to some 3e5 Btu/s; the capacity, measured from a rate difference, to about 1e-13
    const double heaterScale = std::abs(feed) + std::abs(steam);
    EXPECT_NEAR(s.p.dHpHtrEnth * cap.heater, feed + steam, 1e-9 * heaterScale);

    // the economizer: feedwater from the heater out at its own enthalpy, heat from the gas
    const double econFeed = s.p.FwFlow * (s.p.HpHtrEnth - s.p.EconEnth);
    const double econScale = std::abs(econFeed) + std::abs(c.econHeat);
    EXPECT_NEAR(s.p.dEconEnth * cap.economizer, econFeed + c.econHeat, 1e-9 * econScale + 1e-9);
  }
}

TEST(FeedwaterTrain, HeatCapacitiesCountWaterAndHotMetal) {
  // Stored heat in lb of water equivalent: the water volume times its density at the mean state
  // plus the metal's M·c·T_metal over the mean enthalpy. The mean pressures are not outputs: they
  // lie above the drum pressure by at most the line's friction beyond the valve (about 110 psi in
  // the economizer and 100 more in the heater at full flow), so the expected values are bracketed
  // between the drum pressure and 300 psi above it.
  for (double valve : {4.58304386789743, 2.0}) {
    SCOPED_TRACE(valve);
    Sim s;
    InitStdySt100(s);
    SetPumpInputs(s);
    s.p.FwVlvPos = valve;
    s.p.HpExtFlow = 95.0;  // the capacity is measured through this extraction's enthalpy
    s.p.EconMetalTemp = 1000.0;
    const Capacities c1 = MeasureCapacities(s);
    s.p.EconMetalTemp = 1100.0;
    const Capacities c2 = MeasureCapacities(s);
    Fwtr2(s.p);
    const double Plo = s.p.DrumPress, Phi = s.p.DrumPress + 300.0;

    // economizer: the metal at its own temperature; its share is linear in that temperature
    const double hem = 0.5 * (s.p.HpHtrEnth + s.p.EconEnth);
    const double metalSlope = (c2.economizer - c1.economizer) / 100.0;
    // a rate difference of two measured capacities near 2.5e5: 1e-8 relative
    EXPECT_NEAR(metalSlope, kEconMetalMass * kMetalCp / hem, 1e-8 * metalSlope);
    const double water = c1.economizer - metalSlope * 1000.0;
    EXPECT_GT(water, kEconWaterVolume * Density(hem, Plo));
    EXPECT_LT(water, kEconWaterVolume * Density(hem, Phi));

    // HP heater: the metal 5 % above the outlet water temperature (in °R)
    const double hhm = 0.5 * (s.p.FwPmpOutEnth + s.p.HpHtrEnth);
    const double metalPerDegree = kHtrMetalMass * kMetalCp * 1.05 / hhm;
    EXPECT_GT(c1.heater, kHtrWaterVolume * Density(hhm, Plo) +
                             metalPerDegree * Temperature(s.p.HpHtrEnth, Plo));
    EXPECT_LT(c1.heater, kHtrWaterVolume * Density(hhm, Phi) +
                             metalPerDegree * Temperature(s.p.HpHtrEnth, Phi));
    // the heater's capacity does not depend on the economizer's metal
    EXPECT_NEAR(c2.heater, c1.heater, 1e-8 * c1.heater);
  }
}

TEST(FeedwaterTrain, ShaftHoldsWhenTheTurbineGivesThePumpsTheirHydraulicPower) {
  // the pumps' load torque: hydraulic power w·(P_m − P_s)·144/ρ_s (ft·lbf/s) over the efficiency
  // and the speed; any torque beyond it accelerates the shaft's inertia
  for (double valve : {4.58304386789743, 2.5, 1.0}) {
    SCOPED_TRACE(valve);
    Sim s;
    InitStdySt100(s);
    SetPumpInputs(s);
    s.p.FwVlvPos = valve;
    const Line r = Solve(HydraulicsOf(s));
    const double load =
        r.w * (r.Pm - s.p.DtrPress) * 144.0 / (s.p.DtrWtrDens * r.eta * s.p.FeedPmpTurbSpeed);
    for (double excess : {0.0, 800.0, -2500.0}) {
      SCOPED_TRACE(excess);
      s.p.FeedPmpTurbTorque = load + excess;
      Fwtr2(s.p);
      EXPECT_EQ(s.p.FeedPmpFlow, r.w);
      // torques near 2e4 lbf·ft: rounding near 1e-11
      EXPECT_NEAR(s.p.dFeedPmpTurbSpeed * kShaftInertia, excess, 1e-9);
    }
  }
}

TEST(FeedwaterTrain, LpHeaterMeansLieMidway) {
  Sim s;
  InitStdySt100(s);
  SetPumpInputs(s);
  s.p.CondPmpDischPress = 300.0;
  s.p.CondVlvInPress = 230.0;
  s.p.CondPmpOutEnth = 56.0;
  s.p.LpHtrEnth = 199.0;
  Fwtr2(s.p);
  EXPECT_EQ(s.p.LpHtrMeanPress, 265.0);
  EXPECT_EQ(s.p.LpHtrMeanEnth, 127.5);
}

}  // namespace
