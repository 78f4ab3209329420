// The menu entries that choose an operating point with or without a load-ramp test, and the test
// parameter panel.
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"

// ---- menu: operating points and tests, only before START ----

void StdySt100(Sim& s, int, int, int) {
  if (s.SimRunning == 0) InitStdySt100(s);
}

void StdySt77(Sim& s, int, int, int) {
  if (s.SimRunning == 0) InitStdySt77(s);
}

void Test1100(Sim& s, int, int, int) {
  if (s.SimRunning != 0) return;
  InitStdySt100(s);
  s.TestEndTime = 90;  // ramp length until the parameter panel is confirmed
  s.TestSwitchDelay = 0;
  s.TestInitLoad = 5.0;
  s.Test1Armed = 1;
  s.ui.DisplayPanel(s.ParPanel);
}

void Test277(Sim& s, int, int, int) {
  if (s.SimRunning != 0) return;
  InitStdySt77(s);
  s.TestEndTime = 110;
  s.TestSwitchDelay = 30;
  s.Test2Armed = 1;
  s.TestInitLoad = 3.875;
  s.ui.DisplayPanel(s.ParPanel);
}

// The 50 % point and the third test are not available: their entries do nothing.
void StdySt50(Sim&, int, int, int) {}
void Test350(Sim&, int, int, int) {}

// ---- the test parameter panel ----

int ModTstart(Sim& s, int, int, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  s.ui.GetCtrlVal(s.ParPanel, 3, s.TestStartTime);
  return 0;
}

int ModKREV1(Sim& s, int, int, int event) {
  if (event == ui::EVENT_COMMIT) s.ui.GetCtrlVal(s.ParPanel, kTestMarkControl[0], s.loop(1).InTest);
  return 0;
}

int ModKREV2(Sim& s, int, int, int event) {
  if (event == ui::EVENT_COMMIT) s.ui.GetCtrlVal(s.ParPanel, kTestMarkControl[1], s.loop(2).InTest);
  return 0;
}

int ModKREV3(Sim& s, int, int, int event) {
  if (event == ui::EVENT_COMMIT) s.ui.GetCtrlVal(s.ParPanel, kTestMarkControl[2], s.loop(3).InTest);
  return 0;
}

// Confirms the panel: the ramp length becomes the absolute end time (once per press).
int HideParPanel(Sim& s, int, int, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  s.TestEndTime = s.TestEndTime + s.TestStartTime;
  s.ui.HidePanel(s.ParPanel);
  return 0;
}
