// Each adaptive loop identified alone in the whole plant from the 100 % point, through its mode
// selector as an operator would: the search starts at the next sample, selects sixty samples later,
// the loop runs adaptive until the supervision freezes it, and the selector follows. The models the
// search finds do not promise good control (loop 2's comes out with the wrong sign of gain); what
// must hold is that every value stays finite and the output within its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "adaptive/AdaptiveStep.h"
#include "console/AdaptiveStation.h"
#include "console/CaldaPl2.h"
#include "engine/catalogue.h"
#include "tests/support/sim_fixture.h"

namespace {

TEST(PlantIdentification, EachLoopIdentifiesAdaptsAndFreezes) {
  for (int n : {1, 2, 3}) {
    SCOPED_TRACE("lazo " + std::to_string(n));
    auto s = fixture::LoadedSim(DefaultStageOrder());
    s->ui.pickMenu("StdySt100");
    s->ui.pickMenu("StartFun");
    fixture::Tick(*s, 200);
    const AdaptiveLoopDef& def = LoopDef(n);
    const AdaptiveLoopView& view = LoopView(n);
    const int plant = s.get()->*view.plantPanel;
    AdaptiveLoop& L = s->loop(n);
    ASSERT_FALSE(s->ui.commit(plant, view.modeCtl, 1.0));

    int samples = 0, firstAdaptive = 0, firstFixed = 0;
    for (int tick = 0; tick < 13000 && !s->limitStop; ++tick) {
      const int before = L.SampleCount;
      fixture::Tick(*s);
      if (before < L.Ns) continue;  // no sample in this tick
      ++samples;
      if (samples == 1) {
        EXPECT_EQ(L.Mode, 1);
        EXPECT_EQ(L.SampleIdx, 1);
      }
      if (L.Mode == 2 && firstAdaptive == 0) firstAdaptive = samples;
      if (L.Mode == 3 && firstFixed == 0) firstFixed = samples;
      EXPECT_EQ(s->ui.value(plant, view.modeCtl), L.Mode);
      if (L.Mode >= 2) {
        const double u = s->p.*def.output;
        ASSERT_GE(u, L.Umin);
        ASSERT_LE(u, L.Umax);
      }
    }
    if (s->limitStop) {
      // a stop must say what and when
      EXPECT_FALSE(s->limitStop->name.empty());
      EXPECT_FALSE(s->limitStop->reason.empty());
    }
    EXPECT_EQ(firstAdaptive, 60);
    EXPECT_GT(firstFixed, firstAdaptive);
    EXPECT_LE(L.NA, 3);
    EXPECT_LE(L.NK, 10);
    EXPECT_EQ(L.NA, L.NB);
    for (const CatalogueEntry& e : Catalogue()) EXPECT_TRUE(std::isfinite(e.read(*s))) << e.name;
  }
}

// Two runs in which the search adopts models whose design equations are badly conditioned (the
// main-steam temperature loop from 100 %, whose 70th sample has b3 = -2.2e-4 against b2 = 0.013;
// the throttle-pressure loop identified twice, whose second model has a1 = 1786): every synthesis
// on them is solvable in double precision, so none is refused.
TEST(PlantIdentification, BadlyConditionedDesignsAreNeverRefused) {
  struct Case {
    int n;
    std::vector<int> identifyAtTick;
    int ticks;
  };
  for (const Case& c : {Case{3, {200}, 2000}, Case{2, {200, 3000}, 10000}}) {
    SCOPED_TRACE("lazo " + std::to_string(c.n));
    auto s = fixture::LoadedSim(DefaultStageOrder());
    s->ui.pickMenu("StdySt100");
    s->ui.pickMenu("StartFun");
    const AdaptiveLoopView& view = LoopView(c.n);
    const AdaptiveLoop& L = s->loop(c.n);
    int syntheses = 0;
    for (int tick = 0; tick < c.ticks && !s->limitStop; ++tick) {
      for (int at : c.identifyAtTick) {
        if (tick == at) {
          ASSERT_FALSE(s->ui.commit(s.get()->*view.plantPanel, view.modeCtl, 1.0));
        }
      }
      const int before = L.SampleCount;
      fixture::Tick(*s);
      if (before < L.Ns || L.Mode != 2) continue;
      ++syntheses;
      ASSERT_EQ(L.SynthFail, 0) << "muestra " << L.SampleIdx;
    }
    EXPECT_GT(syntheses, 0);
  }
}

}  // namespace
