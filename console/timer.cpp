// The panels' timer: one engine tick, then what it changed is shown: the test's marks, modes and
// estimator entries, the adaptive panels after their samples, the plant display once per simulated
// second, and the engine's notices.
#include "console/AdaptiveStation.h"
#include "console/CaldaPl2.h"
#include "console/commands.h"
#include "engine/tick.h"

namespace {

void ShowTestActions(Sim& s, const TickReport& r) {
  for (int n = 1; n <= 3; ++n) {
    const LoopTickEvents& ev = r.loops[n - 1];
    const AdaptiveLoop& L = s.loop(n);
    const AdaptiveLoopView& view = LoopView(n);
    if (ev.testMarkCleared) s.ui.SetCtrlVal(s.ParPanel, kTestMarkControl[n - 1], 0);
    if (ev.modeSet) s.ui.SetCtrlVal(s.*view.plantPanel, view.modeCtl, L.Mode);
    if (ev.estimatorReset) {
      s.ui.SetCtrlVal(s.*view.ownPanel, kPinitCtl, L.Pinit);
      s.ui.SetCtrlVal(s.*view.ownPanel, kGainCtl, L.Gain);
    }
  }
}

void ShowTick(Sim& s, const TickReport& r) {
  if (r.testActed) ShowTestActions(s, r);
  if (r.sampled) {
    for (int n = 1; n <= 3; ++n)
      if (r.loops[n - 1].sampled) PanelRefresh(s, n, r.loops[n - 1].structureChanged);
  }
  if (r.displayDue) UpdatePlantDisplay(s);
}

}  // namespace

void ConsoleTick(Sim& s) {
  const TickReport r = Tick(s);
  if (r.stepped) ShowTick(s, r);
  if (!s.notices.empty()) ShowNotices(s);
  if (r.stepped && s.afterTick) s.afterTick(r.displayDue);
}

int PowerPlantEvolution(Sim& s, int /*panel*/, int /*control*/, int event) {
  if (event == ui::EVENT_TIMER_TICK) ConsoleTick(s);
  return 0;
}
