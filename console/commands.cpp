/*
 * Carries a command from the panels to the engine, then brings the panels into line with the
 * outcome. Perform notes what an adaptive loop shows, calls Apply, picks what to refresh by the
 * command's type, and ends with the pop-ups. The Show functions read the engine after Apply, so a
 * refused entry is replaced by the value still in force. LoggedAction wraps an action and learns
 * of the simulation's refusal through lastRefusal, which Perform sets.
 */
#include "console/commands.h"

#include "console/AdaptiveStation.h"
#include "console/CaldaPl2.h"
#include "console/Station.h"
#include "core/overloaded.h"

namespace {

// A refusal that is not marked as shown raises no pop-up, but Perform still returns it and keeps
// it in lastRefusal.
void Tell(Sim& s, const std::optional<Refusal>& r) {
  if (r && r->shown) s.ui.MessagePopup(r->title, r->text);
}

// ---- conventional stations ----

void ShowStation(Sim& s, const SetStation& c, const std::optional<Refusal>& r) {
  // After an accepted setting the control already holds what the operator entered, so only a
  // refusal needs work here.
  if (!r) return;
  const StationDef& st = Station(c.station);
  const StationControls& ctl = Controls(c.station);
  const int panel = s.*ctl.panel;
  // A station with a gain instead of an integral time shows the inverse: a gain of 0.05 appears as
  // 20. The test on ti and gain keeps a null member pointer from being used.
  if (c.setting == StationSetting::Ti && (st.ti || st.gain))
    s.ui.SetCtrlVal(panel, ctl.tiCtl, st.gain ? 1.0 / (s.p.*st.gain) : s.p.*st.ti);
  // before the start a locked set-point's control shows its reset value again; while running the
  // display refresh writes the computed set-point into it
  if (c.setting == StationSetting::SetPoint && st.spKind == SetPointKind::Locked &&
      s.SimRunning != 1)
    s.ui.SetCtrlVal(panel, ctl.spCtl, st.spReset);
}

void ShowStationMode(Sim& s, const ToggleStationMode& c, const std::optional<Refusal>& r) {
  const StationDef& st = Station(c.station);
  const StationControls& ctl = Controls(c.station);
  const int panel = s.*ctl.panel;
  if (r) {
    s.ui.SetCtrlVal(panel, ctl.modeCtl, 1);  // the switch goes back to its AUTO position
    return;
  }
  const int enable = s.p.*st.mode == 1 ? 1 : 0;  // MAN enables the manual buttons
  s.ui.SetInputMode(panel, ctl.upCtl, enable);
  s.ui.SetInputMode(panel, ctl.downCtl, enable);
}

// ---- adaptive loops ----

// What the operator sees of an adaptive loop that a command may change.
struct LoopShown {
  int mode;
  double pinit, gain;
  bool model;
};

LoopShown Shown(const Sim& s, int n) {
  const AdaptiveLoop& L = s.loop(n);
  return {L.Mode, L.Pinit, L.Gain, L.HasModel()};
}

void ShowEstimator(Sim& s, int n) {
  const AdaptiveLoop& L = s.loop(n);
  const int own = s.*LoopView(n).ownPanel;
  s.ui.SetCtrlVal(own, kPinitCtl, L.Pinit);
  s.ui.SetCtrlVal(own, kGainCtl, L.Gain);
}

// Compares the loop with the copy taken before Apply and writes only what differs. This catches a
// mode or estimator value that changed along with the setting the command named.
void ShowChanges(Sim& s, int n, const LoopShown& before) {
  const AdaptiveLoop& L = s.loop(n);
  const AdaptiveLoopView& view = LoopView(n);
  if (L.Mode != before.mode) s.ui.SetCtrlVal(s.*view.plantPanel, view.modeCtl, L.Mode);
  if (L.Pinit != before.pinit || L.Gain != before.gain) ShowEstimator(s, n);
}

void ShowAdaptive(Sim& s, const SetAdaptive& c, const std::optional<Refusal>& r,
                  const LoopShown& before) {
  const int n = c.loop;
  const AdaptiveLoop& L = s.loop(n);
  const int own = s.*LoopView(n).ownPanel;
  if (r) {  // the old value shown again
    switch (c.setting) {
      case AdaptiveSetting::h: s.ui.SetCtrlVal(own, kHCtl, L.h); break;
      case AdaptiveSetting::Ti: s.ui.SetCtrlVal(own, kTiCtl, L.Ti); break;
      case AdaptiveSetting::NA: s.ui.SetCtrlVal(own, kNACtl, L.NA); break;
      case AdaptiveSetting::NB: s.ui.SetCtrlVal(own, kNBCtl, L.NB); break;
      case AdaptiveSetting::NK: s.ui.SetCtrlVal(own, kNKCtl, L.NK); break;
      case AdaptiveSetting::DesResp: s.ui.SetCtrlVal(own, kDesRespCtl, L.DesRespSel); break;
      default: break;
    }
    return;
  }
  if (c.setting == AdaptiveSetting::DesResp) {
    const int resp = s.*LoopView(n).respPanel;
    s.ui.DisplayPanel(resp);
    // Only the inputs that describe the chosen response accept entries. A selection other than 0
    // or 1 leaves all three as they were.
    if (L.DesRespSel == 1) {  // one real pole
      s.ui.SetInputMode(resp, kZCtl, 0);
      s.ui.SetInputMode(resp, kWnCtl, 0);
      s.ui.SetInputMode(resp, kPoleCtl, 1);
    } else if (L.DesRespSel == 0) {  // a damped pair
      s.ui.SetInputMode(resp, kPoleCtl, 0);
      s.ui.SetInputMode(resp, kZCtl, 1);
      s.ui.SetInputMode(resp, kWnCtl, 1);
    }
  }
  ShowChanges(s, n, before);
}

void ShowAdaptiveMode(Sim& s, const SetAdaptiveMode& c, const std::optional<Refusal>& r,
                      const LoopShown& before) {
  const int n = c.loop;
  const AdaptiveLoop& L = s.loop(n);
  const AdaptiveLoopView& view = LoopView(n);
  const int plant = s.*view.plantPanel;
  if (r) {  // a mode that does not exist: the selector shows the loop's mode again
    s.ui.SetCtrlVal(plant, view.modeCtl, L.Mode);
    return;
  }
  const int manual = L.Mode == AdaptiveMode::Manual ? 1 : 0;  // manual buttons only in manual
  s.ui.SetInputMode(plant, view.upCtl, manual);
  s.ui.SetInputMode(plant, view.downCtl, manual);
  // The copy taken before Apply tells a model created by this command from one the loop already
  // had, so the parameter panel opens only when the model is new.
  if (L.Mode == AdaptiveMode::Adaptive && !before.model && L.HasModel()) {
    // a model from the operator's structure: its initial parameters may be typed
    const int par = s.*view.parPanel;
    s.ui.DisplayPanel(par);
    // Enables one input per coefficient of the structure, at most three of each kind: NB = 2 and
    // NA = 1 enable the first two B inputs and the first A input.
    for (int j = 0; j < L.NB && j < 3; ++j) s.ui.SetInputMode(par, kParameterBCtl[j], 1);
    for (int j = 0; j < L.NA && j < 3; ++j) s.ui.SetInputMode(par, kParameterACtl[j], 1);
  }
  ShowChanges(s, n, before);
}

// ---- panels ----

int PanelOf(const Sim& s, ShownPanel p) {
  switch (p) {
    case ShownPanel::Steam: return s.SteamPanel;
    case ShownPanel::SuperHtr: return s.SuperHtrPanel;
    case ShownPanel::ReHtr: return s.ReHtrPanel;
    case ShownPanel::Turbine: return s.TurbinePanel;
    case ShownPanel::Cond: return s.CondPanel;
    case ShownPanel::FeedWtr: return s.FeedWtrPanel;
    case ShownPanel::Eval: return s.EvalPanel;
    case ShownPanel::KREV1: return s.KREV1Panel;
    case ShownPanel::KREV2: return s.KREV2Panel;
    case ShownPanel::KREV3: return s.KREV3Panel;
  }
  return 0;
}

// Serves both toggling and hiding. Apply has already changed the flag by now, so this follows the
// flag and not the command.
void ShowPanel(Sim& s, ShownPanel p) {
  if (ShownFlag(s, p) == 1)
    s.ui.DisplayPanel(PanelOf(s, p));
  else
    s.ui.HidePanel(PanelOf(s, p));
}

// SUBIR and BAJAR show the station's new output at once, not at the next display refresh (a
// second of simulated time later, never while paused).
void ShowStationOutput(Sim& s, StationId station) {
  // The output's display rows are found by name, "Out_" plus the station's loop. The search does
  // not stop at the first match, since more than one row may show the same output; strip charts
  // are passed over.
  const std::string name = "Out_" + std::string(Station(station).loop);
  for (const DisplayRow& row : DisplayRows()) {
    if (row.name != name) continue;
    const ui::PanelDef* panel = s.ui.panelDef(s.*row.panel);  // none before the panels are loaded
    const ui::ControlDef* c = panel ? panel->find(row.control) : nullptr;
    if (c && c->kind != ui::ControlKind::StripChart) s.ui.SetCtrlVal(s.*row.panel, row.control, row.value(s));
  }
}

// Loops count from 1, so 0 means that the command concerns no adaptive loop and Perform takes no
// copy.
int LoopOf(const Command& c) {
  if (auto* a = std::get_if<SetAdaptive>(&c)) return a->loop;
  if (auto* m = std::get_if<SetAdaptiveMode>(&c)) return m->loop;
  return 0;
}

}  // namespace

std::optional<std::string> LoggedAction(Sim& s, std::string_view source, std::string action,
                                        const std::function<std::optional<std::string>()>& run) {
  // Cleared first, because an action that sends no command would otherwise be logged with the
  // refusal of an earlier one.
  s.lastRefusal.reset();
  std::optional<std::string> why = run();
  Text refusal = why ? Text(*why) : s.lastRefusal ? s.lastRefusal->text : Text();
  // Logged after the run, since the record carries the outcome.
  LogAction(s, source, std::move(action), std::move(refusal));
  return why;
}

std::optional<Refusal> Perform(Sim& s, const Command& command) {
  // This path returns early: it goes through SingleStep instead of Apply, and neither Tell nor
  // ShowNotices below is called for it.
  if (std::holds_alternative<StepRun>(command)) {
    // the single step is the timer's tick, shown as the timer shows it
    s.lastRefusal = SingleStep(s, [&] { ConsoleTick(s); });
    return s.lastRefusal;
  }
  const int n = LoopOf(command);
  // Must be taken before Apply, which may overwrite these values. For other commands it stays
  // zeroed and unread.
  const LoopShown before = n ? Shown(s, n) : LoopShown{};
  const std::optional<Refusal> r = Apply(s, command);
  // The generic lambda at the end accepts any command without one of its own. A new command that
  // needs something shown must get its own lambda, or it will compile and show nothing.
  std::visit(Overloaded{
                 [&](const SetStation& c) { ShowStation(s, c, r); },
                 [&](const ToggleStationMode& c) { ShowStationMode(s, c, r); },
                 [&](const MoveStationOutput& c) {
                   if (!r) ShowStationOutput(s, c.station);
                 },
                 [&](const SetAdaptive& c) { ShowAdaptive(s, c, r, before); },
                 [&](const SetAdaptiveMode& c) { ShowAdaptiveMode(s, c, r, before); },
                 [&](const SetTestStart&) {
                   if (r) s.ui.SetCtrlVal(s.ParPanel, kTestStartControl, s.TestStartTime);
                 },
                 [&](const ArmTest&) {
                   if (!r) s.ui.DisplayPanel(s.ParPanel);
                 },
                 [&](const ConfirmTest&) { s.ui.HidePanel(s.ParPanel); },
                 [&](const QuitRun&) { s.ui.QuitUserInterface(0); },
                 [&](const TogglePanel& c) { ShowPanel(s, c.panel); },
                 [&](const HidePanel& c) { ShowPanel(s, c.panel); },
                 [](const auto&) {},
             },
             command);
  Tell(s, r);
  ShowNotices(s);
  // Set after the pop-ups, as the final outcome that LoggedAction reads once the action has run.
  s.lastRefusal = r;
  return r;
}

std::vector<ValueInput> ValueInputs() {
  std::vector<ValueInput> all = StationValueInputs();
  for (const ValueInput& v : AdaptiveValueInputs()) all.push_back(v);
  all.push_back({&PanelHandles::ParPanel, kTestStartControl, SetTestStart{0.0}});
  // The mark controls are indexed from 0, so loop n uses entry n - 1.
  for (int n = 1; n <= 3; ++n) all.push_back({&PanelHandles::ParPanel, kTestMarkControl[n - 1], MarkTestLoop{n, 0}});
  return all;
}
