// The menu entries that choose an operating point with or without a load-ramp test, and the test
// parameter panel.
#include "console/CaldaPl2.h"
#include "console/commands.h"

// ---- menu: operating points and tests, only before START ----

void StdySt100(Sim& s, int, int, int) { Perform(s, ChooseOperatingPoint{OperatingPointId::Load100}); }
void StdySt77(Sim& s, int, int, int) { Perform(s, ChooseOperatingPoint{OperatingPointId::Load77}); }
void StdySt50(Sim& s, int, int, int) { Perform(s, ChooseOperatingPoint{OperatingPointId::Load50}); }
void Test1100(Sim& s, int, int, int) { Perform(s, ArmTest{1}); }
void Test277(Sim& s, int, int, int) { Perform(s, ArmTest{2}); }
void Test350(Sim& s, int, int, int) { Perform(s, ArmTest{3}); }

// ---- the test parameter panel ----

int ModTstart(Sim& s, int, int, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  double t = 0.0;
  s.ui.GetCtrlVal(s.ParPanel, kTestStartControl, t);
  Perform(s, SetTestStart{t});
  return 0;
}

namespace {

int Mark(Sim& s, int n, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  int marked = 0;
  s.ui.GetCtrlVal(s.ParPanel, kTestMarkControl[n - 1], marked);
  Perform(s, MarkTestLoop{n, marked});
  return 0;
}

}  // namespace

int ModKREV1(Sim& s, int, int, int event) { return Mark(s, 1, event); }
int ModKREV2(Sim& s, int, int, int event) { return Mark(s, 2, event); }
int ModKREV3(Sim& s, int, int, int event) { return Mark(s, 3, event); }

int HideParPanel(Sim& s, int, int, int event) {
  if (event == ui::EVENT_COMMIT) Perform(s, ConfirmTest{});
  return 0;
}
