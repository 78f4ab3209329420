// The engine driven by commands alone, without panels: it runs as the panels run it, and refuses
// what a panel would refuse, with the same reasons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/AdaptiveStation.h"
#include "console/Station.h"
#include "engine/commands.h"
#include "engine/tick.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/text_matchers.h"

namespace {

void Ticks(Engine& e, int n) {
  for (int i = 0; i < n; ++i) Tick(e);
}

void MustApply(Engine& e, const Command& c) {
  const auto r = Apply(e, c);
  ASSERT_FALSE(r) << r->text.es();
}

// The same session through the panels and as commands: the point, the start, loop 3 identified,
// the air station retuned and put in MAN and raised, a new initial covariance for loop 3. Every
// catalogue variable ends the same, bit for bit.
TEST(Commands, AnEngineWithoutPanelsRunsAsThePanelsRunIt) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  const StationControls& air = Controls(StationId::AirCtrl);
  const AdaptiveLoopView& loop3 = LoopView(3);
  ASSERT_FALSE(s->ui.pickMenu("StdySt100"));
  ASSERT_FALSE(s->ui.pickMenu("StartFun"));
  fixture::Tick(*s, 200);
  ASSERT_FALSE(s->ui.commit(s.get()->*loop3.plantPanel, loop3.modeCtl, 1.0));
  fixture::Tick(*s, 700);
  ASSERT_FALSE(s->ui.commit(s->SteamPanel, air.kpCtl, 2.5));
  ASSERT_FALSE(s->ui.commit(s->SteamPanel, air.modeCtl, 0.0));
  ASSERT_FALSE(s->ui.commit(s->SteamPanel, air.upCtl));
  fixture::Tick(*s, 100);
  ASSERT_FALSE(s->ui.commit(s->KREV3Panel, kPinitCtl, 5.0));
  fixture::Tick(*s, 300);

  Engine e;
  MustApply(e, ChooseOperatingPoint{OperatingPointId::Load100});
  MustApply(e, StartRun{});
  Ticks(e, 200);
  MustApply(e, SetAdaptiveMode{3, AdaptiveMode::Identification});
  Ticks(e, 700);
  MustApply(e, SetStation{StationId::AirCtrl, StationSetting::Kp, 2.5});
  MustApply(e, ToggleStationMode{StationId::AirCtrl});
  MustApply(e, MoveStationOutput{StationId::AirCtrl, +1});
  Ticks(e, 100);
  MustApply(e, SetAdaptive{3, AdaptiveSetting::Pinit, 5.0});
  Ticks(e, 300);

  EXPECT_EQ(e.loop(3).Mode, AdaptiveMode::Fixed);  // identified, adapted and frozen meanwhile
  EXPECT_TRUE(fixture::Same(fixture::Snapshot(e), fixture::Snapshot(*s)));
}

TEST(Commands, RefusalsSayWhyAndChangeNothing) {
  struct Case {
    const char* what;
    Command command;
    bool started;
    bool shown;
    const char* says;
  };
  const Case cases[] = {
      {"lazo inexistente", SetAdaptive{4, AdaptiveSetting::Kp, 1.0}, true, true, "lazo adaptable 4"},
      {"modo inexistente", SetAdaptiveMode{2, 7}, true, true, "solo admite 1, 2, 3, 4, 5"},
      {"respuesta inexistente", SetAdaptive{1, AdaptiveSetting::DesResp, 2.0}, true, true, "admite 1, 0"},
      {"estructura no entera", SetAdaptive{1, AdaptiveSetting::NA, 1.5}, true, true, "solo enteros"},
      {"estructura imposible", SetAdaptive{1, AdaptiveSetting::NK, -1.0}, true, true, "NK ≥ 0"},
      {"marca no binaria", MarkTestLoop{1, 2}, false, true, "solo admite 0 o 1"},
      {"inicio negativo", SetTestStart{-5.0}, false, true, "mínimo es 0"},
      {"valor no finito", SetStation{StationId::AirCtrl, StationSetting::Kp, NAN}, true, true, "finito"},
      {"tiempo integral nulo", SetStation{StationId::AirCtrl, StationSetting::Ti, 0.0}, true, true,
       "Se conserva el valor anterior: 60 s."},
      {"muestreo nulo", SetAdaptive{2, AdaptiveSetting::h, 0.0}, true, true, "El tiempo de muestreo"},
      {"consigna fija, en marcha", SetStation{StationId::AirCtrl, StationSetting::SetPoint, 3.0}, true,
       true, "esclavo del controlador de Presión"},
      {"consigna fija, antes", SetStation{StationId::AirCtrl, StationSetting::SetPoint, 3.0}, false,
       false, "esclavo del controlador de Presión"},
      {"MAN/AUTO antes del inicio", ToggleStationMode{StationId::AirCtrl}, false, false, "en marcha"},
      {"sin estación MAN/AUTO", ToggleStationMode{StationId::GasRecircCtrl}, true, true, "TRACK HOLD"},
      {"punto en marcha", ChooseOperatingPoint{OperatingPointId::Load77}, true, false, "ya se inició"},
      {"prueba inexistente", ArmTest{4}, false, true, "prueba 4"},
      {"paso sin pausa", StepRun{}, true, false, "en pausa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    MustApply(e, ChooseOperatingPoint{OperatingPointId::Load100});
    if (c.started) MustApply(e, StartRun{});
    const auto before = fixture::Snapshot(e);
    const auto r = Apply(e, c.command);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->shown, c.shown);
    EXPECT_NE(r->text.es().find(c.says), std::string::npos) << r->text.es();
    EXPECT_TRUE(fixture::Same(fixture::Snapshot(e), before));
  }
}

// A warned set-point is taken, and the warning waits in the outbox for whoever shows it.
TEST(Commands, AWarningAccompaniesAnAppliedCommand) {
  Engine e;
  MustApply(e, SetStation{StationId::SpeedCtrlUnit, StationSetting::SetPoint, 380.0});
  EXPECT_EQ(e.p.SP_SpeedCtrlUnit, 380.0);
  ASSERT_EQ(e.notices.size(), 1u);
  EXPECT_EQ(e.notices[0].title, "Aviso: Control de Velocidad de la Turbina");
}

}  // namespace

namespace {

// Frozen by a limit of simulation, the run only ends: a command that would change something is
// refused and says so; the panels still open and QUIT still ends it.
TEST(Commands, AFrozenRunTakesOnlyQuitAndThePanels) {
  Engine e;
  MustApply(e, ChooseOperatingPoint{OperatingPointId::Load100});
  MustApply(e, StartRun{});
  Ticks(e, 3);
  e.p.DrumWtrVol = NAN;
  Ticks(e, 1);
  ASSERT_TRUE(e.limitStop);
  const auto before = fixture::Snapshot(e);
  for (const Command& c : {Command{SetStation{StationId::AirCtrl, StationSetting::Kp, 2.0}},
                           Command{PauseRun{}}, Command{SetAdaptiveMode{3, AdaptiveMode::Identification}},
                           Command{StartRun{}}, Command{MoveStationOutput{StationId::FuelCtrl, +1}}}) {
    const auto r = Apply(e, c);
    ASSERT_TRUE(r);
    EXPECT_NE(r->text.es().find(e.limitStop->name + " = nan"), std::string::npos) << r->text.es();
    EXPECT_NE(r->text.es().find("solo queda terminarla (QUIT)"), std::string::npos);
  }
  EXPECT_TRUE(fixture::Same(fixture::Snapshot(e), before));
  MustApply(e, TogglePanel{ShownPanel::Steam});
  EXPECT_EQ(e.SteamPanelShown, 1);
  MustApply(e, QuitRun{});
}

// "Run until" stops at the tick nearest the time asked for, whatever the speed (the engine ticks
// until it pauses itself), resumes a paused run, and is refused before START, for a time gone by or
// beyond 1e9 s, or for a non-finite one; PAUSE cancels it.
TEST(Commands, RunUntilPausesAtTheTickNearestItsTime) {
  Engine e;
  const auto early = Apply(e, RunUntil{10.0});
  ASSERT_TRUE(early);
  EXPECT_NE(early->text.es().find("START"), std::string::npos);
  MustApply(e, ChooseOperatingPoint{OperatingPointId::Load100});
  MustApply(e, StartRun{});
  MustApply(e, PauseRun{});
  MustApply(e, RunUntil{12.34});  // resumes the paused run
  EXPECT_EQ(e.SimPaused, 0);
  int ticks = 0;
  for (; e.SimPaused == 0 && ticks < 1000; ++ticks) Tick(e);
  EXPECT_EQ(ticks, 123);  // 12.3 s is the tick nearest 12.34 s
  EXPECT_NEAR(e.SimTime, 12.3, 1e-9);
  EXPECT_EQ(e.StopAtTime, 0.0);
  Ticks(e, 5);
  EXPECT_NEAR(e.SimTime, 12.3, 1e-9);  // it stays paused

  MustApply(e, RunFor{0.27});  // 12.57 s: 12.6 s is the nearest tick
  for (ticks = 0; e.SimPaused == 0 && ticks < 1000; ++ticks) Tick(e);
  EXPECT_EQ(ticks, 3);

  for (const Command& c : {Command{RunUntil{e.SimTime}}, Command{RunUntil{2e9}},
                           Command{RunUntil{std::nan("")}}, Command{RunFor{0.0}},
                           Command{RunFor{-1.0}}}) {
    EXPECT_TRUE(Apply(e, c));
    EXPECT_EQ(e.SimPaused, 1);
    EXPECT_EQ(e.StopAtTime, 0.0);
  }
  MustApply(e, RunUntil{100.0});
  MustApply(e, PauseRun{});  // a pause cancels the stop
  EXPECT_EQ(e.StopAtTime, 0.0);
}

}  // namespace
