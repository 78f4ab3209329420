// The six plant panels: a show button on the main panel toggles its panel, the BACK button of the
// panel hides it. Each flag records whether the last action displayed (1) or hid (0) the panel.
#include "console/CaldaPl2.h"

namespace {

int Toggle(Sim& s, int event, int& shown, int panel) {
  if (event != ui::EVENT_COMMIT) return 0;
  if (shown == 0) {
    shown = 1;
    s.ui.DisplayPanel(panel);
  } else {
    shown = 0;
    s.ui.HidePanel(panel);
  }
  return 0;
}

int Hide(Sim& s, int event, int& shown, int panel) {
  if (event != ui::EVENT_COMMIT) return 0;
  shown = 0;
  s.ui.HidePanel(panel);
  return 0;
}

}  // namespace

int ShowSteamPanel(Sim& s, int, int, int e) { return Toggle(s, e, s.SteamPanelShown, s.SteamPanel); }
int ShowSuperHPanel(Sim& s, int, int, int e) {
  return Toggle(s, e, s.SuperHtrPanelShown, s.SuperHtrPanel);
}
int ShowReHPanel(Sim& s, int, int, int e) { return Toggle(s, e, s.ReHtrPanelShown, s.ReHtrPanel); }
int ShowTurbinePanel(Sim& s, int, int, int e) {
  return Toggle(s, e, s.TurbinePanelShown, s.TurbinePanel);
}
int ShowCondPanel(Sim& s, int, int, int e) { return Toggle(s, e, s.CondPanelShown, s.CondPanel); }
int ShowFeedWPanel(Sim& s, int, int, int e) {
  return Toggle(s, e, s.FeedWtrPanelShown, s.FeedWtrPanel);
}

int HideSteamPanel(Sim& s, int, int, int e) { return Hide(s, e, s.SteamPanelShown, s.SteamPanel); }
int HideSuperHtrPanel(Sim& s, int, int, int e) {
  return Hide(s, e, s.SuperHtrPanelShown, s.SuperHtrPanel);
}
int HideReHtrPanel(Sim& s, int, int, int e) { return Hide(s, e, s.ReHtrPanelShown, s.ReHtrPanel); }
int HideTurbinePanel(Sim& s, int, int, int e) {
  return Hide(s, e, s.TurbinePanelShown, s.TurbinePanel);
}
int HideCondPanel(Sim& s, int, int, int e) { return Hide(s, e, s.CondPanelShown, s.CondPanel); }
int HideFeedWtrPanel(Sim& s, int, int, int e) {
  return Hide(s, e, s.FeedWtrPanelShown, s.FeedWtrPanel);
}
