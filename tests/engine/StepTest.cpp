// The timer-tick step: its guard, the display cadence, the sample counters and the load-ramp test
// timelines, driven through the panels as the timer and the operator drive them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "adaptive/AdaptiveStep.h"
#include "console/AdaptiveStation.h"
#include "console/CaldaPl2.h"
#include "core/registry.h"
#include "engine/limits.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/text_matchers.h"

namespace {

using fixture::Tick;

TEST(Step, TicksThatMustNotStepChangeNothing) {
  struct Case {
    const char* name;
    bool start, pause;
    int event;
  };
  const Case cases[] = {
      {"before START", false, false, ui::EVENT_TIMER_TICK},
      {"paused", true, true, ui::EVENT_TIMER_TICK},
      {"not a timer tick", true, false, ui::EVENT_COMMIT},
  };
  for (const Case& c : cases) {
    auto s = fixture::LoadedSim();
    s->ui.pickMenu("Test1100");  // armed, start time 0: a step would start the ramp at once
    if (c.start) s->ui.pickMenu("StartFun");
    if (c.pause) s->ui.pickMenu("PauseFun");
    const auto before = fixture::Snapshot(*s);
    for (int i = 0; i < 20; ++i) PowerPlantEvolution(*s, s->MainPanel, 70, c.event);
    EXPECT_TRUE(fixture::Same(before, fixture::Snapshot(*s))) << c.name;
  }
}

TEST(Step, DisplayRefreshFollowsTheRunningSumOfTheStep) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  std::vector<int> refreshSteps;
  for (int step = 1; step <= 51; ++step) {
    const double before = s->NextDisplayTime;
    Tick(*s);
    if (s->NextDisplayTime != before) {
      EXPECT_EQ(s->NextDisplayTime, before + 1.0);
      refreshSteps.push_back(step);
    }
  }
  EXPECT_EQ(refreshSteps, (std::vector<int>{11, 20, 30, 40, 51}));
}

TEST(Step, EachLoopSamplesEveryNsSteps) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  Tick(*s, 9);
  EXPECT_EQ(s->loop(1).SampleCount, 10);
  Tick(*s);  // the 10th step samples and restarts the count
  EXPECT_EQ(s->loop(1).SampleCount, 1);
  // a period lowered below the current count makes the loop sample at the next step
  Tick(*s, 6);
  s->loop(2).Ns = 3;
  Tick(*s);
  EXPECT_EQ(s->loop(2).SampleCount, 1);
  EXPECT_EQ(s->loop(1).SampleCount, 8);
}

// Arms a test the way the operator does: menu pick, start time, loops, confirm.
void ArmTest(Sim& s, const char* menu, double t0, std::initializer_list<int> loops) {
  s.ui.pickMenu(menu);
  ASSERT_FALSE(s.ui.commit(s.ParPanel, 3, t0));
  for (int n : loops) ASSERT_FALSE(s.ui.commit(s.ParPanel, kTestMarkControl[n - 1], 1.0));
  ASSERT_FALSE(s.ui.commit(s.ParPanel, 60));
}

TEST(Step, LoadRampTestTimelines) {
  struct Case {
    const char* menu;
    double initLoad, endLoad, rampLength, switchDelay;
  };
  const Case cases[] = {{"Test1100", 5.0, 3.875, 90, 0}, {"Test277", 3.875, 2.5, 110, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    auto s = fixture::LoadedSim();
    const double t0 = 10.0;
    ArmTest(*s, c.menu, t0, {1, 3});
    fixture::GiveModel(s->loop(1));
    fixture::GiveModel(s->loop(3));
    s->loop(3).Converged = 1;
    s->ui.pickMenu("StartFun");

    bool sawMode3 = false, sawMode2 = false;
    std::array<double, 3> result{};  // each loop's index when the test ended
    while (s->SimTime < t0 + c.rampLength + c.switchDelay + 1.0) {
      ASSERT_FALSE(s->limitStop);
      const double t = s->SimTime;  // time at the start of the step
      std::array<double, 3> perfBefore{};
      for (int n = 1; n <= 3; ++n) perfBefore[n - 1] = s->loop(n).Perf;
      const int doneBefore = s->TestDone;
      Tick(*s);
      if (t0 <= t && t < t0 + 0.1) {  // the start tick
        sawMode3 = true;
        EXPECT_EQ(s->loop(1).Mode, 3);
        EXPECT_EQ(s->loop(3).Mode, 3);
        EXPECT_EQ(s->ui.value(s->FeedWtrPanel, 35), 3);
        EXPECT_EQ(s->ui.value(s->SuperHtrPanel, 25), 3);
      }
      if (t0 <= t && t <= t0 + c.rampLength) {
        EXPECT_NEAR(s->p.SP_LoadCtrlUnit, c.initLoad - 0.0125 * (t - t0), 1e-12);
        for (const AdaptiveLoop& L : s->KREV) EXPECT_EQ(L.EvalOn, 1);
      }
      const double T = t0 + c.rampLength + c.switchDelay;
      EXPECT_EQ(s->TestDone, T <= t ? 1 : 0);
      if (T <= t && t < T + 0.1) {  // the switch tick
        sawMode2 = true;
        // every loop's indices, as they stood when the test ended, are its result
        EXPECT_EQ(doneBefore, 0);
        for (int n = 1; n <= 3; ++n) {
          EXPECT_EQ(s->loop(n).TestPerf, perfBefore[n - 1]);
          result[n - 1] = s->loop(n).TestPerf;
        }
        for (int n : {1, 3}) {
          const AdaptiveLoop& L = s->loop(n);
          EXPECT_EQ(L.Mode, 2);
          EXPECT_EQ(L.Pinit, 1.0);
          EXPECT_EQ(L.Gain, 1.0);
          EXPECT_EQ(L.Converged, 0);
          EXPECT_EQ(L.Cov, (std::vector<double>{1.0, 0.0, 0.0, 1.0}));
          const int own = (*s).*LoopView(n).ownPanel;
          EXPECT_EQ(s->ui.value(own, 11), 1.0);
          EXPECT_EQ(s->ui.value(own, 13), 1.0);
        }
      }
    }
    EXPECT_TRUE(sawMode3);
    EXPECT_TRUE(sawMode2);
    // the running indices go on as before; the result stays
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(s->loop(n).TestPerf, result[n - 1]);
    // the demand stays at the last ramp value, within one step of the ramp of the end value
    EXPECT_NEAR(s->p.SP_LoadCtrlUnit, c.endLoad, 0.0125 * 0.1 + 1e-9);
    // loop 2 was not marked: it keeps its mode, but its evaluation flag was set by the ramp
    EXPECT_EQ(s->loop(2).Mode, 4);
    EXPECT_EQ(s->loop(2).EvalOn, 1);
  }
}

TEST(Step, TestWithStartTimeZeroStartsOnTheFirstStep) {
  auto s = fixture::LoadedSim();
  ArmTest(*s, "Test1100", 0.0, {2});
  fixture::GiveModel(s->loop(2));
  s->ui.pickMenu("StartFun");
  Tick(*s);
  EXPECT_EQ(s->loop(2).Mode, 3);
  EXPECT_EQ(s->p.SP_LoadCtrlUnit, 5.0);  // 5.0 - 0.0125 * (0 - 0)
  Tick(*s);
  EXPECT_NEAR(s->p.SP_LoadCtrlUnit, 5.0 - 0.0125 * 0.1, 1e-15);
}

TEST(Step, NoTestActionWithoutAnArmedTest) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  s->TestStartTime = 0.5;
  s->TestEndTime = 10.0;
  s->loop(1).InTest = 1;
  fixture::GiveModel(s->loop(1));
  s->ui.pickMenu("StartFun");
  Tick(*s, 50);
  EXPECT_EQ(s->p.SP_LoadCtrlUnit, 5.0);
  EXPECT_EQ(s->loop(1).Mode, 4);
  EXPECT_EQ(s->loop(1).EvalOn, 0);
}

TEST(Step, MarkedLoopWithoutModelStaysOutOfTheTestAndTheOperatorIsTold) {
  auto s = fixture::LoadedSim();
  ArmTest(*s, "Test1100", 1.0, {1, 2});
  fixture::GiveModel(s->loop(2));
  s->ui.pickMenu("StartFun");
  Tick(*s, 1000);  // past the switch back to adaptive control at 91 s
  EXPECT_EQ(s->loop(1).Mode, 4);
  EXPECT_EQ(s->loop(1).InTest, 0);
  EXPECT_EQ(s->ui.value(s->ParPanel, 6), 0);
  EXPECT_EQ(s->loop(2).Mode, 2);
  ASSERT_EQ(s->ui.popups().size(), 1u);
  EXPECT_EQ(s->ui.popups()[0].title, "Aviso: Prueba de rampa");
  EXPECT_NE(s->ui.popups()[0].text.es().find("El lazo adaptable 1 no tiene un modelo identificado"),
            std::string::npos);
}

TEST(Step, NonFiniteStateFreezesTheRunForGood) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  Tick(*s, 3);
  s->p.DrumWtrVol = std::nan("");
  Tick(*s);
  ASSERT_TRUE(s->limitStop);
  EXPECT_EQ(s->limitStop->name, "DrumWtrVol");
  EXPECT_NEAR(s->limitStop->time, 0.4, 1e-12);
  EXPECT_EQ(s->SimPaused, 1);
  ASSERT_FALSE(s->ui.popups().empty());
  EXPECT_EQ(s->ui.popups().back().title, "Límite de simulación");
  // PAUSE does not resume a frozen run: it is refused, and says why
  const double t = s->SimTime;
  const std::size_t shown = s->ui.popups().size();
  s->ui.pickMenu("PauseFun");
  EXPECT_EQ(s->SimPaused, 1);
  ASSERT_EQ(s->ui.popups().size(), shown + 1);
  EXPECT_NE(s->ui.popups().back().text.es().find("solo queda terminarla (QUIT)"), std::string::npos);
  Tick(*s, 5);
  EXPECT_EQ(s->SimTime, t);
}

// Near the critical pressure of water (3200.1 psia) a drum holds no water and steam apart; its fits
// reach their own critical point (water and steam densities equal) at 19.95 lb/ft³ and 3210 psia.
// A drum pushed towards it is stopped 50 psia short, while its state is still finite, with the
// drum pressure named: 16 lb/ft³ is 3179 psia in the fit.
TEST(Step, DrumNearTheFitsCriticalPointFreezesOnItsPressure) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  Tick(*s, 3);
  EXPECT_FALSE(s->limitStop);  // 2776 psia at full load
  s->p.DrumStmDens = 16.0;
  Tick(*s);
  ASSERT_TRUE(s->limitStop);
  EXPECT_EQ(s->limitStop->name, "DrumPress");
  EXPECT_GT(s->limitStop->value, 3150.0);
  EXPECT_LT(s->limitStop->value, 3210.0);
  EXPECT_TRUE(std::isfinite(s->p.DrumStmDens));
  EXPECT_NE(s->limitStop->reason.es().find("presión crítica del agua"), std::string::npos);
}

// Each lumped steam volume holds several steps' worth of its outflow at both operating points
// (the crossover, the smallest, 0.37 s at full load); one drained to a trace of steam stops the run
// on its density before the step drives it below zero: a crossover of 0.0005 lb/ft³, whose
// pressure fit still reads about 140 psia, would give the LP turbine 33 lb/s from 0.6 lb of steam.
TEST(Step, SteamVolumesOutlastAStepAndANearlyEmptyOneFreezesTheRun) {
  for (const char* point : {"StdySt100", "StdySt77"}) {
    SCOPED_TRACE(point);
    auto s = fixture::LoadedSim(DefaultStageOrder());
    s->ui.pickMenu(point);
    s->ui.pickMenu("StartFun");
    Tick(*s, 3);
    ASSERT_FALSE(s->limitStop);
    for (const HoldupLimit& h : kHoldupLimits) {
      SCOPED_TRACE(h.name);
      EXPECT_GT(s->p.*h.dens * h.volume, 3.0 * s->SimDt * std::fabs(s->p.*h.outflow));
    }
  }
  // the check itself, on the found state: 0.0005 lb/ft³ in 1220 ft³ is 0.61 lb against 3.3 lb of
  // LP flow in a step; the full-load crossover holds 312 lb against 84 lb
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  Tick(*s, 3);
  EXPECT_FALSE(CheckSimulationLimits(*s));
  s->p.CrossDens = 0.0005;
  s->p.LpTurbFlow = 33.0;
  EXPECT_TRUE(CheckSimulationLimits(*s));
  ASSERT_TRUE(s->limitStop);
  EXPECT_EQ(s->limitStop->name, "CrossDens");
  EXPECT_EQ(s->SimPaused, 1);
}

}  // namespace
