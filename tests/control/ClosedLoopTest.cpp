// The plant with its eleven conventional loops and the two actuator stages, the adaptive loops'
// outputs held at their operating-point values: the operating points are steady states of plant and
// laws, ten minutes at rest stay near them, and each loop brings its variable to a new set-point.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "console/CaldaPl2.h"
#include "core/registry.h"
#include "tests/support/sim_fixture.h"

namespace {

// Running from an operating point with the adaptive loops in manual: their outputs stay at the
// point's values, so only the conventional loops act.
std::unique_ptr<Sim> Running(const char* menu) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu(menu);
  s->ui.pickMenu("StartFun");
  for (auto [panel, selector] : {std::pair{s->FeedWtrPanel, 35}, std::pair{s->SteamPanel, 34},
                                 std::pair{s->SuperHtrPanel, 25}})
    s->ui.commit(panel, selector, 5.0);
  for (const AdaptiveLoop& L : s->KREV) EXPECT_EQ(L.Mode, 5);
  return s;
}

TEST(ClosedLoop, FullLoadIsASteadyStateOfPlantAndLaws) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("StdySt100");
  // evaluate the stage without integrating, so that values read before their writer settle
  for (int i = 0; i < 10; ++i) {
    for (StepFn module : s->stageOrder) module(s->p);
  }
  for (int i = 0; i < kStateCount; ++i) {
    const StateEntry& e = kStateRegistry[i];
    // The furnace pressure loop is saturated at full load: the damper is fully open, the pressure
    // stays 0.011 psia above its set-point and the integral term (held at 5) keeps asking for more.
    if (e.name == "Int_FncPressCtrl") continue;
    EXPECT_NEAR(s->p.*e.dx, 0.0, 2e-5) << e.name;
  }
  EXPECT_EQ(s->p.Int_FncPressCtrl, 5.0);  // the tabled 6.72 held at the loop's limit
  EXPECT_GT(s->p.dInt_FncPressCtrl, 0.0);
  EXPECT_EQ(s->p.FncPressActPos, 5.0);
}

// Ten minutes at rest from each operating point. The pressure loop (adaptive loop 2) is open, so the
// firing stays where the point put it; the bands are a few times what the run shows and far inside
// what a loop acting the wrong way would give (it saturates its valve within a minute).
TEST(ClosedLoop, TenMinutesAtRestStayNearTheOperatingPoint) {
  struct Case {
    const char* menu;
    double powerMW;
  };
  for (const Case& c : {Case{"StdySt100", 600.0}, Case{"StdySt77", 0.775 * 600.0}}) {
    SCOPED_TRACE(c.menu);
    auto s = Running(c.menu);
    for (int i = 0; i < 6000; ++i) {
      fixture::Tick(*s);
      ASSERT_FALSE(s->limitStop) << s->limitStop->name;
      const Plant& p = s->p;
      ASSERT_NEAR(p.SupHtrOutPress, 2415.0, 50.0) << "t = " << s->SimTime;  // psia, 2 %
      ASSERT_NEAR(p.SupHtrOutTemp, 1459.67, 3.0) << "t = " << s->SimTime;   // °R, 1000 °F
      ASSERT_NEAR(p.ReHtrOutTemp, 1459.67, 1.0) << "t = " << s->SimTime;    // °R
      ASSERT_NEAR(p.DrumLevel, 0.0, 1.0) << "t = " << s->SimTime;           // of a ±15 span
      ASSERT_NEAR(p.DtrLvl, 0.0, 0.1) << "t = " << s->SimTime;              // of a ±20 span
      ASSERT_NEAR(p.FncPress, 14.7, 0.05) << "t = " << s->SimTime;          // psia
      ASSERT_NEAR(p.TurbPowerMW, c.powerMW, 3.0) << "t = " << s->SimTime;  // MW, 0.5 %
      ASSERT_NEAR(p.GenRotorSpeed, p.SyncSpeed, 0.1) << "t = " << s->SimTime;
    }
  }
}

// Each loop with its own set-point brings its variable there: a step of each at 77.5 % (where the
// furnace pressure loop is not saturated), through the set-point controls as an operator types them.
TEST(ClosedLoop, LoopsFollowANewSetPoint) {
  auto s = Running("StdySt77");
  EXPECT_FALSE(s->ui.commit(s->SuperHtrPanel, 2, 14.6));  // furnace pressure, psia
  EXPECT_FALSE(s->ui.commit(s->FeedWtrPanel, 18, 1.0));   // drum level
  EXPECT_FALSE(s->ui.commit(s->CondPanel, 22, 1.0));      // deaerator level
  fixture::Tick(*s, 6000);
  ASSERT_FALSE(s->limitStop);
  EXPECT_NEAR(s->p.FncPress, 14.6, 0.005);
  EXPECT_NEAR(s->p.DrumLevel, 1.0, 0.25);  // still swinging slowly about it
  EXPECT_NEAR(s->p.DtrLvl, 1.0, 0.05);
}

// With the adaptive loops in their default PID mode the whole plant follows test 1's ramp from 600
// to 465 MW (15 %/min for 90 s) and holds the main steam near its set-points. The run shows a
// main-steam temperature overshoot of 14 °R, pressure within 15 psia and a drum level swing to 1.9;
// the bands are a little wider.
TEST(ClosedLoop, PlantFollowsTheLoadRampWithTheAdaptiveLoopsInPid) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("Test1100");
  ASSERT_FALSE(s->ui.commit(s->ParPanel, kTestStartControl, 10.0));  // start at 10 s, no loop marked
  ASSERT_FALSE(s->ui.commit(s->ParPanel, 60));
  s->ui.pickMenu("StartFun");
  for (int i = 0; i < 6000; ++i) {
    fixture::Tick(*s);
    ASSERT_FALSE(s->limitStop);
    ASSERT_NEAR(s->p.SupHtrOutPress, 2415.0, 50.0) << "t = " << s->SimTime;  // psia, 2 %
    ASSERT_NEAR(s->p.SupHtrOutTemp, 1459.67, 20.0) << "t = " << s->SimTime;  // °R
    ASSERT_NEAR(s->p.DrumLevel, 0.0, 3.0) << "t = " << s->SimTime;
  }
  for (const AdaptiveLoop& L : s->KREV) EXPECT_EQ(L.Mode, 4);
  EXPECT_NEAR(s->p.SP_LoadCtrlUnit, 3.875, 0.0013);  // the end of the ramp, to one step of it
  EXPECT_NEAR(s->p.TurbPowerMW, 0.775 * 600.0, 1.0);  // settled after 500 s
  EXPECT_NEAR(s->p.DrumLevel, 0.0, 0.1);
}

}  // namespace
