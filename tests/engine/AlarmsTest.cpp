// Process alarms: none at the steady operating points; raised, acknowledged and cleared as the
// annunciator's four states go, with the deadband; recorded in the history; refused
// acknowledgements say why; catalogue variables like any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/alarms.h"
#include "engine/catalogue.h"
#include "engine/commands.h"
#include "engine/tick.h"
#include "tests/support/text_matchers.h"

namespace {

void Ticks(Engine& e, int n) {
  for (int i = 0; i < n; ++i) Tick(e);
}

std::size_t Index(std::string_view name) {
  for (std::size_t i = 0; i < kAlarmCount; ++i)
    if (kAlarms[i].name == name) return i;
  ADD_FAILURE() << "no alarm " << name;
  return 0;
}

AlarmState State(const Engine& e, std::string_view name) {
  return static_cast<AlarmState>(e.alarms.state[Index(name)]);
}

// Started at the point, with one tick so that every algebraic variable holds its value.
Engine Running(OperatingPointId point) {
  Engine e;
  EXPECT_FALSE(Apply(e, ChooseOperatingPoint{point}));
  EXPECT_FALSE(Apply(e, StartRun{}));
  Tick(e);
  return e;
}

// The limits are bands around the plant's steady state: both operating points sit inside every one
// of them for a minute, and before START (every value at zero) nothing is checked.
TEST(Alarms, NoneAtTheSteadyOperatingPointsNorBeforeStart) {
  Engine idle;
  Ticks(idle, 10);
  EXPECT_EQ(idle.alarms.active, 0);
  for (OperatingPointId point : {OperatingPointId::Load100, OperatingPointId::Load77}) {
    Engine e = Running(point);
    Ticks(e, 600);
    for (std::size_t i = 0; i < kAlarmCount; ++i)
      EXPECT_EQ(e.alarms.state[i], 0) << kAlarms[i].name << " = " << AlarmValue(kAlarms[i], e.p);
    EXPECT_TRUE(e.alarms.history.empty());
  }
}

// The fuel station in MAN and lowered three times at full load: the main-steam pressure falls
// below 2300 and 2150 psia and the power below its demand. Acknowledged, the pressure alarms stay
// active until the pressure recovers past the deadband; one that clears before its acknowledgement
// waits in state 3.
TEST(Alarms, AFallingPressureRaisesItsAlarmsThatAreAcknowledgedAndClear) {
  Engine e = Running(OperatingPointId::Load100);
  Ticks(e, 100);
  ASSERT_FALSE(Apply(e, ToggleStationMode{StationId::FuelCtrl}));
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(Apply(e, MoveStationOutput{StationId::FuelCtrl, -1}));
  // run until the low-low pressure alarm is raised (the pressure passes 2300 on the way)
  int ticks = 0;
  while (State(e, "MainStmPressLL") == AlarmState::Normal && ticks < 3000) {
    Tick(e);
    ++ticks;
  }
  ASSERT_EQ(State(e, "MainStmPressLL"), AlarmState::Unacked);
  EXPECT_LT(e.p.SupHtrOutPress, 2150.0);
  EXPECT_EQ(State(e, "MainStmPressL"), AlarmState::Unacked);
  EXPECT_EQ(State(e, "MainStmPressH"), AlarmState::Normal);
  EXPECT_GE(e.alarms.active, 2);
  EXPECT_EQ(e.alarms.unacked, e.alarms.active);
  const AlarmEvent& raised = e.alarms.history.back();
  EXPECT_EQ(raised.kind, AlarmEventKind::Raised);
  EXPECT_EQ(kAlarms[raised.alarm].name, "MainStmPressLL");
  EXPECT_DOUBLE_EQ(raised.time, e.SimTime);
  EXPECT_DOUBLE_EQ(e.alarms.raisedAt[raised.alarm], e.SimTime);

  // acknowledge the low alarm alone (its number is its place in the table, from 1), then the rest
  ASSERT_FALSE(Apply(e, AcknowledgeAlarm{static_cast<int>(Index("MainStmPressL")) + 1}));
  EXPECT_EQ(State(e, "MainStmPressL"), AlarmState::Acked);
  EXPECT_EQ(State(e, "MainStmPressLL"), AlarmState::Unacked);
  EXPECT_EQ(e.alarms.history.back().kind, AlarmEventKind::Acknowledged);
  ASSERT_FALSE(Apply(e, AcknowledgeAlarm{0}));
  EXPECT_EQ(State(e, "MainStmPressLL"), AlarmState::Acked);
  EXPECT_EQ(e.alarms.unacked, 0);
  const auto again = Apply(e, AcknowledgeAlarm{0});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->text, "Ninguna alarma espera reconocimiento.");

  // back in AUTO the pressure recovers: each alarm returns to normal only past its deadband
  ASSERT_FALSE(Apply(e, ToggleStationMode{StationId::FuelCtrl}));
  while (State(e, "MainStmPressLL") != AlarmState::Normal && ticks < 20000) {
    Tick(e);
    ++ticks;
    if (State(e, "MainStmPressLL") == AlarmState::Acked) {
      EXPECT_LT(e.p.SupHtrOutPress, 2160.0);
    }
  }
  ASSERT_EQ(State(e, "MainStmPressLL"), AlarmState::Normal);  // acknowledged: straight to normal
  EXPECT_GT(e.p.SupHtrOutPress, 2160.0);
  EXPECT_EQ(e.alarms.history.back().kind, AlarmEventKind::Cleared);
}

// One alarm through its four states with values set by hand: the deadband holds it active, a
// clear before the acknowledgement waits in state 3, and a return beyond the limit raises it again.
TEST(Alarms, TheDeadbandAndTheFourStates) {
  Engine e = Running(OperatingPointId::Load100);
  const std::size_t i = Index("DrumLevelH");  // above 4, back below 3.5
  struct Step {
    double level;
    AlarmState after;
  };
  const Step steps[] = {{3.9, AlarmState::Normal},         {4.1, AlarmState::Unacked},
                        {3.6, AlarmState::Unacked},        {3.4, AlarmState::ClearedUnacked},
                        {4.2, AlarmState::Unacked},        {3.0, AlarmState::ClearedUnacked}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.level);
    e.p.DrumLevel = s.level;
    EvaluateAlarms(e);
    EXPECT_EQ(static_cast<AlarmState>(e.alarms.state[i]), s.after);
  }
  EXPECT_TRUE(AckAlarm(e, i));
  EXPECT_EQ(static_cast<AlarmState>(e.alarms.state[i]), AlarmState::Normal);
  EXPECT_FALSE(AckAlarm(e, i));
  EXPECT_FALSE(AckAlarm(e, kAlarmCount));  // no such alarm: nothing indexed past the table
  EXPECT_EQ(e.alarms.history.size(), 5u);  // raised, cleared, raised, cleared, acknowledged
}

TEST(Alarms, AcknowledgementsAreRefusedWithTheirReasonAndPassAFrozenRun) {
  Engine e = Running(OperatingPointId::Load100);
  for (int bad : {-1, static_cast<int>(kAlarmCount) + 1}) {
    const auto r = Apply(e, AcknowledgeAlarm{bad});
    ASSERT_TRUE(r);
    EXPECT_NE(r->text.es().find("no existe la alarma " + std::to_string(bad)), std::string::npos);
  }
  const auto quiet = Apply(e, AcknowledgeAlarm{1});
  ASSERT_TRUE(quiet);
  EXPECT_FALSE(quiet->shown);
  EXPECT_NE(quiet->text.es().find("MainStmPressHH"), std::string::npos);

  // a run frozen by a limit still takes the acknowledgement of what it shows
  e.p.DrumLevel = 9.0;
  EvaluateAlarms(e);
  e.limitStop = LimitStop{"DrumWtrVol", 0.0, e.SimTime, Text("prueba")};
  EXPECT_FALSE(Apply(e, AcknowledgeAlarm{0}));
  EXPECT_EQ(e.alarms.unacked, 0);
}

TEST(Alarms, StatesAndCountsAreCatalogueVariables) {
  Engine e = Running(OperatingPointId::Load100);
  e.p.DrumLevel = -9.0;
  EvaluateAlarms(e);
  for (const char* name : {"AlmDrumLevelL", "AlmDrumLevelLL"}) {
    const CatalogueEntry* v = FindVariable(name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_EQ(v->type, VarType::Int);
    EXPECT_EQ(v->read(e), 1.0);
  }
  EXPECT_EQ(FindVariable("AlmDrumLevelH")->read(e), 0.0);
  EXPECT_EQ(FindVariable("AlarmsActive")->read(e), 2.0);
  EXPECT_EQ(FindVariable("AlarmsUnacked")->read(e), 2.0);
  // every alarm is in the catalogue once, and has a text, a unit and a positive deadband
  for (const AlarmDef& a : kAlarms) {
    const std::string name = "Alm" + std::string(a.name);
    EXPECT_EQ(std::count_if(Catalogue().begin(), Catalogue().end(),
                            [&](const CatalogueEntry& c) { return c.name == name; }),
              1)
        << name;
    EXPECT_FALSE(Tr(a.text).es().empty());
    EXPECT_FALSE(Tr(a.text).en().empty());
    EXPECT_FALSE(a.unit.empty());
    EXPECT_GT(a.deadband, 0.0);
    EXPECT_TRUE(a.priority == 1 || a.priority == 2);
  }
}

}  // namespace
