// The plant display refresh: what it writes, in which order and how often, and what the panels then
// show.
#include <gtest/gtest.h>

#include <vector>

#include "console/CaldaPl2.h"
#include "engine/catalogue.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/sim_fixture.h"

namespace {

struct Call {
  int panel, control;
  bool chart;
};

std::unique_ptr<Sim> Running() {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  return s;
}

std::vector<Call> Record(Sim& s) {
  std::vector<Call> calls;
  s.ui.onWrite = [&calls](int panel, int control, bool chart) { calls.push_back({panel, control, chart}); };
  UpdatePlantDisplay(s);
  s.ui.onWrite = nullptr;
  return calls;
}

int Count(const std::vector<Call>& calls, bool chart) {
  int n = 0;
  for (const Call& c : calls) n += c.chart == chart;
  return n;
}

TEST(Display, OneRefreshWritesEveryIndicatorAndChart) {
  auto s = Running();
  fixture::Tick(*s, 10);
  const int errors = s->ui.callErrors();
  std::vector<Call> calls = Record(*s);
  EXPECT_EQ(s->ui.callErrors(), errors) << s->ui.lastCallError();
  EXPECT_EQ(Count(calls, false), 83);
  EXPECT_EQ(Count(calls, true), 24);
  for (const Call& c : calls) EXPECT_NE(c.panel, s->EvalPanel);

  for (AdaptiveLoop& L : s->KREV) L.EvalOn = 1;
  calls = Record(*s);
  EXPECT_EQ(s->ui.callErrors(), errors) << s->ui.lastCallError();
  EXPECT_EQ(Count(calls, false), 92);
  EXPECT_EQ(Count(calls, true), 27);
  // the evaluation panel first, loop 1, 2, 3: three values and one chart point each
  std::vector<int> eval;
  for (const Call& c : calls)
    if (c.panel == s->EvalPanel) eval.push_back(c.chart ? 100 + c.control : c.control);
  EXPECT_EQ(eval, (std::vector<int>{10, 9, 8, 116, 7, 6, 5, 117, 4, 3, 2, 118}));
  EXPECT_EQ(calls[0].panel, s->EvalPanel);
}

TEST(Display, NothingReachesTheEvaluationPanelBeforeATestStarts) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("Test1100");
  ASSERT_FALSE(s->ui.commit(s->ParPanel, kTestStartControl, 20.0));
  ASSERT_FALSE(s->ui.commit(s->ParPanel, 60));
  s->ui.pickMenu("StartFun");
  int evalWrites = 0;
  s->ui.onWrite = [&](int panel, int, bool) { evalWrites += panel == s->EvalPanel; };
  fixture::Tick(*s, 195);  // to t = 19.5 s
  EXPECT_EQ(evalWrites, 0);
  fixture::Tick(*s, 20);  // the ramp has started: one refresh per second writes 12 values
  EXPECT_GT(evalWrites, 0);
  EXPECT_EQ(evalWrites % 12, 0);
  s->ui.onWrite = nullptr;
}

// What the panels show at the full-load point, in the units a plant engineer reads.
TEST(Display, PanelsShowEngineeringUnits) {
  auto s = Running();
  fixture::Tick(*s, 11);  // the first refresh: simulated time reaches 1 s at the 11th step
  const Plant& p = s->p;
  EXPECT_NEAR(s->ui.value(s->TurbinePanel, 22), 600.0, 0.1);  // the load demand, MW
  EXPECT_NEAR(s->ui.value(s->TurbinePanel, 26), 600.0, 0.1);
  EXPECT_NEAR(s->ui.value(s->CondPanel, 2), p.CondFlow, 0.1);   // condensate demand = flow, lb/s
  EXPECT_NEAR(s->ui.value(s->FeedWtrPanel, 8), p.FwFlowMeas, 2.0);  // feedwater demand, lb/s
  EXPECT_NEAR(s->ui.value(s->FeedWtrPanel, 30), p.DrumLevel, 1e-3);  // level, -15 .. 15
  EXPECT_NEAR(s->ui.value(s->SteamPanel, 12), 90.0 * (p.FuelActPos - 1.0) / 4.0, 1e-12);
  EXPECT_NEAR(s->ui.value(s->SteamPanel, 14), 1381.4 * (p.SP_AirCtrl - 1.0) / 4.0, 1e-9);
  EXPECT_NEAR(s->ui.value(s->SteamPanel, 14), p.AirFlow, 1.0);  // air at its demand
  EXPECT_EQ(s->ui.value(s->MainPanel, 8), s->SimTime);
  EXPECT_EQ(s->ui.value(s->SuperHtrPanel, 15), p.SupHtrOutTemp);
  // the fuel and air actuators share the two traces of chart 55
  const std::vector<double> pair = s->ui.chartHistory(s->SteamPanel, 55);
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0], p.FuelActPos);
  EXPECT_EQ(pair[1], p.AirActPos);
}

TEST(Display, HiddenPanelsKeepTheirChartsAndARefreshAllocatesNothing) {
  auto s = Running();
  fixture::Tick(*s, 100);  // ten simulated seconds, every plant panel hidden
  EXPECT_FALSE(s->ui.visible(s->CondPanel));
  EXPECT_EQ(s->ui.chartPoints(s->CondPanel, 38), 9);  // refreshes at 1.1, 2, 3 .. 9 s
  EXPECT_EQ(s->ui.chartPoints(s->FeedWtrPanel, 53), 9);
  const std::size_t before = alloc_counter::Count();
  for (int i = 0; i < 10; ++i) UpdatePlantDisplay(*s);
  EXPECT_EQ(alloc_counter::Count() - before, 0u);
}

}  // namespace

namespace {

// The display's tables name what they show by the catalogue's names: each named row shows the
// catalogue's variable of that name, and every row has a name or is a conversion of its own.
TEST(Display, NamedRowsShowTheirCatalogueVariable) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  ASSERT_FALSE(s->ui.pickMenu("StdySt100"));
  ASSERT_FALSE(s->ui.pickMenu("StartFun"));
  fixture::Tick(*s, 15);
  int named = 0;
  for (const DisplayRow& r : DisplayRows()) {
    if (r.name.empty()) continue;
    ++named;
    const CatalogueEntry* e = FindVariable(r.name);
    ASSERT_TRUE(e) << r.name;
    EXPECT_EQ(r.value(*s), e->read(*s)) << r.name;
  }
  EXPECT_GT(named, 60);
}

}  // namespace
