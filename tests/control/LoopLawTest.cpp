// The control laws one evaluation at a time, on hand-set inputs: signals and their clamps,
// cross-limits, feed-forwards, rate terms, dead band, the integral states' holds and derivatives.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "adaptive/C_sh2.h"
#include "adaptive/c_ft.h"
#include "control/C_br2.h"
#include "control/C_rh2.h"
#include "control/C_tr2.h"
#include "console/Station.h"
#include "control/c_cn.h"
#include "control/c_fn.h"
#include "control/c_fw.h"
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"

namespace {

constexpr double kExact = 1e-12;  // arithmetic of a few operations on values of order 1..1000

// Air flow (lb/s) whose signal is `sig`.
double AirFlowFor(double sig) { return (sig - 1.0) * 1381.4 / 4.0; }

// ---- firing (C_br2) ----

struct CrossLimitCase {
  double firing, fuel, airSig;
  double spAir, spFuel;
};

TEST(Firing, CrossLimitsLetAirLeadFuel) {
  const CrossLimitCase cases[] = {
      {4.0, 3.0, 3.5, 4.0, 3.5},       // rising demand: fuel held to the present air flow
      {2.0, 3.0, 3.2, 3.0, 2.0},       // falling demand: air held to the present fuel
      {1.2, 1.1, 1.5, 1.81656, 1.2},   // below the minimum air flow
      {3.0, 3.0, 3.0, 3.0, 3.0},       // equality: the firing demand stands
  };
  for (const CrossLimitCase& c : cases) {
    SCOPED_TRACE(c.firing);
    Sim s;
    s.p.GenRotorSpeed = s.p.SP_SpeedCtrlUnit;  // no speed correction: F = PresCtrlOut
    s.p.PresCtrlOut = c.firing;
    s.p.FuelActPos = c.fuel;
    s.p.AirFlow = AirFlowFor(c.airSig);
    C_br2(s.p);
    EXPECT_NEAR(s.p.FiringDemand, c.firing, kExact);
    EXPECT_NEAR(s.p.AirFlowSig, c.airSig, kExact);
    EXPECT_NEAR(s.p.SP_AirCtrl, c.spAir, kExact);
    EXPECT_NEAR(s.p.SP_FuelCtrl, c.spFuel, kExact);
  }
}

TEST(Firing, ASlowRotorRaisesTheFiringUpToItsLimit) {
  Sim s;
  s.p.PresCtrlOut = 3.0;
  s.p.GenRotorSpeed = s.p.SP_SpeedCtrlUnit - 11.25;  // 0.1 signal below: +0.05
  C_br2(s.p);
  EXPECT_NEAR(s.p.FiringDemand, 3.05, kExact);
  s.p.PresCtrlOut = 5.0;
  C_br2(s.p);
  EXPECT_EQ(s.p.FiringDemand, 5.0);
}

TEST(Firing, FlowLoopsIntegrateTheirErrorAndDriveTheActuators) {
  Sim s;
  s.p.GenRotorSpeed = s.p.SP_SpeedCtrlUnit;
  s.p.PresCtrlOut = 3.0;
  s.p.AirFlow = AirFlowFor(2.8);
  s.p.FuelActPos = 2.9;
  s.p.Int_AirCtrl = 6.0;  // beyond the limit: held at 5 in place
  s.p.Int_FuelCtrl = 2.0;
  s.p.AirActPos = 4.0;
  C_br2(s.p);
  EXPECT_EQ(s.p.Int_AirCtrl, 5.0);
  EXPECT_NEAR(s.p.dInt_AirCtrl, 3.0 * (3.0 - 2.8) / 60.0, kExact);
  EXPECT_EQ(s.p.Out_AirCtrl, 5.0);  // 0.6 + 5 clamped
  EXPECT_NEAR(s.p.dAirActPos, (5.0 - 4.0) / 5.0, kExact);
  // fuel demand held to the air flow 2.8: P = 3 (2.8 - 2.9)
  EXPECT_NEAR(s.p.Out_FuelCtrl, -0.3 + 2.0, kExact);
  EXPECT_NEAR(s.p.dFuelActPos, (1.7 - 2.9) / 5.0, kExact);
}

// In MAN the output stays where the operator put it and the integral state holds.
TEST(Firing, ManualHoldsOutputAndIntegral) {
  Sim s;
  s.p.Mode_AirCtrl = 1;
  s.p.Out_AirCtrl = 2.5;
  s.p.Int_AirCtrl = 7.0;  // not held in MAN
  s.p.AirFlow = AirFlowFor(1.0);
  s.p.PresCtrlOut = 5.0;
  C_br2(s.p);
  EXPECT_EQ(s.p.Out_AirCtrl, 2.5);
  EXPECT_EQ(s.p.Int_AirCtrl, 7.0);
  EXPECT_EQ(s.p.dInt_AirCtrl, 0.0);
}

// ---- turbine load and speed (C_tr2) ----

TEST(Turbine, RatedPointIsTheLawsSteadyState) {
  Sim s;
  s.p.TurbMechPower = 442800000.0;  // 600 MW
  s.p.SP_LoadCtrlUnit = 5.0;
  s.p.Int_LoadCtrlUnit = -0.0044;
  s.p.TurbLoadRef = 4.9956;
  s.p.TurbVlvPos = 4.9956;
  s.p.TurbSpeedSig = s.p.TurbSpeedSPSig = 3.0;
  C_tr2(s.p);
  EXPECT_NEAR(s.p.TurbPowerSig, 5.0, kExact);
  EXPECT_NEAR(s.p.PTerm_LoadCtrlUnit, 0.0, kExact);
  EXPECT_NEAR(s.p.Out_LoadCtrlUnit, 4.9956, kExact);
  EXPECT_NEAR(s.p.TurbVlvDemand, s.p.TurbLoadRef, kExact);
  EXPECT_NEAR(s.p.dTurbLoadRef, 0.0, kExact);
  EXPECT_NEAR(s.p.dTurbVlvPos, 0.0, kExact);
}

TEST(Turbine, PowerSignalTopsAtSix) {
  Sim s;
  s.p.TurbMechPower = 600000000.0;  // above 720 MW
  C_tr2(s.p);
  EXPECT_EQ(s.p.TurbPowerSig, 6.0);
}

TEST(Turbine, SpeedErrorMovesTheValveDemandTwentyTimes) {
  Sim s;
  s.p.TurbLoadRef = 3.0;
  s.p.TurbSpeedSPSig = 3.0;
  s.p.TurbSpeedSig = 3.01;  // rotor faster than its set-point
  C_tr2(s.p);
  EXPECT_NEAR(s.p.TurbVlvDemand, 3.0 - 0.2, kExact);
}

TEST(Turbine, ManualSpeedOutputAloneOpensTheValve) {
  auto sim = std::make_unique<Sim>();
  Sim& s = *sim;
  s.p.Mode_SpeedCtrlUnit = 1;
  s.p.Out_SpeedCtrlUnit = 4.995;
  Up_SpeedCtrlUnit(s, 0, 0, ui::EVENT_COMMIT);
  EXPECT_EQ(s.p.Out_SpeedCtrlUnit, 5.0);
  C_tr2(s.p);
  EXPECT_EQ(s.p.TurbVlvDemand, 5.0);
}

// In MAN the load unit keeps its last proportional term and the integral goes on, unclamped.
TEST(Turbine, ManualLoadUnitKeepsIntegratingItsLastTerm) {
  Sim s;
  s.p.SP_LoadCtrlUnit = 5.0;
  s.p.TurbMechPower = 442800000.0 * 0.9;  // signal 4.5
  C_tr2(s.p);
  EXPECT_NEAR(s.p.PTerm_LoadCtrlUnit, 0.5, kExact);
  s.p.Mode_LoadCtrlUnit = 1;
  s.p.Int_LoadCtrlUnit = 3.0;
  s.p.TurbMechPower = 442800000.0;
  C_tr2(s.p);
  EXPECT_NEAR(s.p.PTerm_LoadCtrlUnit, 0.5, kExact);
  EXPECT_EQ(s.p.Int_LoadCtrlUnit, 3.0);
  EXPECT_NEAR(s.p.dInt_LoadCtrlUnit, 0.5 / 10.0, kExact);
}

// ---- reheat temperature and gas recirculation (C_rh2) ----

TEST(Reheat, SetPointIsScheduledFromTheSteamFlow) {
  struct Case {
    double flow, sp;
  };
  for (const Case& c : {Case{1000.0, 1459.67}, Case{400.0, 1192.5 + 0.4126 * 400.0},
                        Case{100.0, 1259.67}}) {
    Sim s;
    s.p.TurbStmFlow = c.flow;
    s.p.SP_ReHtrTempCtrl = 1300.0;  // an operator entry lasts until the next evaluation
    C_rh2(s.p);
    EXPECT_NEAR(s.p.SP_ReHtrTempCtrl, c.sp, kExact) << c.flow;
  }
  Sim s;
  s.p.TurbStmFlow = 1000.0;
  C_rh2(s.p);
  EXPECT_NEAR(s.p.ReHtrTempSPSig, 4.0, kExact);
}

TEST(Reheat, RateTermOnTheMeasurementActsInManualToo) {
  Sim s;
  s.p.Mode_ReHtrTempCtrl = 1;
  s.p.Out_ReHtrTempCtrl = 3.0;
  s.p.ReHtrOutTemp = 1159.67 + 100.0 * (3.0 - 1.0);  // signal 3.0
  C_rh2(s.p);
  s.p.ReHtrOutTemp += 1.0;  // signal + 0.01 between evaluations
  C_rh2(s.p);
  EXPECT_NEAR(s.p.ReHtrTempSigRate, 0.025, 1e-9);
  EXPECT_NEAR(s.p.RateTerm_ReHtrTempCtrl, -0.00025, 1e-11);
  Up_ReHtrTempCtrl(s, 0, 0, ui::EVENT_COMMIT);
  C_rh2(s.p);  // a constant temperature now: the rate is gone
  EXPECT_NEAR(s.p.Out_ReHtrTempCtrl, 3.1, kExact);
  EXPECT_NEAR(s.p.BurnerTiltDemand, 3.1, kExact);
}

TEST(Reheat, FirstEvaluationSeesARateFromTheBuiltInSignal) {
  Sim s;
  s.p.ReHtrOutTemp = 1459.67;  // signal 4.0
  C_rh2(s.p);
  EXPECT_NEAR(s.p.ReHtrTempSigRate, (4.0 - 3.6667) / 0.4, 1e-9);
}

TEST(Reheat, GasRecirculationIntegratesOnlyOutsideTheTiltDeadBand) {
  struct Case {
    double tilt, tiltPos;
    double dInt;
  };
  const Case cases[] = {
      {0.0747, 3.285, 0.0},                        // the full-load tilt: inside, holds
      {std::numbers::pi / 12.0, 4.0, 0.004},       // 15° up: raises the recirculation
      {-std::numbers::pi / 12.0, 2.0, -0.004},
  };
  for (const Case& c : cases) {
    Sim s;
    s.p.BurnerTilt = c.tilt;
    s.p.BurnerTiltPos = c.tiltPos;
    s.p.Int_GasRecircCtrl = 0.5;  // held at 1
    s.p.GasRecircActPos = 3.0;
    C_rh2(s.p);
    EXPECT_NEAR(s.p.dInt_GasRecircCtrl, c.dInt, kExact) << c.tilt;
    EXPECT_EQ(s.p.Int_GasRecircCtrl, 1.0);
    EXPECT_NEAR(s.p.dGasRecircActPos, (1.0 - 3.0) / 20.0, kExact);
  }
}

// ---- furnace pressure (c_fn) ----

TEST(Furnace, ReverseActingProportionalTerm) {
  struct Case {
    double press, sp;
    double P;
  };
  const Case cases[] = {
      {14.7, 14.7, 0.0},
      {14.75, 14.7, 0.25},         // p = 4.0, e = -0.2: the damper opens
      {15.5, 14.7, 1.5},           // p clamped to 5
      {13.5, 14.7, -3.5},          // p clamped to 1: e = 2.8
      {14.9, 16.0, -0.5},          // a set-point of 16 used as typed, its signal 5: e = 0.4
  };
  for (const Case& c : cases) {
    Sim s;
    s.p.FncPress = c.press;
    s.p.SP_FncPressCtrl = c.sp;
    s.p.Int_FncPressCtrl = 3.0;
    C_br2(s.p);  // AirFlowSig, with a weight of 0
    c_fn(s.p);
    EXPECT_NEAR(s.p.PTerm_FncPressCtrl, c.P, 1e-9) << c.press;
    EXPECT_NEAR(s.p.dInt_FncPressCtrl, c.P / 40.0, 1e-9) << c.press;
  }
}

// ---- deaerator level and condensate (c_cn) ----

TEST(Deaerator, DerivativeActsOnTheProportionalTermOneEvaluationLate) {
  Sim s;
  s.p.Td_DtrLevelCtrl = 2.0;
  s.p.Int_DtrLevelCtrl = 0.0;
  c_cn(s.p);  // level at its set-point 0: P = 0
  s.p.SP_DtrLevelCtrl = 2.0;  // signal 3.0 -> 3.2
  c_cn(s.p);
  EXPECT_NEAR(s.p.PTerm_DtrLevelCtrl, 2.0, kExact);
  EXPECT_NEAR(s.p.DTerm_DtrLevelCtrl, 0.0, kExact);
  EXPECT_NEAR(s.p.Out_DtrLevelCtrl, 2.0, kExact);
  c_cn(s.p);
  EXPECT_NEAR(s.p.DTerm_DtrLevelCtrl, 2.0 * (2.0 - 0.0) / 0.4, kExact);
  EXPECT_EQ(s.p.Out_DtrLevelCtrl, 5.0);
  c_cn(s.p);
  EXPECT_NEAR(s.p.DTerm_DtrLevelCtrl, 0.0, kExact);
}

// ---- drum level and feedwater (c_fw) ----

// Both level signals: 1 at the bottom of their range and below, 5 at the top and above, 3 at 0.
TEST(Levels, SignalsClampAtTheEndsOfTheirRange) {
  struct Case {
    double Plant::*level;
    double Plant::*signal;
    StepFn law;
    double span;  // the range is -span .. +span
  };
  const Case cases[] = {{&Plant::DrumLevel, &Plant::DrumLvlSig, c_fw, 15.0},
                        {&Plant::DtrLvl, &Plant::DtrLvlSig, c_cn, 20.0}};
  for (const Case& c : cases) {
    for (double f : {-1.5, -1.0, 0.0, 1.0, 1.5}) {
      Sim s;
      s.p.*c.level = f * c.span;
      c.law(s.p);
      EXPECT_EQ(s.p.*c.signal, f <= -1.0 ? 1.0 : f >= 1.0 ? 5.0 : 3.0) << c.span << " " << f;
    }
  }
}

TEST(DrumLevel, FlowSetPointIsTheSteamFlowTrimmedByTheLevel) {
  // level at its set-point, level output 0: the flow set-point is the steam-flow signal, and a
  // feedwater flow of the same scale gives no proportional action
  Sim s;
  s.p.StmFlowMeas = 1.64384 * 1000.0;
  s.p.FwFlow = 990.0;
  s.p.SupHtrSprayFlow = 10.0;
  c_fw(s.p);
  EXPECT_NEAR(s.p.FwFlowMeas, 1000.0, kExact);
  EXPECT_NEAR(s.p.SP_FeedWtrCtrl, 4.0 * 1000.0 / 1250.0 + 1.0, 1e-9);
  EXPECT_NEAR(s.p.PTerm_FeedWtrCtrl, 0.0, 1e-9);
  // the drum pressure has a weight of 0
  const double out = s.p.Out_FeedWtrCtrl;
  s.p.DrumPress = 3999.0;
  c_fw(s.p);
  EXPECT_EQ(s.p.Out_FeedWtrCtrl, out);
}

TEST(DrumLevel, ManualLevelStillFollowsTheSteamFlow) {
  Sim s;
  s.p.Mode_DrumLevelCtrl = 1;
  s.p.Out_DrumLevelCtrl = -0.5;
  s.p.DrumLevel = 10.0;
  s.p.StmFlowMeas = 2054.8 / 2.0;  // signal 3
  c_fw(s.p);
  EXPECT_NEAR(s.p.SP_FeedWtrCtrl, 3.0 - 0.5, kExact);
  EXPECT_EQ(s.p.dInt_DrumLevelCtrl, 0.0);
}

// ---- the operating point through the laws ----

TEST(Laws, FullLoadSignalsOfTheOperatingPoint) {
  auto s = std::make_unique<Sim>();
  UsePlant(*s, DefaultStageOrder());
  InitStdySt100(*s);
  for (int i = 0; i < 4; ++i) {
    for (StepFn module : s->stageOrder) module(s->p);
  }
  // about 4.55: 1.64384 x the full-load steam flow on the 2054.8 scale
  EXPECT_NEAR(4.0 * s->p.StmFlowMeas / 2054.8 + 1.0, 4.55, 0.01);
  // the condensate flow loop is at rest and its set-point, shown in lb/s, is the flow
  EXPECT_NEAR(s->p.PTerm_CondFlowCtrl, 0.0, 1e-4);
  EXPECT_NEAR(1355.0 * (s->p.SP_CondFlowCtrl - 1.0) / 4.0, s->p.CondFlow, 0.1);
  EXPECT_EQ(s->p.GasRecircEnable, 0);  // the tilt is inside the dead band
}

// ---- actuator stages (C_sh2, c_ft) ----

TEST(ActuatorStages, SprayFeedForwardKicksOnceThenTheActuatorFollowsTheOutput) {
  Sim s;
  s.p.StmFlowMeas = 2054.8 * 0.75;  // signal 4.0
  s.p.BurnerTiltDemand = 3.0;
  s.p.SupHtrTempCtrlOut = 6.0;  // beyond the range: clamped to 5
  s.p.SupHtrSprayAct = 4.0;
  C_sh2(s.p);
  EXPECT_NEAR(s.p.StmFlowSigRate, (4.0 - 4.5464) / 0.4, 1e-12);
  EXPECT_NEAR(s.p.SprayTiltRate, 0.0, kExact);
  C_sh2(s.p);
  EXPECT_EQ(s.p.StmFlowSigRate, 0.0);
  EXPECT_EQ(s.p.SprayDemand, 5.0);
  EXPECT_NEAR(s.p.dSupHtrSprayAct, (5.0 - 4.0) / 5.0, kExact);

  s.p.FeedPmpTurbCtrlOut = 6.0;  // not clamped by its stage
  s.p.FeedPmpTurbValvePos = 4.0;
  c_ft(s.p);
  EXPECT_NEAR(s.p.dFeedPmpTurbValvePos, (6.0 - 4.0) / 5.0, kExact);
}

}  // namespace
