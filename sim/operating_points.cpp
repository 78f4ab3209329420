// The two built-in operating points (100 % and 77.5 % load), the menu entries that choose them with
// or without a load-ramp test, and the test parameter panel.
#include <array>

#include "sim/CaldaPl2.h"
#include "sim/registry.h"

namespace {

// Values an operating point gives the adaptive loop n: its output (also UPast and element 1 of
// UHist), and element 1 of YHist and RHist, in signal units.
struct LoopPoint {
  double u, y, r;
};

struct OperatingPoint {
  double loadDemand;  // SP_LoadCtrlUnit, signal units (5.0 = full load)
  std::array<LoopPoint, 3> loops;
  std::array<double, kStateCount> x;  // the 44 states in registry order
};

// The plant model's steady states at the two loads, to 15 significant digits.
constexpr OperatingPoint kPoint100 = {
    5.0,
    {{{4.08521155707219, 4.00000069728176, 4.0},
      {4.49133376538394, 4.20398009950249, 4.20398009950249},
      {4.23853517763553, 4.0, 4.0}}},
    {0.523596675532684, 634.757387296717, 476.243940404276, 199.584427134951, 1250.23310979154,
     1518.7926709065,   1460.10650431282, 186.560105827254, 62.0767221807021, 541.283232791792,
     92.9574607436373,  187.189974308856, 376.991009466601, 0.255905453876543, 0.12767187922975,
     9.43548344408017,  4.98491535807896, 0.665598852489978, 2.55775629533604, 3.13810277829906,
     1159.64758136171,  6817.29107006357, 1170.406499444,   2.684275,          -0.004401197529591,
     -0.003714647431723, 6.7234732705593, 0.005500355290689, 4.99559873348634, 4.80425514304537,
     4.49133387438894,  3.28529514628365, 4.58304675811873, 4.50731921190526, 4.99559866411852,
     4.8042526350811,   4.50731851627655, 4.49133370919329, 5.0,               4.08521122391551,
     4.58304386789743,  2.684275,         4.23852676859542, 3.28530658169002},
};

constexpr OperatingPoint kPoint77 = {
    3.875,
    {{{3.5927857275948, 3.99993485505506, 4.0},
      {3.76690384523281, 4.20397693352044, 4.20398009950249},
      {1.67690563877773, 3.99993612106437, 4.0}}},
    {0.397525262471989, 652.614718889891, 449.57401819508,   187.467623922078, 1307.46180912254,
     1523.27384087319,  1460.10204369258, 186.701338509677,  62.4333397144132, 486.46468702621,
     93.4959371820959,  187.111189564573, 376.988294517947,  0.188836378951906, 0.099343635417649,
     8.23448452893204,  4.28414263231235, 0.488993198087949, 1.86786296561757, 3.13812266368245,
     1148.34506788976,  6817.28851439914, 1170.4078859667,   4.00012407161128, -0.217736313017758,
     0.003244702640239, 4.0089187357236,  -0.000262761274786, 3.65727513784537, 3.53253242095221,
     3.76675433306351,  2.89613067152327, 3.38017584569164,  3.32336225453065, 3.65742648350924,
     3.53267496471429,  3.3229311176712,  3.76688829011189,  4.00906860736857, 3.59282028933603,
     3.3802543810309,   4.00012407161119, 1.67750852414475,  2.89342305962902},
};

// The output variable each loop drives.
constexpr std::array<double Plant::*, 3> kLoopOutput = {
    &Plant::FeedPmpTurbCtrlOut, &Plant::PresCtrlOut, &Plant::SupHtrTempCtrlOut};

void InitOperatingPoint(Sim& s, const OperatingPoint& op, double loadPercent) {
  // 1. load demand
  s.p.SP_LoadCtrlUnit = op.loadDemand;
  // 2-4. each adaptive loop: fresh zero-filled histories, then the operating point's last sample
  for (int n = 1; n <= 3; ++n) {
    AdaptiveLoop& L = s.loop(n);
    const LoopPoint& lp = op.loops[n - 1];
    L.UHist.assign(kHistoryLength, 0.0);
    L.YHist.assign(kHistoryLength, 0.0);
    L.RHist.assign(kHistoryLength, 0.0);
    s.p.*kLoopOutput[n - 1] = lp.u;
    L.UPast = lp.u;
    L.UHist[1] = lp.u;
    L.YHist[1] = lp.y;
    L.RHist[1] = lp.r;
  }
  // 5. the 44 states, in index order
  for (int i = 0; i < kStateCount; ++i) s.p.*kStateRegistry[i].x = op.x[i];
  s.OpPointLoad = loadPercent;
}

}  // namespace

void InitStdySt100(Sim& s) { InitOperatingPoint(s, kPoint100, 100.0); }
void InitStdySt77(Sim& s) { InitOperatingPoint(s, kPoint77, 77.5); }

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
