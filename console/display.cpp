// The plant display refresh, about once per simulated second: every indicator and strip chart of
// the main panel, the six plant panels, the adaptive panels' supervision flags and, while a loop's
// evaluation flag is set, the evaluation panel. Hidden panels are written too, so their charts keep
// their history. The values are those the last stage of the last step left: states are the new
// states, algebraic variables and controller outputs those of stage 4. The tables name each shown
// variable by its catalogue name; a few values are converted to engineering units on the way.
#include <array>
#include <string_view>

#include "console/CaldaPl2.h"
#include "core/instruments.h"

namespace {

using Shown = DisplayRow;

// Signal 1 .. 5 to engineering units: span (s - 1) / 4 + offset, in that order.
constexpr double Eng(double span, double s, double offset) { return span * (s - 1.0) / 4.0 + offset; }

using PH = PanelHandles;
#define V(expr) "", [](const Sim& s) -> double { return (expr); }
#define N(name) #name, [](const Sim& s) -> double { return s.p.name; }
#define T(name) #name, [](const Sim& s) -> double { return s.name; }

// clang-format off
constexpr auto kMain = std::to_array<Shown>({
  {&PH::MainPanel, 10, N(GenRotorSpeed)}, {&PH::MainPanel, 9, N(TurbPowerMW)},
  {&PH::MainPanel, 7, N(DrumWtrVol)}, {&PH::MainPanel, 6, N(SupHtrOutTemp)},
  {&PH::MainPanel, 5, N(ReHtrOutTemp)}, {&PH::MainPanel, 4, N(FeedPmpTurbSpeed)},
  {&PH::MainPanel, 3, N(CircPmpSpeed)}, {&PH::MainPanel, 2, N(CondPmpSpeed)},
  {&PH::MainPanel, 8, T(SimTime)},
  // the simulated time on each plant panel
  {&PH::SteamPanel, 28, T(SimTime)}, {&PH::SuperHtrPanel, 4, T(SimTime)},
  {&PH::ReHtrPanel, 3, T(SimTime)}, {&PH::TurbinePanel, 3, T(SimTime)},
  {&PH::CondPanel, 23, T(SimTime)}, {&PH::FeedWtrPanel, 32, T(SimTime)},
});

constexpr auto kFeedWtr = std::to_array<Shown>({
  {&PH::FeedWtrPanel, 23, N(FeedPmpTurbSpeed)}, {&PH::FeedWtrPanel, 22, N(FwVlvPos)},
  {&PH::FeedWtrPanel, 21, N(DrumWtrVol)}, {&PH::FeedWtrPanel, 20, N(FeedPmpTurbValvePos)},
  {&PH::FeedWtrPanel, 28, N(Out_DrumLevelCtrl)},
  {&PH::FeedWtrPanel, 30, V(Eng(30.0, s.p.DrumLvlSig, -15.0))},  // drum level, -15 .. +15
  {&PH::FeedWtrPanel, 16, N(FwFlowMeas)},
  {&PH::FeedWtrPanel, 8, V(Eng(plant::kFwFlowSpan, s.p.SP_FeedWtrCtrl / s.p.FwFlowSigGain, 0.0))},  // lb/s
  {&PH::FeedWtrPanel, 14, N(Out_FeedWtrCtrl)}, {&PH::FeedWtrPanel, 6, N(FwValvePressDrop)},
  {&PH::FeedWtrPanel, 4, N(FeedPmpTurbCtrlOut)},
});
constexpr auto kFeedWtrCharts = std::to_array<Shown>({
  {&PH::FeedWtrPanel, 49, N(FeedPmpTurbSpeed)}, {&PH::FeedWtrPanel, 50, N(FwVlvPos)},
  {&PH::FeedWtrPanel, 51, N(DrumWtrVol)}, {&PH::FeedWtrPanel, 53, N(FeedPmpTurbValvePos)},
});

constexpr auto kSteam = std::to_array<Shown>({
  {&PH::SteamPanel, 35, N(SupHtrOutPress)}, {&PH::SteamPanel, 26, N(SupHtrOutPress)},
  {&PH::SteamPanel, 25, N(PresCtrlOut)}, {&PH::SteamPanel, 29, N(SecSupHtrMeanFlow)},
  {&PH::SteamPanel, 32, N(PresCtrlOut)}, {&PH::SteamPanel, 30, N(AirActPos)},
  {&PH::SteamPanel, 31, N(FuelActPos)},
  {&PH::SteamPanel, 14, V(Eng(plant::kAirFlowSpan, s.p.SP_AirCtrl, 0.0))},  // air demand, lb/s
  {&PH::SteamPanel, 22, N(AirFlow)}, {&PH::SteamPanel, 20, N(Out_AirCtrl)},
  {&PH::SteamPanel, 12, V(Eng(90.0, s.p.FuelActPos, 0.0))},   // fuel flow, lb/s
  {&PH::SteamPanel, 2, V(Eng(90.0, s.p.SP_FuelCtrl, 0.0))},   // fuel demand, lb/s
  {&PH::SteamPanel, 10, N(Out_FuelCtrl)},
});
constexpr auto kSteamCharts = std::to_array<Shown>({
  {&PH::SteamPanel, 52, N(SupHtrOutPress)}, {&PH::SteamPanel, 53, N(SecSupHtrMeanFlow)},
  {&PH::SteamPanel, 54, N(PresCtrlOut)},
});

constexpr auto kSuperHtr = std::to_array<Shown>({
  {&PH::SuperHtrPanel, 23, N(SecSupHtrEnth)}, {&PH::SuperHtrPanel, 22, N(SupHtrSprayAct)},
  {&PH::SuperHtrPanel, 21, N(FncPressActPos)}, {&PH::SuperHtrPanel, 20, N(IDFanSpeed)},
  {&PH::SuperHtrPanel, 15, N(SupHtrOutTemp)}, {&PH::SuperHtrPanel, 12, N(SupHtrTempCtrlOut)},
  {&PH::SuperHtrPanel, 14, N(FncPress)}, {&PH::SuperHtrPanel, 11, N(Out_FncPressCtrl)},
});
constexpr auto kSuperHtrCharts = std::to_array<Shown>({
  {&PH::SuperHtrPanel, 38, N(SecSupHtrEnth)}, {&PH::SuperHtrPanel, 39, N(SupHtrSprayAct)},
  {&PH::SuperHtrPanel, 40, N(FncPressActPos)}, {&PH::SuperHtrPanel, 42, N(IDFanSpeed)},
});

constexpr auto kTurbine = std::to_array<Shown>({
  {&PH::TurbinePanel, 24, N(GenRotorSpeed)}, {&PH::TurbinePanel, 25, N(TurbVlvPos)},
  {&PH::TurbinePanel, 26, N(TurbPowerMW)}, {&PH::TurbinePanel, 27, N(FDFanSpeed)},
  {&PH::TurbinePanel, 19, N(TurbPowerMW)},
  // the load demand in MW: the ratio of the two power figures is the unit factor
  {&PH::TurbinePanel, 22, V((s.p.TurbPowerMW / s.p.TurbMechPower) * (plant::kPowerAtSignalTop * s.p.SP_LoadCtrlUnit / plant::kPowerSignalTop))},
  {&PH::TurbinePanel, 15, N(Out_LoadCtrlUnit)}, {&PH::TurbinePanel, 14, N(Out_SpeedCtrlUnit)},
  {&PH::TurbinePanel, 18, N(GenRotorSpeed)},
});
constexpr auto kTurbineCharts = std::to_array<Shown>({
  {&PH::TurbinePanel, 38, N(GenRotorSpeed)}, {&PH::TurbinePanel, 39, N(TurbVlvPos)},
  {&PH::TurbinePanel, 40, N(TurbPowerMW)}, {&PH::TurbinePanel, 41, N(FDFanSpeed)},
});

constexpr auto kReHtr = std::to_array<Shown>({
  {&PH::ReHtrPanel, 24, N(ReHtrEnth)}, {&PH::ReHtrPanel, 25, N(BurnerTiltPos)},
  {&PH::ReHtrPanel, 26, N(GasRecircActPos)}, {&PH::ReHtrPanel, 27, N(WtrWallTemp)},
  {&PH::ReHtrPanel, 19, N(ReHtrOutTemp)}, {&PH::ReHtrPanel, 22, N(SP_ReHtrTempCtrl)},
  {&PH::ReHtrPanel, 15, N(Out_ReHtrTempCtrl)}, {&PH::ReHtrPanel, 18, N(BurnerTiltPos)},
  {&PH::ReHtrPanel, 14, N(Int_GasRecircCtrl)},
});
constexpr auto kReHtrCharts = std::to_array<Shown>({
  {&PH::ReHtrPanel, 38, N(ReHtrEnth)}, {&PH::ReHtrPanel, 39, N(BurnerTiltPos)},
  {&PH::ReHtrPanel, 40, N(GasRecircActPos)}, {&PH::ReHtrPanel, 42, N(WtrWallTemp)},
});

constexpr auto kCond = std::to_array<Shown>({
  {&PH::CondPanel, 27, N(CondPmpSpeed)}, {&PH::CondPanel, 26, N(CondVlvPos)},
  {&PH::CondPanel, 25, N(DtrWtrVol)}, {&PH::CondPanel, 24, N(CircPmpSpeed)},
  {&PH::CondPanel, 19, N(DtrLvl)}, {&PH::CondPanel, 15, N(Out_DtrLevelCtrl)},
  {&PH::CondPanel, 18, N(CondFlow)},
  {&PH::CondPanel, 2, V(Eng(plant::kCondFlowSpan, s.p.SP_CondFlowCtrl, 0.0))},  // condensate demand, lb/s
  {&PH::CondPanel, 14, N(Out_CondFlowCtrl)},
});
constexpr auto kCondCharts = std::to_array<Shown>({
  {&PH::CondPanel, 38, N(CondPmpSpeed)}, {&PH::CondPanel, 39, N(CondVlvPos)},
  {&PH::CondPanel, 41, N(CircPmpSpeed)}, {&PH::CondPanel, 40, N(DtrWtrVol)},
});

// The evaluation panel of loop n: performance index and its two sums, and the measured variable.
struct EvalRow {
  std::array<int, 3> controls;  // Perf, IaeErr, IaeOut
  int chart;
  std::string_view name;
  double (*measured)(const Sim&);
};
constexpr std::array<EvalRow, 3> kEval = {{
  {{10, 9, 8}, 16, N(FwValvePressDrop)},
  {{7, 6, 5}, 17, N(SupHtrOutPress)},
  {{4, 3, 2}, 18, N(SupHtrOutTemp)},
}};
// clang-format on
#undef V
#undef N
#undef T


template <std::size_t Rows>
void Write(Sim& s, const std::array<Shown, Rows>& rows) {
  for (const Shown& r : rows) s.ui.SetCtrlVal(s.*r.panel, r.control, r.value(s));
}

template <std::size_t Rows>
void Plot(Sim& s, const std::array<Shown, Rows>& rows) {
  for (const Shown& r : rows) {
    const double v = r.value(s);
    s.ui.PlotStripChart(s.*r.panel, r.control, &v, 1, 0, 0, 4);
  }
}

void WriteFlags(Sim& s, int n, int panel) {
  const AdaptiveLoop& L = s.loop(n);
  s.ui.SetCtrlVal(panel, kSupervisionLeds[0], L.Converged);
  s.ui.SetCtrlVal(panel, kSupervisionLeds[1], L.CovStalled);
  s.ui.SetCtrlVal(panel, kSupervisionLeds[2], L.CovSmall);
}

}  // namespace

std::vector<DisplayRow> DisplayRows() {
  std::vector<DisplayRow> all;
  auto add = [&](const auto& rows) { all.insert(all.end(), rows.begin(), rows.end()); };
  add(kMain);
  add(kFeedWtr);
  add(kFeedWtrCharts);
  add(kSteam);
  add(kSteamCharts);
  add(kSuperHtr);
  add(kSuperHtrCharts);
  add(kTurbine);
  add(kTurbineCharts);
  add(kReHtr);
  add(kReHtrCharts);
  add(kCond);
  add(kCondCharts);
  for (const EvalRow& r : kEval) all.push_back({&PanelHandles::EvalPanel, r.chart, r.name, r.measured});
  return all;
}

void UpdatePlantDisplay(Sim& s) {
  // 1. the evaluation panel, only for loops under test
  for (int n = 1; n <= 3; ++n) {
    const AdaptiveLoop& L = s.loop(n);
    if (L.EvalOn == 0) continue;
    const EvalRow& row = kEval[n - 1];
    s.ui.SetCtrlVal(s.EvalPanel, row.controls[0], L.Perf);
    s.ui.SetCtrlVal(s.EvalPanel, row.controls[1], L.IaeErr);
    s.ui.SetCtrlVal(s.EvalPanel, row.controls[2], L.IaeOut);
    const double v = row.measured(s);
    s.ui.PlotStripChart(s.EvalPanel, row.chart, &v, 1, 0, 0, 4);
  }
  // 2-3. main panel, simulated time on the plant panels
  Write(s, kMain);
  // 4. feedwater
  Write(s, kFeedWtr);
  WriteFlags(s, 1, s.KREV1Panel);
  Plot(s, kFeedWtrCharts);
  // 5. steam: the fuel and air actuators share one two-trace chart
  Write(s, kSteam);
  WriteFlags(s, 2, s.KREV2Panel);
  s.FuelAirChartPair = {s.p.FuelActPos, s.p.AirActPos};
  Plot(s, kSteamCharts);
  s.ui.PlotStripChart(s.SteamPanel, kFuelAirChart, s.FuelAirChartPair.data(), 2, 0, 0, 4);
  // 6. superheater
  Write(s, kSuperHtr);
  WriteFlags(s, 3, s.KREV3Panel);
  Plot(s, kSuperHtrCharts);
  // 7-9. turbine, reheater, condenser
  Write(s, kTurbine);
  Plot(s, kTurbineCharts);
  Write(s, kReHtr);
  Plot(s, kReHtrCharts);
  Write(s, kCond);
  Plot(s, kCondCharts);
}
