// Each adaptive loop identified alone in the whole plant from the 100 % point, through its mode
// selector as an operator would: the search starts at the next sample, selects sixty samples later,
// the loop runs adaptive until the supervision freezes it, and the selector follows. The models the
// search finds do not promise good control (loop 2's comes out with the wrong sign of gain); what
// must hold is that every value stays finite and the output within its limits.
#include <gtest/gtest.h>

#include <cmath>

#include "adaptive/AdaptiveStep.h"
#include "sim/CaldaPl2.h"
#include "sim/catalogue.h"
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
    const int plant = s.get()->*def.plantPanel;
    AdaptiveLoop& L = s->loop(n);
    ASSERT_FALSE(s->ui.commit(plant, def.modeCtl, 1.0));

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
      EXPECT_EQ(s->ui.value(plant, def.modeCtl), L.Mode);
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

}  // namespace
