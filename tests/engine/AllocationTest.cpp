// A tick, test actions and the sample counters included, makes no heap allocation.
#include <gtest/gtest.h>

#include "console/CaldaPl2.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/sim_fixture.h"

namespace {

TEST(Allocation, TicksThroughALoadRampTestAllocateNothing) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("Test1100");
  s->ui.commit(s->ParPanel, kTestStartControl, 2.0);
  s->ui.commit(s->ParPanel, 5, 1.0);
  s->ui.commit(s->ParPanel, 60);
  fixture::GiveModel(s->loop(2));
  s->ui.pickMenu("StartFun");
  const std::size_t before = alloc_counter::Count();
  for (int i = 0; i < 1000; ++i) PowerPlantEvolution(*s, s->MainPanel, kTimerControl, ui::EVENT_TIMER_TICK);
  EXPECT_EQ(alloc_counter::Count() - before, 0u);
  EXPECT_EQ(s->loop(2).Mode, 2);  // the run went through the start and the switch of the test
}

}  // namespace

namespace {

TEST(Allocation, StepsThroughThePlantModulesAllocateNothing) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  const std::size_t before = alloc_counter::Count();
  for (int i = 0; i < 100; ++i) PowerPlantEvolution(*s, s->MainPanel, kTimerControl, ui::EVENT_TIMER_TICK);
  EXPECT_EQ(alloc_counter::Count() - before, 0u);
  EXPECT_FALSE(s->limitStop);
  EXPECT_NEAR(s->SimTime, 10.0, 1e-9);
}

}  // namespace
