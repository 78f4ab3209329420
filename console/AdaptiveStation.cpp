/*
 * Turns operator input on the panels of the three adaptive loops into engine commands, and draws a
 * loop's state back onto those panels. A generated callback passes its loop number and an Entry to
 * Set, which finds the panel through LoopView, reads the control and sends the value through
 * Perform. The same entries, combined with the views, give the list of value inputs. In the other
 * direction, PanelRefresh copies loop and plant values into the charts. Panel handles are taken
 * from the Sim at the time of the call, so LoadPanels has to run first.
 */
#include "console/AdaptiveStation.h"

#include "adaptive/AdaptiveStep.h"
#include "console/commands.h"

// clang-format off
const std::array<AdaptiveLoopView, 3> kAdaptiveViews = {{
  {&PanelHandles::FeedWtrPanel, 2, 35, 5, 3, 36,
   &PanelHandles::KREV1Panel, &PanelHandles::RespPanel1, &PanelHandles::ParPanel1, 26, 32, 33, 1},
  {&PanelHandles::SteamPanel, 24, 34, 5, 3, 36,
   &PanelHandles::KREV2Panel, &PanelHandles::RespPanel2, &PanelHandles::ParPanel2, 32, 26, 33, 2},
  {&PanelHandles::SuperHtrPanel, 18, 25, 5, 3, 36,
   &PanelHandles::KREV3Panel, &PanelHandles::RespPanel3, &PanelHandles::ParPanel3, 26, 27, 28, 2},
}};
// clang-format on

namespace {

// Where an entry of an adaptive loop is typed: its panel and control.
enum class Where { Plant, Own, Resp, Par };

// Ties a setting to the control that holds it without naming a loop. The control ids on the own,
// response and parameter panels are shared by the three loops; what differs between loops comes
// from LoopView.
struct Entry {
  AdaptiveSetting setting;
  Where where;
  int control;
  bool integer;
};

// Gives a pointer to member instead of a handle, so AdaptiveValueInputs can use it without a Sim,
// while Set applies it to its own Sim. n must be 1 to 3: LoopView indexes with n - 1 and does not
// check the range.
int PanelHandles::*PanelOf(int n, Where w) {
  const AdaptiveLoopView& v = LoopView(n);
  switch (w) {
    case Where::Plant: return v.plantPanel;
    case Where::Own: return v.ownPanel;
    case Where::Resp: return v.respPanel;
    case Where::Par: return v.parPanel;
  }
  return v.ownPanel;
}

// Reads the entry's control and sends it as the loop's setting.
int Set(Sim& s, int n, const Entry& e, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  const int panel = s.*PanelOf(n, e.where);
  // The set-point's id differs between the loops (2, 24 and 18), so it comes from the view; the 0
  // stored in kModSP is just a filler.
  const int control = e.where == Where::Plant ? LoopView(n).spCtl : e.control;
  double v = 0.0;
  if (e.integer) {
    // SetAdaptive carries a double, so an integer entry is read into an int first and then
    // widened: an NA of 2 is sent as 2.0.
    int i = 0;
    s.ui.GetCtrlVal(panel, control, i);
    v = i;
  } else {
    s.ui.GetCtrlVal(panel, control, v);
  }
  Perform(s, SetAdaptive{n, e.setting, v});
  return 0;
}

using S = AdaptiveSetting;
// clang-format off
constexpr Entry kModSP{S::SP, Where::Plant, 0, false};
constexpr Entry kModMEmax{S::MEmax, Where::Own, kMEmaxCtl, false};
constexpr Entry kModh{S::h, Where::Own, kHCtl, false};
constexpr Entry kModCEmax{S::CEmax, Where::Own, kCEmaxCtl, false};
constexpr Entry kModNs{S::Ns, Where::Own, kNsCtl, true};
constexpr Entry kModUmin{S::Umin, Where::Own, kUminCtl, false};
constexpr Entry kModUmax{S::Umax, Where::Own, kUmaxCtl, false};
constexpr Entry kModNA{S::NA, Where::Own, kNACtl, true};
constexpr Entry kModNK{S::NK, Where::Own, kNKCtl, true};
constexpr Entry kModNB{S::NB, Where::Own, kNBCtl, true};
constexpr Entry kModPinit{S::Pinit, Where::Own, kPinitCtl, false};
constexpr Entry kModFF{S::FF, Where::Own, kFFCtl, false};
constexpr Entry kModGain{S::Gain, Where::Own, kGainCtl, false};
constexpr Entry kModKp{S::Kp, Where::Own, kKpCtl, false};
constexpr Entry kModTd{S::Td, Where::Own, kTdCtl, false};
constexpr Entry kModTi{S::Ti, Where::Own, kTiCtl, false};
constexpr Entry kModDesResp{S::DesResp, Where::Own, kDesRespCtl, true};
constexpr Entry kActSup{S::ActSup, Where::Own, kActSupCtl, true};
constexpr Entry kModPole{S::Pole, Where::Resp, kPoleCtl, false};
constexpr Entry kModWn{S::Wn, Where::Resp, kWnCtl, false};
constexpr Entry kModZ{S::Z, Where::Resp, kZCtl, false};
constexpr Entry kModWU{S::WU, Where::Resp, kWUCtl, false};
constexpr Entry kModWL{S::WL, Where::Resp, kWLCtl, false};
// The id arrays start at 0 while the settings count from 1, so A1 is at kParameterACtl[0] and B3
// at kParameterBCtl[2].
constexpr Entry kModA1{S::A1, Where::Par, kParameterACtl[0], false};
constexpr Entry kModA2{S::A2, Where::Par, kParameterACtl[1], false};
constexpr Entry kModA3{S::A3, Where::Par, kParameterACtl[2], false};
constexpr Entry kModB1{S::B1, Where::Par, kParameterBCtl[0], false};
constexpr Entry kModB2{S::B2, Where::Par, kParameterBCtl[1], false};
constexpr Entry kModB3{S::B3, Where::Par, kParameterBCtl[2], false};
// clang-format on

constexpr Entry kEntries[] = {
    kModSP, kModMEmax, kModh, kModCEmax, kModNs, kModUmin, kModUmax, kModNA, kModNK, kModNB,
    kModPinit, kModFF, kModGain, kModKp, kModTd, kModTi, kModDesResp, kActSup, kModPole, kModWn,
    kModZ, kModWU, kModWL, kModA1, kModA2, kModA3, kModB1, kModB2, kModB3};

int ChangeMode(Sim& s, int n, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  const AdaptiveLoopView& v = LoopView(n);
  int mode = 0;
  // The selector holds the mode itself, so the command carries an absolute mode and not a toggle.
  s.ui.GetCtrlVal(s.*v.plantPanel, v.modeCtl, mode);
  Perform(s, SetAdaptiveMode{n, mode});
  return 0;
}

int Move(Sim& s, int n, int direction, int event) {
  if (event == ui::EVENT_COMMIT) Perform(s, MoveAdaptiveOutput{n, direction});
  return 0;
}

// Goes through Perform as a command, whereas Hide below acts directly on the panel runtime.
int ShowKREV(Sim& s, ShownPanel p, int event) {
  if (event == ui::EVENT_COMMIT) Perform(s, TogglePanel{p});
  return 0;
}

// The desired-response and initial-parameter panels are only shown or hidden.
int Hide(Sim& s, int panel, int event) {
  if (event == ui::EVENT_COMMIT) s.ui.HidePanel(panel);
  return 0;
}

// Loop numbers as LoopView expects them. The macros below build these names by pasting k onto the
// station name, so the spelling must match the station part of the callback names.
constexpr int kFeedPmpTurbCtrl = 1, kPresCtrl = 2, kSupHtrTempCtrl = 3;

}  // namespace

std::vector<ValueInput> AdaptiveValueInputs() {
  std::vector<ValueInput> all;
  for (int n = 1; n <= 3; ++n) {
    const AdaptiveLoopView& v = LoopView(n);
    // No Sim is at hand here, so the mode and the values below are fixed zeros, not readings; the
    // panel, control, loop and setting are what identify an input. With 29 entries plus the mode,
    // a loop gives 30 inputs and the three loops 90.
    all.push_back({v.plantPanel, v.modeCtl, SetAdaptiveMode{n, 0}});
    for (const Entry& e : kEntries) {
      all.push_back({PanelOf(n, e.where), e.where == Where::Plant ? v.spCtl : e.control,
                     SetAdaptive{n, e.setting, 0.0}});
    }
  }
  return all;
}

void PanelRefresh(Sim& s, int n, bool structureChanged) {
  AdaptiveLoop& L = s.loop(n);
  const AdaptiveLoopDef& def = LoopDef(n);
  const AdaptiveLoopView& view = LoopView(n);
  const int own = s.*view.ownPanel;
  // UHist[1] is read below, so nothing is drawn until the history holds at least two values.
  if (L.UHist.size() < 2) return;
  L.Chart[0] = s.p.*def.measured;
  L.Chart[2] = L.UHist[1];
  L.Chart[3] = s.p.*def.output;
  if (L.HasModel()) {
    // Theta and Cov are read only once the loop has a model. Theta[0] and Theta[Design.NB] are
    // scaled by 5 and 3 for a shared chart; the index uses the NB of the design, not the NB
    // setting shown further down. Cov[0] is plotted relative to Pinit: equal to it gives 5, a
    // tenth of it gives 0.5.
    L.Chart[4] = 5.0 * L.Theta[0];
    L.Chart[5] = 3.0 * L.Theta[L.Design.NB];
    L.Chart[6] = 5.0 * L.Cov[0] / L.Pinit;
    s.ui.PlotStripChart(own, view.parChart, &L.Chart[4], 3, 0, 0, 4);
  }
  s.ui.PlotStripChart(own, view.measChart, &L.Chart[0], 1, 0, 0, 4);
  // The traces are read consecutively from Chart[2]: loop 1 has one trace and shows UHist[1]
  // alone, loops 2 and 3 have two and add the plant output in Chart[3].
  s.ui.PlotStripChart(own, view.outChart, &L.Chart[2], view.outTraces, 0, 0, 4);
  s.ui.SetCtrlVal(own, kSynthFailLed, L.SynthFail);
  // Rewrites the fields that a sample may have changed, so the panels do not keep showing the
  // operator's earlier entries.
  if (structureChanged) {
    s.ui.SetCtrlVal(own, kNACtl, L.NA);
    s.ui.SetCtrlVal(own, kNBCtl, L.NB);
    s.ui.SetCtrlVal(own, kNKCtl, L.NK);
    s.ui.SetCtrlVal(s.*view.plantPanel, view.modeCtl, L.Mode);
  }
}

// Pasting makes ModSP_PresCtrl call Set with kPresCtrl and kModSP, so an action needs an Entry
// constant named k plus the action. A new setting also has to join kEntries, or its callback works
// but AdaptiveValueInputs omits it, and the header's action list, which declares the callbacks.
#define CALDA_ADAPTIVE_SETTING(action, station) \
  int action##_##station(Sim& s, int, int, int event) { return Set(s, k##station, k##action, event); }
// clang-format off
#define CALDA_ADAPTIVE_SETTINGS(M, X) \
  M(ModSP, X) M(ModMEmax, X) M(Modh, X) M(ModCEmax, X) M(ModNs, X) M(ModUmin, X) M(ModUmax, X) \
  M(ModNA, X) M(ModNK, X) M(ModNB, X) M(ModPinit, X) M(ModFF, X) M(ModGain, X) \
  M(ModKp, X) M(ModTd, X) M(ModTi, X) M(ModDesResp, X) M(ActSup, X) \
  M(ModPole, X) M(ModWn, X) M(ModZ, X) M(ModWU, X) M(ModWL, X) \
  M(ModA1, X) M(ModA2, X) M(ModA3, X) M(ModB1, X) M(ModB2, X) M(ModB3, X)
// clang-format on
CALDA_ADAPTIVE_SETTINGS(CALDA_ADAPTIVE_SETTING, FeedPmpTurbCtrl)
CALDA_ADAPTIVE_SETTINGS(CALDA_ADAPTIVE_SETTING, PresCtrl)
CALDA_ADAPTIVE_SETTINGS(CALDA_ADAPTIVE_SETTING, SupHtrTempCtrl)
#undef CALDA_ADAPTIVE_SETTINGS
#undef CALDA_ADAPTIVE_SETTING

#define CALDA_ADAPTIVE_STATION(station)                                                              \
  int ChangeMode_##station(Sim& s, int, int, int event) { return ChangeMode(s, k##station, event); } \
  int Up_##station(Sim& s, int, int, int event) { return Move(s, k##station, +1, event); }           \
  int Down_##station(Sim& s, int, int, int event) { return Move(s, k##station, -1, event); }
CALDA_ADAPTIVE_STATION(FeedPmpTurbCtrl)
CALDA_ADAPTIVE_STATION(PresCtrl)
CALDA_ADAPTIVE_STATION(SupHtrTempCtrl)
#undef CALDA_ADAPTIVE_STATION

int ShowKREV1Panel(Sim& s, int, int, int event) { return ShowKREV(s, ShownPanel::KREV1, event); }
int ShowKREV2Panel(Sim& s, int, int, int event) { return ShowKREV(s, ShownPanel::KREV2, event); }
int ShowKREV3Panel(Sim& s, int, int, int event) { return ShowKREV(s, ShownPanel::KREV3, event); }
// The digit matters: PanelHandles also has a ParPanel without one, which is a separate panel.
int HideRespPanel1(Sim& s, int, int, int event) { return Hide(s, s.RespPanel1, event); }
int HideRespPanel2(Sim& s, int, int, int event) { return Hide(s, s.RespPanel2, event); }
int HideRespPanel3(Sim& s, int, int, int event) { return Hide(s, s.RespPanel3, event); }
int HideParPanel1(Sim& s, int, int, int event) { return Hide(s, s.ParPanel1, event); }
int HideParPanel2(Sim& s, int, int, int event) { return Hide(s, s.ParPanel2, event); }
int HideParPanel3(Sim& s, int, int, int event) { return Hide(s, s.ParPanel3, event); }
