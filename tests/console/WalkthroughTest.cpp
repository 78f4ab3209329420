// A session as an operator works it, through the panels only: choose the point, look at every
// panel, arm test 1, start, watch, pause, retune, take a station to manual, identify a loop, follow
// the test on the evaluation panel, quit. The assertions are on what the panels show.
#include <gtest/gtest.h>

#include "console/CaldaPl2.h"
#include "tests/support/sim_fixture.h"

namespace {

using fixture::Tick;

TEST(Walkthrough, AnOperatorSession) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  ui::Runtime& ui = s->ui;
  ui.pickMenu("StdySt100");

  // every plant panel opens from the main panel and closes with its BACK button
  const std::pair<int, int> panels[] = {{60, s->SteamPanel},   {61, s->SuperHtrPanel},
                                        {62, s->ReHtrPanel},   {63, s->TurbinePanel},
                                        {64, s->CondPanel},    {65, s->FeedWtrPanel}};
  for (auto [button, panel] : panels) {
    ASSERT_FALSE(ui.commit(s->MainPanel, button));
    EXPECT_TRUE(ui.visible(panel)) << ui.panelDef(panel)->name;
    ASSERT_FALSE(ui.commit(panel, 60));
    EXPECT_FALSE(ui.visible(panel)) << ui.panelDef(panel)->name;
  }

  // test 1 from 200 s with loop 3 taking part, then START
  ui.pickMenu("Test1100");
  EXPECT_TRUE(ui.visible(s->ParPanel));
  ASSERT_FALSE(ui.commit(s->ParPanel, kTestStartControl, 200.0));
  ASSERT_FALSE(ui.commit(s->ParPanel, kTestMarkControl[2], 1.0));
  ASSERT_FALSE(ui.commit(s->ParPanel, 60));
  EXPECT_FALSE(ui.visible(s->ParPanel));
  ui.pickMenu("StartFun");

  // the main panel's indicators move once per simulated second
  Tick(*s, 11);
  EXPECT_NEAR(ui.value(s->MainPanel, 8), 1.1, 1e-9);
  EXPECT_NEAR(ui.value(s->MainPanel, 9), 600.0, 0.5);     // MW
  EXPECT_NEAR(ui.value(s->MainPanel, 6), 1459.67, 0.5);   // main-steam temperature, °R
  EXPECT_NEAR(ui.value(s->MainPanel, 10), 376.991, 0.01); // rotor, rad/s
  Tick(*s, 8);
  EXPECT_NEAR(ui.value(s->MainPanel, 8), 1.1, 1e-9);
  Tick(*s);
  EXPECT_NEAR(ui.value(s->MainPanel, 8), 2.0, 1e-9);

  // PAUSE holds everything, a second PAUSE resumes
  ui.pickMenu("PauseFun");
  Tick(*s, 30);
  EXPECT_NEAR(ui.value(s->MainPanel, 8), 2.0, 1e-9);
  ui.pickMenu("PauseFun");
  Tick(*s, 10);
  EXPECT_NEAR(ui.value(s->MainPanel, 8), 3.0, 1e-9);

  // retune the air loop, take it to manual and raise its output by hand
  ASSERT_FALSE(ui.commit(s->MainPanel, 60));
  ASSERT_FALSE(ui.commit(s->SteamPanel, 18, 2.5));
  EXPECT_EQ(s->p.Kp_AirCtrl, 2.5);
  EXPECT_EQ(ui.value(s->SteamPanel, 18), 2.5);
  EXPECT_FALSE(ui.inputEnabled(s->SteamPanel, 21));
  ASSERT_FALSE(ui.commit(s->SteamPanel, 17, 0.0));
  EXPECT_TRUE(ui.inputEnabled(s->SteamPanel, 21));
  const double before = ui.value(s->SteamPanel, 20);
  ASSERT_FALSE(ui.commit(s->SteamPanel, 21));
  Tick(*s, 10);
  EXPECT_NEAR(ui.value(s->SteamPanel, 20), before + 0.1, 1e-9);  // the output shown
  ASSERT_FALSE(ui.commit(s->SteamPanel, 17, 1.0));                // back to AUTO
  EXPECT_FALSE(ui.inputEnabled(s->SteamPanel, 21));
  ASSERT_FALSE(ui.commit(s->SteamPanel, 60));

  // identify loop 3: its selector goes to 2 after the search, and its panel shows the structure
  ASSERT_FALSE(ui.commit(s->MainPanel, 61));
  ASSERT_FALSE(ui.commit(s->SuperHtrPanel, 25, 1.0));
  ASSERT_FALSE(ui.commit(s->SuperHtrPanel, 36));
  EXPECT_TRUE(ui.visible(s->KREV3Panel));
  Tick(*s, 10 * 61);
  EXPECT_EQ(ui.value(s->SuperHtrPanel, 25), 2.0);
  const AdaptiveLoop& L = s->loop(3);
  EXPECT_EQ(ui.value(s->KREV3Panel, 8), L.NA);
  EXPECT_EQ(ui.value(s->KREV3Panel, 10), L.NB);
  EXPECT_EQ(ui.value(s->KREV3Panel, 9), L.NK);
  EXPECT_GE(L.NA, 1);
  EXPECT_GT(ui.chartPoints(s->KREV3Panel, 28), 0);  // the model's parameters are plotted

  // before the test nothing reached the evaluation panel; during it, it fills
  EXPECT_EQ(ui.chartPoints(s->EvalPanel, 18), 0);
  ui.pickMenu("EvalFun");
  EXPECT_TRUE(ui.visible(s->EvalPanel));
  while (s->SimTime < 260.0) Tick(*s);
  EXPECT_GT(ui.value(s->EvalPanel, 4), 0.0);  // loop 3's performance index
  EXPECT_GT(ui.chartPoints(s->EvalPanel, 18), 50);
  EXPECT_LT(ui.value(s->TurbinePanel, 22), 600.0);  // the load demand ramps down

  ui.pickMenu("QuitFun");
  EXPECT_TRUE(ui.quitRequested());
  EXPECT_FALSE(s->limitStop);
}

}  // namespace
