// A tick, test actions and the sample counters included, makes no heap allocation.
#include <gtest/gtest.h>

#include "console/CaldaPl2.h"
#include "console/trend_csv.h"
#include "engine/catalogue.h"

#include <ostream>
#include <streambuf>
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

namespace {

// The real path: the panels' timer event posted and dispatched as the program's timer does, the
// whole plant stepped, the display refreshed once per simulated second, and a trend row written at
// each refresh (to a stream that keeps its storage).
class CountingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

TEST(Allocation, TicksThroughTheTimerEventDisplayAndTrendRowsAllocateNothing) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  CountingBuffer sink;
  std::ostream out(&sink);
  TrendCsv trend({FindVariable("SimTime"), FindVariable("SupHtrOutTemp"), FindVariable("KREV3Mode"),
                  FindVariable("DrumLevel")},
                 *s);
  for (int i = 0; i < 200; ++i) s->ui.tick();  // the queue grows to what it needs
  const std::size_t before = alloc_counter::Count();
  int rows = 0;
  for (int i = 0; i < 3000; ++i) {
    const double due = s->NextDisplayTime;
    s->ui.tick();
    if (s->NextDisplayTime != due) {
      trend.row(out);
      ++rows;
    }
  }
  EXPECT_EQ(alloc_counter::Count() - before, 0u);
  EXPECT_EQ(rows, 300);  // the refreshes happened
  EXPECT_FALSE(s->limitStop);
}

}  // namespace
