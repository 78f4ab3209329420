/*
 * Puts an Engine into one of two tabulated steady states, so that a run can begin in balance
 * instead of from zeros. Both tables are compile-time constants, and a static_assert compares them
 * with kStateRegistry, so a state left out or given twice stops the build. The public functions
 * pick a table and a load figure; InitOperatingPoint does the writing, through pointers to members
 * of Plant. The load figure goes in last and must not be zero, because Start reads a zero
 * OpPointLoad as no point chosen and loads the full-load one itself.
 */
#include "engine/operating_points.h"

#include <array>

#include "core/registry.h"

namespace {

// Values an operating point gives the adaptive loop n: its output (also UPast and element 1 of
// UHist), and element 1 of YHist and RHist, in signal units.
struct LoopPoint {
  // In a steady state y lies very near r without equalling it: the first loop at full load has y =
  // 4.00000069728176 against r = 4.0.
  double u, y, r;
};

// One state's value at an operating point, keyed by the state itself.
struct StateValue {
  // A pointer to member names a field without naming an instance, which lets the tables be
  // constexpr and be applied to whichever Engine is passed in.
  double Plant::*x;
  double value;
};

struct OperatingPoint {
  double loadDemand;  // SP_LoadCtrlUnit, signal units (5.0 = full load)
  // Indices 0 to 2 hold loops 1 to 3, in the same order as kLoopOutput.
  std::array<LoopPoint, 3> loops;
  // A table with a row too few would still compile as an array, its last element holding a null
  // pointer; the check below catches this, since some registry state then has no row.
  std::array<StateValue, kStateCount> x;  // every state once, in any order
};

// The plant model's steady states at the two loads, to 15 significant digits.
constexpr OperatingPoint kPoint100 = {
    5.0,
    {{{4.08521155707219, 4.00000069728176, 4.0},
      {4.49133376538394, 4.20398009950249, 4.20398009950249},
      {4.23853517763553, 4.0, 4.0}}},
    {{
      {&Plant::GenRotorAngle, 0.523596675532684},
      {&Plant::EconEnth, 634.757387296717},
      {&Plant::HpHtrEnth, 476.243940404276},
      {&Plant::LpHtrEnth, 199.584427134951},
      {&Plant::PriSupHtrEnth, 1250.23310979154},
      {&Plant::ReHtrEnth, 1518.7926709065},
      {&Plant::SecSupHtrEnth, 1460.10650431282},
      {&Plant::CondPmpSpeed, 186.560105827254},
      {&Plant::FDFanSpeed, 62.0767221807021},
      {&Plant::FeedPmpTurbSpeed, 541.283232791792},
      {&Plant::IDFanSpeed, 92.9574607436373},
      {&Plant::CircPmpSpeed, 187.189974308856},
      {&Plant::GenRotorSpeed, 376.991009466601},
      {&Plant::CrossDens, 0.255905453876543},
      {&Plant::DtrStmDens, 0.12767187922975},
      {&Plant::DrumStmDens, 9.43548344408017},
      {&Plant::PriSupHtrDens, 4.98491535807896},
      {&Plant::ReHtrDens, 0.665598852489978},
      {&Plant::StmChestDens, 2.55775629533604},
      {&Plant::SecSupHtrDens, 3.13810277829906},
      {&Plant::WtrWallTemp, 1159.64758136171},
      {&Plant::DtrWtrVol, 6817.29107006357},
      {&Plant::DrumWtrVol, 1170.406499444},
      {&Plant::Int_GasRecircCtrl, 2.684275},
      {&Plant::Int_LoadCtrlUnit, -0.004401197529591},
      {&Plant::Int_DtrLevelCtrl, -0.003714647431723},
      {&Plant::Int_FncPressCtrl, 6.7234732705593},
      {&Plant::Int_DrumLevelCtrl, 0.005500355290689},
      {&Plant::TurbLoadRef, 4.99559873348634},
      {&Plant::Int_AirCtrl, 4.80425514304537},
      {&Plant::Int_FuelCtrl, 4.49133387438894},
      {&Plant::Int_ReHtrTempCtrl, 3.28529514628365},
      {&Plant::Int_FeedWtrCtrl, 4.58304675811873},
      {&Plant::Int_CondFlowCtrl, 4.50731921190526},
      {&Plant::TurbVlvPos, 4.99559866411852},
      {&Plant::AirActPos, 4.8042526350811},
      {&Plant::CondVlvPos, 4.50731851627655},
      {&Plant::FuelActPos, 4.49133370919329},
      {&Plant::FncPressActPos, 5.0},
      {&Plant::FeedPmpTurbValvePos, 4.08521122391551},
      {&Plant::FwVlvPos, 4.58304386789743},
      {&Plant::GasRecircActPos, 2.684275},
      {&Plant::SupHtrSprayAct, 4.23852676859542},
      {&Plant::BurnerTiltPos, 3.28530658169002},
    }},
};

// The demand scales with load: 0.775 * 5.0 = 3.875. The r values are those of the full-load point,
// so the two points differ in demand and in what the loops put out, not in the loops' references.
constexpr OperatingPoint kPoint77 = {
    3.875,
    {{{3.5927857275948, 3.99993485505506, 4.0},
      {3.76690384523281, 4.20397693352044, 4.20398009950249},
      {1.67690563877773, 3.99993612106437, 4.0}}},
    {{
      {&Plant::GenRotorAngle, 0.397525262471989},
      {&Plant::EconEnth, 652.614718889891},
      {&Plant::HpHtrEnth, 449.57401819508},
      {&Plant::LpHtrEnth, 187.467623922078},
      {&Plant::PriSupHtrEnth, 1307.46180912254},
      {&Plant::ReHtrEnth, 1523.27384087319},
      {&Plant::SecSupHtrEnth, 1460.10204369258},
      {&Plant::CondPmpSpeed, 186.701338509677},
      {&Plant::FDFanSpeed, 62.4333397144132},
      {&Plant::FeedPmpTurbSpeed, 486.46468702621},
      {&Plant::IDFanSpeed, 93.4959371820959},
      {&Plant::CircPmpSpeed, 187.111189564573},
      {&Plant::GenRotorSpeed, 376.988294517947},
      {&Plant::CrossDens, 0.188836378951906},
      {&Plant::DtrStmDens, 0.099343635417649},
      {&Plant::DrumStmDens, 8.23448452893204},
      {&Plant::PriSupHtrDens, 4.28414263231235},
      {&Plant::ReHtrDens, 0.488993198087949},
      {&Plant::StmChestDens, 1.86786296561757},
      {&Plant::SecSupHtrDens, 3.13812266368245},
      {&Plant::WtrWallTemp, 1148.34506788976},
      {&Plant::DtrWtrVol, 6817.28851439914},
      {&Plant::DrumWtrVol, 1170.4078859667},
      {&Plant::Int_GasRecircCtrl, 4.00012407161128},
      {&Plant::Int_LoadCtrlUnit, -0.217736313017758},
      {&Plant::Int_DtrLevelCtrl, 0.003244702640239},
      {&Plant::Int_FncPressCtrl, 4.0089187357236},
      {&Plant::Int_DrumLevelCtrl, -0.000262761274786},
      {&Plant::TurbLoadRef, 3.65727513784537},
      {&Plant::Int_AirCtrl, 3.53253242095221},
      {&Plant::Int_FuelCtrl, 3.76675433306351},
      {&Plant::Int_ReHtrTempCtrl, 2.89613067152327},
      {&Plant::Int_FeedWtrCtrl, 3.38017584569164},
      {&Plant::Int_CondFlowCtrl, 3.32336225453065},
      {&Plant::TurbVlvPos, 3.65742648350924},
      {&Plant::AirActPos, 3.53267496471429},
      {&Plant::CondVlvPos, 3.3229311176712},
      {&Plant::FuelActPos, 3.76688829011189},
      {&Plant::FncPressActPos, 4.00906860736857},
      {&Plant::FeedPmpTurbValvePos, 3.59282028933603},
      {&Plant::FwVlvPos, 3.3802543810309},
      {&Plant::GasRecircActPos, 4.00012407161119},
      {&Plant::SupHtrSprayAct, 1.67750852414475},
      {&Plant::BurnerTiltPos, 2.89342305962902},
    }},
};

// Every state of the registry is given exactly once by each point.
constexpr bool GivesEveryStateOnce(const OperatingPoint& op) {
  for (const StateEntry& e : kStateRegistry) {
    int n = 0;
    // n ends at 0 for a state without a row and at 2 for one entered twice; both fail the test for
    // 1.
    for (const StateValue& v : op.x) n += v.x == e.x ? 1 : 0;
    if (n != 1) return false;
  }
  return true;
}
static_assert(GivesEveryStateOnce(kPoint100) && GivesEveryStateOnce(kPoint77));

// The output variable each loop drives.
constexpr std::array<double Plant::*, 3> kLoopOutput = {
    &Plant::FeedPmpTurbCtrlOut, &Plant::PresCtrlOut, &Plant::SupHtrTempCtrlOut};

// Overwrites what the point defines and leaves run flags such as SimRunning alone. Whatever the
// histories held before is discarded.
void InitOperatingPoint(Engine& e, const OperatingPoint& op, double loadPercent) {
  // 1. load demand
  e.p.SP_LoadCtrlUnit = op.loadDemand;
  // 2-4. each adaptive loop: fresh zero-filled histories, then the operating point's last sample
  for (int n = 1; n <= 3; ++n) {
    // Loops are numbered from 1, while op.loops and kLoopOutput count from 0, hence the n - 1.
    AdaptiveLoop& L = e.loop(n);
    const LoopPoint& lp = op.loops[n - 1];
    // The vectors must be sized before element 1 is written below, and kHistoryLength must be at
    // least 2.
    L.UHist.assign(kHistoryLength, 0.0);
    L.YHist.assign(kHistoryLength, 0.0);
    L.RHist.assign(kHistoryLength, 0.0);
    // The same u goes to the plant's output variable, to UPast and to UHist[1], so the plant and
    // the loop's memory agree on the last output.
    e.p.*kLoopOutput[n - 1] = lp.u;
    L.UPast = lp.u;
    L.UHist[1] = lp.u;
    L.YHist[1] = lp.y;
    L.RHist[1] = lp.r;
  }
  // 5. the 44 states
  for (const StateValue& v : op.x) e.p.*v.x = v.value;
  // Marks the point as chosen, so that Start keeps these values.
  e.OpPointLoad = loadPercent;
}

}  // namespace

void InitStdySt100(Engine& e) { InitOperatingPoint(e, kPoint100, 100.0); }
// The stored load is 77.5, although the name says 77; it matches the table's demand of 3.875 out
// of 5.0.
void InitStdySt77(Engine& e) { InitOperatingPoint(e, kPoint77, 77.5); }
