// The six plant panels: a show button on the main panel toggles its panel, the BACK button of the
// panel hides it. The engine's flag records whether the last action displayed (1) or hid (0) it.
#include "console/CaldaPl2.h"
#include "console/commands.h"

namespace {

int Toggle(Sim& s, int event, ShownPanel p) {
  if (event == ui::EVENT_COMMIT) Perform(s, TogglePanel{p});
  return 0;
}

int Hide(Sim& s, int event, ShownPanel p) {
  if (event == ui::EVENT_COMMIT) Perform(s, HidePanel{p});
  return 0;
}

}  // namespace

int ShowSteamPanel(Sim& s, int, int, int e) { return Toggle(s, e, ShownPanel::Steam); }
int ShowSuperHPanel(Sim& s, int, int, int e) { return Toggle(s, e, ShownPanel::SuperHtr); }
int ShowReHPanel(Sim& s, int, int, int e) { return Toggle(s, e, ShownPanel::ReHtr); }
int ShowTurbinePanel(Sim& s, int, int, int e) { return Toggle(s, e, ShownPanel::Turbine); }
int ShowCondPanel(Sim& s, int, int, int e) { return Toggle(s, e, ShownPanel::Cond); }
int ShowFeedWPanel(Sim& s, int, int, int e) { return Toggle(s, e, ShownPanel::FeedWtr); }
int HideSteamPanel(Sim& s, int, int, int e) { return Hide(s, e, ShownPanel::Steam); }
int HideSuperHtrPanel(Sim& s, int, int, int e) { return Hide(s, e, ShownPanel::SuperHtr); }
int HideReHtrPanel(Sim& s, int, int, int e) { return Hide(s, e, ShownPanel::ReHtr); }
int HideTurbinePanel(Sim& s, int, int, int e) { return Hide(s, e, ShownPanel::Turbine); }
int HideCondPanel(Sim& s, int, int, int e) { return Hide(s, e, ShownPanel::Cond); }
int HideFeedWtrPanel(Sim& s, int, int, int e) { return Hide(s, e, ShownPanel::FeedWtr); }
