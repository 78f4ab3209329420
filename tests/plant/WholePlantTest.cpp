// The nine plant modules together: the operating points are steady states of the whole plant, an
// open-loop minute stays near them, and the limits of simulation catch a plant that leaves its range.
#include <gtest/gtest.h>

#include <cmath>

#include "console/CaldaPl2.h"
#include "engine/limits.h"
#include "core/registry.h"
#include "tests/support/sim_fixture.h"

namespace {

// The plant states: the first 23 entries of the registry (the rest are controller and actuator states).
constexpr int kPlantStates = 23;

// The nine plant modules come first in the stage order, before the controllers and actuator stages.
constexpr std::size_t kPlantModules = 9;

std::unique_ptr<Sim> AtOperatingPoint(const char* menu,
                                      std::span<const StepFn> order = DefaultStageOrder()) {
  auto s = fixture::LoadedSim(order);
  s->ui.pickMenu(menu);
  return s;
}

// Evaluates the stage a few times without integrating, so that values read before their writer runs
// (the one-stage lag of the call order) settle on the states.
void SettleStage(Sim& s) {
  for (int i = 0; i < 10; ++i) {
    for (StepFn module : s.stageOrder) module(s.p);
  }
}

TEST(WholePlant, FullLoadIsASteadyState) {
  auto s = AtOperatingPoint("StdySt100");
  SettleStage(*s);
  // the table is the model's steady state to ~1e-5 per second in each state's own units
  for (int i = 0; i < kPlantStates; ++i) {
    EXPECT_NEAR(s->p.*kStateRegistry[i].dx, 0.0, 2e-5) << kStateRegistry[i].name;
  }
}

TEST(WholePlant, PartLoadIsASteadyStateToItsTableAccuracy) {
  auto s = AtOperatingPoint("StdySt77");
  SettleStage(*s);
  // the 77.5 % table holds to ~1e-3 relative: derivative over state, per second. The rotor angle
  // (index 0) moves at the speed deviation and is checked against the speed below.
  for (int i = 1; i < kPlantStates; ++i) {
    const double x = s->p.*kStateRegistry[i].x;
    EXPECT_LE(std::fabs(s->p.*kStateRegistry[i].dx), 5e-3 * std::fabs(x)) << kStateRegistry[i].name;
  }
}

TEST(WholePlant, PartLoadRotorAngleDriftsWithTheTabledSpeedOffset) {
  auto s = AtOperatingPoint("StdySt77");
  SettleStage(*s);
  // the angle moves at the rotor's speed deviation: the 77.5 % table leaves the rotor 0.0027 rad/s
  // below synchronous speed, a relative speed error of 7e-6
  EXPECT_NEAR(s->p.dGenRotorAngle, s->p.GenRotorSpeed - s->p.SyncSpeed, 1e-15);
  EXPECT_LT(std::fabs(s->p.dGenRotorAngle) / s->p.SyncSpeed, 1e-5);
}

// Open loop (the plant modules alone: every actuator stays where the point put it): a minute from
// each point stays near it.
TEST(WholePlant, OpenLoopMinuteStaysNearTheOperatingPoint) {
  struct Case {
    const char* menu;
    double powerMW;
  };
  for (const Case& c : {Case{"StdySt100", 600.0}, Case{"StdySt77", 0.775 * 600.0}}) {
    SCOPED_TRACE(c.menu);
    auto s = AtOperatingPoint(c.menu, DefaultStageOrder().first(kPlantModules));
    s->ui.pickMenu("StartFun");
    fixture::Tick(*s, 600);
    ASSERT_FALSE(s->limitStop);
    EXPECT_NEAR(s->p.SupHtrOutPress, 2415.0, 1.0);    // psia
    EXPECT_NEAR(s->p.SupHtrOutTemp, 1459.67, 0.5);    // °R, 1000 °F
    EXPECT_NEAR(s->p.ReHtrOutTemp, 1459.67, 0.5);     // °R
    EXPECT_NEAR(s->p.TurbPowerMW, c.powerMW, 1.0);    // MW
    EXPECT_NEAR(s->p.DrumLevel, 0.0, 0.01);           // the level integrates any flow imbalance
    EXPECT_NEAR(s->p.GenRotorSpeed, s->p.SyncSpeed, 0.01);
  }
}

// A plant driven out of its range stops at the first limit, with its reason.
TEST(WholePlant, GeneratorOutOfStepStopsTheRun) {
  auto s = AtOperatingPoint("StdySt100");
  s->ui.pickMenu("StartFun");
  s->p.GenRotorSpeed = 1.06 * s->p.SyncSpeed;
  fixture::Tick(*s);
  ASSERT_TRUE(s->limitStop);
  EXPECT_EQ(s->limitStop->name, "GenRotorSpeed");
}

}  // namespace
