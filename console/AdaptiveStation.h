// The operator side of the three adaptive loops: the station on the plant panel (set-point, mode
// selector, manual buttons), the adaptive panel (tuning, estimator, supervision, structure), the
// desired-response panel and the initial-parameter panel. Callbacks act on the commit event only
// and return 0.
#pragma once

#include <array>
#include <vector>

#include "console/Sim.h"
#include "console/controls.h"
#include "engine/commands.h"

// Where each adaptive loop is shown: its station on a plant panel, its own panel, the desired-
// response and initial-parameter panels, and the charts of its own panel.
struct AdaptiveLoopView {
  int PanelHandles::*plantPanel;
  int spCtl, modeCtl, upCtl, downCtl, showCtl;  // on the plant panel
  int PanelHandles::*ownPanel, PanelHandles::*respPanel, PanelHandles::*parPanel;
  int measChart, outChart, parChart;  // on the adaptive panel
  int outTraces;                      // traces of the output chart
};

extern const std::array<AdaptiveLoopView, 3> kAdaptiveViews;
inline const AdaptiveLoopView& LoopView(int n) { return kAdaptiveViews[n - 1]; }


struct ValueInput;
// The adaptive loops' controls whose commit sends a setting or a mode.
std::vector<ValueInput> AdaptiveValueInputs();

// Charts of the adaptive panel after a sample, and the structure and mode when the sample changed
// them.
void PanelRefresh(Sim& s, int n, bool structureChanged);

// The callbacks, by action and station (loop 1 FeedPmpTurbCtrl, 2 PresCtrl, 3 SupHtrTempCtrl).
// clang-format off
#define CALDA_ADAPTIVE_ACTIONS(M, X) \
  M(ModSP, X) M(ChangeMode, X) M(Up, X) M(Down, X) \
  M(ModMEmax, X) M(Modh, X) M(ModCEmax, X) M(ModNs, X) M(ModUmin, X) M(ModUmax, X) \
  M(ModNA, X) M(ModNK, X) M(ModNB, X) M(ModPinit, X) M(ModFF, X) M(ModGain, X) \
  M(ModKp, X) M(ModTd, X) M(ModTi, X) M(ModDesResp, X) M(ActSup, X) \
  M(ModPole, X) M(ModWn, X) M(ModZ, X) M(ModWU, X) M(ModWL, X) \
  M(ModA1, X) M(ModA2, X) M(ModA3, X) M(ModB1, X) M(ModB2, X) M(ModB3, X)
#define CALDA_ADAPTIVE_CALLBACKS(M) \
  CALDA_ADAPTIVE_ACTIONS(M, FeedPmpTurbCtrl) \
  CALDA_ADAPTIVE_ACTIONS(M, PresCtrl) \
  CALDA_ADAPTIVE_ACTIONS(M, SupHtrTempCtrl)
#define CALDA_ADAPTIVE_PANEL_CALLBACKS(M) \
  M(ShowKREV1Panel) M(ShowKREV2Panel) M(ShowKREV3Panel) \
  M(HideRespPanel1) M(HideRespPanel2) M(HideRespPanel3) \
  M(HideParPanel1) M(HideParPanel2) M(HideParPanel3)
// clang-format on

#define CALDA_DECLARE_ADAPTIVE_CALLBACK(action, station) \
  int action##_##station(Sim& s, int panel, int control, int event);
CALDA_ADAPTIVE_CALLBACKS(CALDA_DECLARE_ADAPTIVE_CALLBACK)
#undef CALDA_DECLARE_ADAPTIVE_CALLBACK
#define CALDA_DECLARE_PANEL_CALLBACK(name) int name(Sim& s, int panel, int control, int event);
CALDA_ADAPTIVE_PANEL_CALLBACKS(CALDA_DECLARE_PANEL_CALLBACK)
#undef CALDA_DECLARE_PANEL_CALLBACK
