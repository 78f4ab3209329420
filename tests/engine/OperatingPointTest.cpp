// The two built-in operating points, the menu entries that choose them and the test panel.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "console/CaldaPl2.h"
#include "core/registry.h"
#include "tests/support/sim_fixture.h"

namespace {

TEST(OperatingPoint, StatesAndLoopHistoriesOfBothPoints) {
  struct Case {
    const char* menu;
    double load;
    // spot values at both ends of the registry and in the middle, as the table gives them
    double x0, x22, x43;
    double u1, y2, r2;
  };
  const Case cases[] = {
      {"StdySt100", 5.0, 0.523596675532684, 1170.406499444, 3.28530658169002, 4.08521155707219,
       4.20398009950249, 4.20398009950249},
      {"StdySt77", 3.875, 0.397525262471989, 1170.4078859667, 2.89342305962902, 3.5927857275948,
       4.20397693352044, 4.20398009950249},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.menu);
    auto s = fixture::LoadedSim();
    s->ui.pickMenu(c.menu);
    EXPECT_EQ(s->p.SP_LoadCtrlUnit, c.load);
    EXPECT_EQ(s->p.GenRotorAngle, c.x0);
    EXPECT_EQ(s->p.DrumWtrVol, c.x22);
    EXPECT_EQ(s->p.BurnerTiltPos, c.x43);
    // a steady state of the generator on the infinite bus: speed within 0.01 rad/s of synchronous
    // (the speed governor's proportional action leaves a small offset at part load)
    EXPECT_NEAR(s->p.GenRotorSpeed, s->p.SyncSpeed, 0.01);
    for (const StateEntry& e : kStateRegistry) EXPECT_NE(s->p.*e.x, 0.0) << e.name;
    // loop 1: output, memory term and last sample of the output history agree
    EXPECT_EQ(s->p.FeedPmpTurbCtrlOut, c.u1);
    EXPECT_EQ(s->loop(1).UPast, c.u1);
    EXPECT_EQ(s->loop(2).YHist[1], c.y2);
    EXPECT_EQ(s->loop(2).RHist[1], c.r2);
    for (const AdaptiveLoop& L : s->KREV) {
      for (const auto* h : {&L.UHist, &L.YHist, &L.RHist}) {
        ASSERT_EQ(h->size(), 20u);
        for (int i = 0; i < 20; ++i) {
          if (i != 1) {
            EXPECT_EQ((*h)[i], 0.0);
          }
        }
      }
    }
  }
  // full load puts the rotor at its rated load angle of pi/6
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  EXPECT_NEAR(s->p.GenRotorAngle, std::numbers::pi / 6, 1e-5);
}

TEST(OperatingPoint, ChoosingAPointResetsNothingElse) {
  auto s = fixture::LoadedSim();
  s->loop(2).Kp = 7.0;
  s->loop(2).SampleCount = 6;
  s->p.DrumPress = 1234.0;  // a variable with a built-in value
  s->ui.pickMenu("StdySt77");
  s->ui.pickMenu("StdySt100");
  EXPECT_EQ(s->loop(2).Kp, 7.0);
  EXPECT_EQ(s->loop(2).SampleCount, 6);
  EXPECT_EQ(s->p.DrumPress, 1234.0);
  EXPECT_EQ(s->SimTime, 0.0);
}

TEST(OperatingPoint, MenuEntriesDoNothingOnceStarted) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt77");
  s->ui.pickMenu("StartFun");
  const auto before = fixture::Snapshot(*s);
  for (const char* menu : {"StdySt100", "Test1100", "StdySt77", "Test277", "StdySt50", "Test350"}) {
    s->ui.pickMenu(menu);
  }
  EXPECT_TRUE(fixture::Same(before, fixture::Snapshot(*s)));
  EXPECT_FALSE(s->ui.visible(s->ParPanel));
}

TEST(OperatingPoint, FiftyPercentAndThirdTestDoNothingBeforeStart) {
  auto s = fixture::LoadedSim();
  const auto before = fixture::Snapshot(*s);
  s->ui.pickMenu("StdySt50");
  s->ui.pickMenu("Test350");
  EXPECT_TRUE(fixture::Same(before, fixture::Snapshot(*s)));
}

TEST(TestPanel, TestsSetTheirPointAndOpenThePanel) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("Test277");
  EXPECT_EQ(s->p.SP_LoadCtrlUnit, 3.875);
  EXPECT_EQ(s->TestEndTime, 110);
  EXPECT_EQ(s->TestSwitchDelay, 30);
  EXPECT_EQ(s->TestInitLoad, 3.875);
  EXPECT_EQ(s->Test2Armed, 1);
  EXPECT_TRUE(s->ui.visible(s->ParPanel));
  // the last choice decides the point and the ramp; both flags stay armed
  s->ui.pickMenu("Test1100");
  EXPECT_EQ(s->p.SP_LoadCtrlUnit, 5.0);
  EXPECT_EQ(s->TestEndTime, 90);
  EXPECT_EQ(s->TestSwitchDelay, 0);
  EXPECT_EQ(s->Test1Armed + s->Test2Armed, 2);
}

TEST(TestPanel, StartTimeAndLoopsReachTheProgramOnlyWhenCommitted) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("Test1100");
  // an operator who only types without committing changes nothing
  s->ui.SetCtrlVal(s->ParPanel, kTestStartControl, 30.0);
  s->ui.SetCtrlVal(s->ParPanel, 6, 1);
  EXPECT_EQ(s->TestStartTime, 0.0);
  EXPECT_EQ(s->loop(1).InTest, 0);
  EXPECT_FALSE(s->ui.commit(s->ParPanel, kTestStartControl, 30.0));
  EXPECT_FALSE(s->ui.commit(s->ParPanel, 4, 1.0));
  EXPECT_EQ(s->TestStartTime, 30.0);
  EXPECT_EQ(s->loop(3).InTest, 1);
  EXPECT_EQ(s->loop(1).InTest + s->loop(2).InTest, 0);
}

TEST(TestPanel, ConfirmAddsTheStartTimeOncePerPress) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("Test1100");
  s->ui.commit(s->ParPanel, kTestStartControl, 20.0);
  s->ui.commit(s->ParPanel, 60);
  EXPECT_EQ(s->TestEndTime, 110.0);
  EXPECT_FALSE(s->ui.visible(s->ParPanel));
  s->ui.commit(s->ParPanel, 60);
  EXPECT_EQ(s->TestEndTime, 130.0);
  // choosing the test again sets the ramp length anew before the next press
  s->ui.pickMenu("Test1100");
  s->ui.commit(s->ParPanel, 60);
  EXPECT_EQ(s->TestEndTime, 110.0);
}

TEST(TestPanel, UnconfirmedPanelRampsUntilTheRampLengthAsAnAbsoluteTime) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("Test1100");
  s->ui.commit(s->ParPanel, kTestStartControl, 20.0);  // never confirmed: the ramp ends at 90 s, not 110 s
  s->ui.pickMenu("StartFun");
  fixture::Tick(*s, 1200);
  EXPECT_NEAR(s->p.SP_LoadCtrlUnit, 5.0 - 0.0125 * 70.0, 0.0125 * 0.1 + 1e-9);
}

}  // namespace
