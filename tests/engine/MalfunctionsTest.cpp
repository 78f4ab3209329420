// Malfunctions act through the model's own variables: a stuck or driven actuator leaves its
// controller, a faulty transmitter misleads only the loop that reads it, a lost torque slows its
// drive. They begin, ramp, drift and end on the engine's clock, are refused when they make no
// sense, survive a saved state, and a full trip does what the catalogue says of it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/catalogue.h"
#include "engine/commands.h"
#include "engine/engine_state.h"
#include "engine/malfunctions.h"
#include "engine/state_file.h"
#include "engine/tick.h"

namespace {

void Ticks(Engine& e, int n) {
  for (int i = 0; i < n; ++i) Tick(e);
}

Engine Running(OperatingPointId point = OperatingPointId::Load100) {
  Engine e;
  EXPECT_FALSE(Apply(e, ChooseOperatingPoint{point}));
  EXPECT_FALSE(Apply(e, StartRun{}));
  Tick(e);
  return e;
}

std::size_t Fault(std::string_view id) {
  const auto f = FindFault(id);
  EXPECT_TRUE(f.has_value()) << id;
  return f.value_or(0);
}

void Put(Engine& e, Malfunction m) {
  const auto refused = Apply(e, InsertMalfunction{m});
  EXPECT_FALSE(refused) << (refused ? refused->text.es() : "");
}

// The catalogue covers what the plant has: every actuator position and measured signal of a loop
// appears once, each fault's variables are catalogue variables, and every drive says what its
// greatest accepted loss does.
TEST(Malfunctions, EveryFaultHasItsCatalogueVariablesAndEveryDriveItsTrip) {
  for (const FaultDef& f : kFaults) {
    const std::string base = f.kind == FaultKind::Transmitter ? std::string(f.id.substr(2)) : std::string(f.id);
    const char* prefix = f.kind == FaultKind::Actuator ? "ActFault_" : f.kind == FaultKind::Transmitter ? "TxMode_" : "DriveLoss_";
    EXPECT_NE(FindVariable(prefix + base), nullptr) << f.id;
    if (f.kind != FaultKind::Drive) {
      EXPECT_NE(FindVariable(base), nullptr) << f.id;
    }
    if (f.kind == FaultKind::Drive) {
      ASSERT_TRUE(f.trip) << f.id;
      EXPECT_FALSE(Tr(*f.trip).es().empty()) << f.id;
    }
    EXPECT_EQ(FindFault(f.id), static_cast<std::size_t>(&f - kFaults.data()));
  }
  EXPECT_EQ(kFaults.size(), 10u + 15u + 5u);
}

// A stuck feedwater valve: a biased level transmitter asks the level loop for less water, its output
// moves, the valve does not (its position is exactly the one it had); cleared, it follows again.
TEST(Malfunctions, AStuckValveHoldsItsPositionWhileItsControllerMoves) {
  Engine e = Running();
  Ticks(e, 50);
  const double held = e.p.FwVlvPos;
  const double out = e.p.Out_FeedWtrCtrl;
  Put(e, {.fault = Fault("FwVlvPos"), .mode = FaultMode::Stuck});
  Put(e, {.fault = Fault("TxDrumLevel"), .mode = FaultMode::Bias, .value = 2.0});
  Ticks(e, 600);
  EXPECT_EQ(e.p.FwVlvPos, held);
  EXPECT_EQ(e.p.ActFault_FwVlvPos, 1);
  EXPECT_GT(std::fabs(e.p.Out_FeedWtrCtrl - out), 0.05);
  const double gap = std::fabs(e.p.Out_FeedWtrCtrl - e.p.FwVlvPos);
  EXPECT_FALSE(Apply(e, ClearMalfunction{Fault("FwVlvPos"), false}));
  Ticks(e, 100);  // two of its 5 s lags
  EXPECT_EQ(e.p.ActFault_FwVlvPos, 0);
  EXPECT_LT(std::fabs(e.p.Out_FeedWtrCtrl - e.p.FwVlvPos), 0.3 * gap) << gap;
}

// Driven toward a position at a rate: the position moves at exactly that rate (a constant
// derivative integrates exactly), then settles on the position.
TEST(Malfunctions, ADrivenActuatorMovesAtItsRateToItsPosition) {
  Engine e = Running();
  const double x0 = e.p.TurbVlvPos;
  Put(e, {.fault = Fault("TurbVlvPos"), .mode = FaultMode::Driven, .value = x0 - 1.0, .rate = 0.05});
  Ticks(e, 100);  // 10 s: 0.5 of the way
  EXPECT_NEAR(e.p.TurbVlvPos, x0 - 0.5, 1e-9);
  Ticks(e, 300);
  EXPECT_NEAR(e.p.TurbVlvPos, x0 - 1.0, 1e-9);
  EXPECT_LT(e.p.TurbPowerMW, 590.0);  // less steam through the turbine
}

// A bias on the drum-level transmitter: the level loop holds what it reads on its set-point, so the
// true level settles by the bias below it (integral action); a drift grows by its rate per minute
// and ends with its duration.
TEST(Malfunctions, ABiasedTransmitterMovesTheTrueValueByTheBiasAndADriftGrowsPerMinute) {
  Engine e = Running();
  Put(e, {.fault = Fault("TxDrumLevel"), .mode = FaultMode::Bias, .value = 2.0, .ramp = 10.0});
  Ticks(e, 51);  // the first tick begins it; 5 s of its 10 s ramp
  EXPECT_NEAR(e.p.TxValue_DrumLevel, 1.0, 1e-9);
  Ticks(e, 15000);
  EXPECT_NEAR(e.p.DrumLevel, e.p.SP_DrumLevelCtrl - 2.0, 0.01);

  Engine d = Running();
  Put(d, {.fault = Fault("TxDrumLevel"), .mode = FaultMode::Drift, .value = 0.5, .duration = 120.0});
  Ticks(d, 601);  // 60 s after it began
  EXPECT_NEAR(d.p.TxValue_DrumLevel, 0.5, 1e-9);
  Ticks(d, 600);
  EXPECT_EQ(d.p.TxMode_DrumLevel, 0);
  EXPECT_EQ(d.p.TxValue_DrumLevel, 0.0);
  EXPECT_TRUE(d.malfunctions.list.empty());
}

// A frozen main-steam pressure transmitter: the pressure loop sees no error and stops acting, and
// the true pressure, which the loop held within a fraction of a psi, drifts away.
TEST(Malfunctions, AFrozenTransmitterStopsItsLoopWhileTheTruePressureDrifts) {
  Engine healthy = Running();
  Engine frozen = Running();
  Put(frozen, {.fault = Fault("TxSupHtrOutPress"), .mode = FaultMode::Frozen});
  Ticks(healthy, 6000);
  Ticks(frozen, 6000);
  EXPECT_EQ(frozen.p.TxMode_SupHtrOutPress, 2);
  EXPECT_NEAR(healthy.p.SupHtrOutPress, 2415.0, 0.5);
  EXPECT_GT(std::fabs(frozen.p.SupHtrOutPress - 2415.0), 10.0);
}

// A drive's loss of torque: 60 % takes the FD fan's motor past its breakdown torque, the fan slows
// to half its speed and the air flow falls although the air loop opens its actuator fully. A full trip of the FD fan and of the feed-pump turbine end where the
// catalogue says; a trip of a pump whose flow law leaves its range is refused with the reason.
TEST(Malfunctions, ALostTorqueSlowsItsDriveAndATripEndsAtItsLimit) {
  Engine healthy = Running();
  Engine lossy = Running();
  Put(lossy, {.fault = Fault("FDFan"), .mode = FaultMode::Loss, .value = 60.0});
  Ticks(healthy, 6000);
  Ticks(lossy, 6000);
  EXPECT_EQ(lossy.p.DriveLoss_FDFan, 60.0);
  EXPECT_LT(lossy.p.FDFanSpeed, 0.6 * healthy.p.FDFanSpeed);
  EXPECT_LT(lossy.p.AirFlow, 0.7 * healthy.p.AirFlow);
  EXPECT_GT(lossy.p.AirActPos, 4.99);
  EXPECT_FALSE(lossy.limitStop);

  struct Trip {
    const char* drive;
    const char* limit;
    double time, within;  // s: the catalogue's figure, for an insertion within a tick of t = 0
  };
  for (const Trip& t : {Trip{"FDFan", "FDFanSpeed", 1420.0, 2.0}, Trip{"FeedPmpTurb", "DrumWtrVol", 32.0, 0.5}}) {
    Engine e = Running();
    Put(e, {.fault = Fault(t.drive), .mode = FaultMode::Loss, .value = 100.0});
    Ticks(e, 20000);
    ASSERT_TRUE(e.limitStop) << t.drive;
    EXPECT_EQ(e.limitStop->name, t.limit);
    EXPECT_NEAR(e.limitStop->time, t.time, t.within);
    EXPECT_NE(Tr(*kFaults[Fault(t.drive)].trip).es().find(t.limit), std::string_view::npos);
  }

  // the greatest loss accepted keeps both operating points defined for an hour
  for (const char* pump : {"CondPmp", "CircPmp"}) {
    const FaultDef& f = kFaults[Fault(pump)];
    for (OperatingPointId point : {OperatingPointId::Load100, OperatingPointId::Load77}) {
      Engine e = Running(point);
      Put(e, {.fault = Fault(pump), .mode = FaultMode::Loss, .value = f.hi});
      Ticks(e, 36000);
      EXPECT_FALSE(e.limitStop) << pump << ": " << e.limitStop->name << " at " << e.limitStop->time;
    }
    Engine e = Running();
    const auto refused = Apply(e, InsertMalfunction{{.fault = Fault(pump), .mode = FaultMode::Loss, .value = 100.0}});
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->text.es().find("no numéricos"), std::string::npos) << refused->text.es();
  }
}

// A start to come waits for its time; a second malfunction of the same fault replaces the first.
TEST(Malfunctions, AMalfunctionBeginsAtItsStartAndANewOneReplacesTheOld) {
  Engine e = Running();
  Put(e, {.fault = Fault("TxFncPress"), .mode = FaultMode::Bias, .value = 0.5, .start = 5.0});
  Ticks(e, 30);
  EXPECT_EQ(e.p.TxMode_FncPress, 0);
  Ticks(e, 30);
  EXPECT_EQ(e.p.TxMode_FncPress, 1);
  EXPECT_EQ(e.p.TxValue_FncPress, 0.5);
  Put(e, {.fault = Fault("TxFncPress"), .mode = FaultMode::Frozen});
  EXPECT_EQ(e.p.TxMode_FncPress, 0);  // cleared at once, frozen at the next tick
  Tick(e);
  EXPECT_EQ(e.p.TxMode_FncPress, 2);
  ASSERT_EQ(e.malfunctions.list.size(), 1u);
  EXPECT_TRUE(Apply(e, ClearMalfunction{Fault("FwVlvPos"), false}));  // nothing of it to clear
  EXPECT_FALSE(Apply(e, ClearMalfunction{0, true}));
  EXPECT_EQ(e.p.TxMode_FncPress, 0);
  EXPECT_TRUE(Apply(e, ClearMalfunction{0, true}));
}

TEST(Malfunctions, NonsenseIsRefusedAndChangesNothing) {
  const double inf = INFINITY;
  struct Case {
    Malfunction m;
    const char* says;
  };
  const Case cases[] = {
      {{.fault = Fault("FwVlvPos"), .mode = FaultMode::Bias, .value = 1.0}, "es un actuador"},
      {{.fault = Fault("TxDrumLevel"), .mode = FaultMode::Stuck}, "es un transmisor"},
      {{.fault = Fault("FDFan"), .mode = FaultMode::Frozen}, "es un accionamiento"},
      {{.fault = Fault("FwVlvPos"), .mode = FaultMode::Driven, .value = 6.0, .rate = 1.0}, "va de 1 a 5"},
      {{.fault = Fault("FwVlvPos"), .mode = FaultMode::Driven, .value = 3.0, .rate = 0.0}, "ritmo"},
      {{.fault = Fault("FwVlvPos"), .mode = FaultMode::Stuck, .ramp = 5.0}, "rampa"},
      {{.fault = Fault("TxDrumLevel"), .mode = FaultMode::Bias, .value = inf}, "finito"},
      {{.fault = Fault("FDFan"), .mode = FaultMode::Loss, .value = 0.0}, "pérdida"},
      {{.fault = Fault("FDFan"), .mode = FaultMode::Loss, .value = 101.0}, "pérdida"},
      {{.fault = Fault("TxDrumLevel"), .mode = FaultMode::Bias, .value = 1.0, .start = -1.0}, "inicio"},
      {{.fault = Fault("TxDrumLevel"), .mode = FaultMode::Bias, .value = 1.0, .duration = -1.0}, "duración"},
      {{.fault = kFaults.size(), .mode = FaultMode::Stuck}, "no existe"},
  };
  for (const Case& c : cases) {
    Engine e = Running();
    const auto refused = Apply(e, InsertMalfunction{c.m});
    ASSERT_TRUE(refused) << c.says;
    EXPECT_NE(refused->text.es().find(c.says), std::string::npos) << refused->text.es();
    EXPECT_TRUE(e.malfunctions.list.empty());
  }
}

// Saved with a malfunction under way and restored, the run goes on as it would have.
TEST(Malfunctions, AStateSavedWithMalfunctionsGoesOnAsTheUninterruptedRun) {
  Engine a = Running();
  Put(a, {.fault = Fault("TxDrumLevel"), .mode = FaultMode::Drift, .value = 1.0, .duration = 100.0});
  Put(a, {.fault = Fault("FwVlvPos"), .mode = FaultMode::Stuck, .start = 3.0});
  Put(a, {.fault = Fault("IDFan"), .mode = FaultMode::Loss, .value = 20.0, .start = 30.0, .ramp = 50.0});
  Ticks(a, 100);
  StateWriter w;
  VisitEngineState(a, w);
  const std::string text = w.finish();
  Engine b;
  StateReader r(text);
  VisitEngineState(b, r);
  ASSERT_EQ(b.malfunctions.list.size(), 3u);
  Ticks(a, 1500);
  Ticks(b, 1500);
  EXPECT_EQ(a.p.DrumLevel, b.p.DrumLevel);
  EXPECT_EQ(a.p.IDFanSpeed, b.p.IDFanSpeed);
  EXPECT_EQ(a.p.DriveLoss_IDFan, 20.0);
  EXPECT_EQ(b.malfunctions.list.size(), 2u);  // the drift ended
}

}  // namespace
