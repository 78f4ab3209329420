// Program start-up, the run commands of the menu (START, PAUSE, QUIT), the help text and the
// evaluation panel.
#include <array>
#include <vector>

#include "console/CaldaPl2.h"
#include "console/commands.h"

namespace {

constexpr const char* kUirFile = "Calda2Tst.uir";

}  // namespace

int LoadPanels(Sim& s) {
  // Loaded before the others because its handle is the parent passed for each child panel. A
  // negative handle means the load failed.
  s.MainPanel = s.ui.LoadPanel(0, kUirFile, 11);
  if (s.MainPanel < 0) return -1;
  // The 17 child panels, in this order of resources.
  const std::array<std::pair<int PanelHandles::*, int>, 17> children = {{
      {&PanelHandles::SteamPanel, 1},    {&PanelHandles::SuperHtrPanel, 17},
      {&PanelHandles::ReHtrPanel, 12},   {&PanelHandles::TurbinePanel, 18},
      {&PanelHandles::CondPanel, 5},     {&PanelHandles::FeedWtrPanel, 7},
      {&PanelHandles::KREV1Panel, 2},    {&PanelHandles::KREV2Panel, 3},
      {&PanelHandles::KREV3Panel, 4},    {&PanelHandles::EvalPanel, 6},
      {&PanelHandles::ParPanel, 16},     {&PanelHandles::RespPanel1, 13},
      {&PanelHandles::RespPanel2, 14},   {&PanelHandles::RespPanel3, 15},
      {&PanelHandles::ParPanel1, 8},     {&PanelHandles::ParPanel2, 9},
      {&PanelHandles::ParPanel3, 10},
  }};
  for (const auto& [handle, resource] : children) {
    // Each pair names the member that receives the handle and the resource to load: the first one
    // puts resource 1 into s.SteamPanel. Commands and display tables reach panels through these
    // members, so a wrong pairing would send their writes to another panel.
    s.*handle = s.ui.LoadPanel(s.MainPanel, kUirFile, resource);
    // Any negative handle is turned into exactly -1, because ProgramSetUp compares with -1 and
    // would take another negative code for success. Panels loaded before the failure stay loaded.
    if (s.*handle < 0) return -1;
  }
  return 0;
}

int ProgramSetUp(Sim& s) {
  if (LoadPanels(s) == -1) return -1;
  // Reached only once all the panels are loaded, so a failed load displays nothing. The child
  // panels are not displayed here; that is left to the commands that open them.
  s.ui.DisplayPanel(s.MainPanel);
  return 0;
}

int ProgramMain(Sim& s) {
  if (ProgramSetUp(s) == -1) return -1;
  // The operator's actions are served from inside this call. Perform answers QuitRun with
  // QuitUserInterface(0).
  s.ui.RunUserInterface();
  return 0;
}

// Menu callbacks receive no event, so unlike the control callbacks they act on every call.
void StartFun(Sim& s, int, int, int) { Perform(s, StartRun{}); }

// The same command is sent whether the run is going or paused; what it does then is decided on the
// engine's side.
void PauseFun(Sim& s, int, int, int) { Perform(s, PauseRun{}); }

void QuitFun(Sim& s, int, int, int) { Perform(s, QuitRun{}); }

int TurnOff(Sim& s, int, int, int event) {
  // A control's callback can be called for events other than a commit, and without this test any
  // of them would end the program.
  if (event == ui::EVENT_COMMIT) Perform(s, QuitRun{});
  return 0;
}

// The help text (console.help.text): the system's own in Spanish, with the one paragraph added since
// at its end (the state of a run can be saved and started from).
void HelpFun(Sim& s, int, int, int) {
  s.ui.MessagePopup(Tr(msg::console::help::title), Tr(msg::console::help::text));
}

void EvalFun(Sim& s, int, int, int) { Perform(s, TogglePanel{ShownPanel::Eval}); }

int HideEvalPanel(Sim& s, int, int, int event) {
  // Sends HidePanel, not TogglePanel, so the button asks for the panel to be hidden whatever the
  // flag says.
  if (event == ui::EVENT_COMMIT) Perform(s, HidePanel{ShownPanel::Eval});
  return 0;
}
