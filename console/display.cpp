// The plant display refresh, about once per simulated second: every indicator and strip chart of
// the main panel, the six plant panels, the adaptive panels' supervision flags and, while a loop's
// evaluation flag is set, the evaluation panel. Hidden panels are written too, so their charts keep
// their history. The values are those the last stage of the last step left: states are the new
// states, algebraic variables and controller outputs those of stage 4.
#include <array>

#include "console/CaldaPl2.h"
#include "core/instruments.h"

namespace {

// An indicator or a one-trace chart point: panel, control and the value shown.
struct Shown {
  int PanelHandles::*panel;
  int control;
  double (*value)(const Sim&);
};

// Signal 1 .. 5 to engineering units: span (s - 1) / 4 + offset, in that order.
constexpr double Eng(double span, double s, double offset) { return span * (s - 1.0) / 4.0 + offset; }

using PH = PanelHandles;
#define V(expr) [](const Sim& s) -> double { return (expr); }

// clang-format off
constexpr auto kMain = std::to_array<Shown>({
  {&PH::MainPanel, 10, V(s.p.GenRotorSpeed)}, {&PH::MainPanel, 9, V(s.p.TurbPowerMW)},
  {&PH::MainPanel, 7, V(s.p.DrumWtrVol)}, {&PH::MainPanel, 6, V(s.p.SupHtrOutTemp)},
  {&PH::MainPanel, 5, V(s.p.ReHtrOutTemp)}, {&PH::MainPanel, 4, V(s.p.FeedPmpTurbSpeed)},
  {&PH::MainPanel, 3, V(s.p.CircPmpSpeed)}, {&PH::MainPanel, 2, V(s.p.CondPmpSpeed)},
  {&PH::MainPanel, 8, V(s.SimTime)},
  // the simulated time on each plant panel
  {&PH::SteamPanel, 28, V(s.SimTime)}, {&PH::SuperHtrPanel, 4, V(s.SimTime)},
  {&PH::ReHtrPanel, 3, V(s.SimTime)}, {&PH::TurbinePanel, 3, V(s.SimTime)},
  {&PH::CondPanel, 23, V(s.SimTime)}, {&PH::FeedWtrPanel, 32, V(s.SimTime)},
});

constexpr auto kFeedWtr = std::to_array<Shown>({
  {&PH::FeedWtrPanel, 23, V(s.p.FeedPmpTurbSpeed)}, {&PH::FeedWtrPanel, 22, V(s.p.FwVlvPos)},
  {&PH::FeedWtrPanel, 21, V(s.p.DrumWtrVol)}, {&PH::FeedWtrPanel, 20, V(s.p.FeedPmpTurbValvePos)},
  {&PH::FeedWtrPanel, 28, V(s.p.Out_DrumLevelCtrl)},
  {&PH::FeedWtrPanel, 30, V(Eng(30.0, s.p.DrumLvlSig, -15.0))},  // drum level, -15 .. +15
  {&PH::FeedWtrPanel, 16, V(s.p.FwFlowMeas)},
  {&PH::FeedWtrPanel, 8, V(Eng(plant::kFwFlowSpan, s.p.SP_FeedWtrCtrl / s.p.FwFlowSigGain, 0.0))},  // lb/s
  {&PH::FeedWtrPanel, 14, V(s.p.Out_FeedWtrCtrl)}, {&PH::FeedWtrPanel, 6, V(s.p.FwValvePressDrop)},
  {&PH::FeedWtrPanel, 4, V(s.p.FeedPmpTurbCtrlOut)},
});
constexpr auto kFeedWtrCharts = std::to_array<Shown>({
  {&PH::FeedWtrPanel, 49, V(s.p.FeedPmpTurbSpeed)}, {&PH::FeedWtrPanel, 50, V(s.p.FwVlvPos)},
  {&PH::FeedWtrPanel, 51, V(s.p.DrumWtrVol)}, {&PH::FeedWtrPanel, 53, V(s.p.FeedPmpTurbValvePos)},
});

constexpr auto kSteam = std::to_array<Shown>({
  {&PH::SteamPanel, 35, V(s.p.SupHtrOutPress)}, {&PH::SteamPanel, 26, V(s.p.SupHtrOutPress)},
  {&PH::SteamPanel, 25, V(s.p.PresCtrlOut)}, {&PH::SteamPanel, 29, V(s.p.SecSupHtrMeanFlow)},
  {&PH::SteamPanel, 32, V(s.p.PresCtrlOut)}, {&PH::SteamPanel, 30, V(s.p.AirActPos)},
  {&PH::SteamPanel, 31, V(s.p.FuelActPos)},
  {&PH::SteamPanel, 14, V(Eng(plant::kAirFlowSpan, s.p.SP_AirCtrl, 0.0))},  // air demand, lb/s
  {&PH::SteamPanel, 22, V(s.p.AirFlow)}, {&PH::SteamPanel, 20, V(s.p.Out_AirCtrl)},
  {&PH::SteamPanel, 12, V(Eng(90.0, s.p.FuelActPos, 0.0))},   // fuel flow, lb/s
  {&PH::SteamPanel, 2, V(Eng(90.0, s.p.SP_FuelCtrl, 0.0))},   // fuel demand, lb/s
  {&PH::SteamPanel, 10, V(s.p.Out_FuelCtrl)},
});
constexpr auto kSteamCharts = std::to_array<Shown>({
  {&PH::SteamPanel, 52, V(s.p.SupHtrOutPress)}, {&PH::SteamPanel, 53, V(s.p.SecSupHtrMeanFlow)},
  {&PH::SteamPanel, 54, V(s.p.PresCtrlOut)},
});

constexpr auto kSuperHtr = std::to_array<Shown>({
  {&PH::SuperHtrPanel, 23, V(s.p.SecSupHtrEnth)}, {&PH::SuperHtrPanel, 22, V(s.p.SupHtrSprayAct)},
  {&PH::SuperHtrPanel, 21, V(s.p.FncPressActPos)}, {&PH::SuperHtrPanel, 20, V(s.p.IDFanSpeed)},
  {&PH::SuperHtrPanel, 15, V(s.p.SupHtrOutTemp)}, {&PH::SuperHtrPanel, 12, V(s.p.SupHtrTempCtrlOut)},
  {&PH::SuperHtrPanel, 14, V(s.p.FncPress)}, {&PH::SuperHtrPanel, 11, V(s.p.Out_FncPressCtrl)},
});
constexpr auto kSuperHtrCharts = std::to_array<Shown>({
  {&PH::SuperHtrPanel, 38, V(s.p.SecSupHtrEnth)}, {&PH::SuperHtrPanel, 39, V(s.p.SupHtrSprayAct)},
  {&PH::SuperHtrPanel, 40, V(s.p.FncPressActPos)}, {&PH::SuperHtrPanel, 42, V(s.p.IDFanSpeed)},
});

constexpr auto kTurbine = std::to_array<Shown>({
  {&PH::TurbinePanel, 24, V(s.p.GenRotorSpeed)}, {&PH::TurbinePanel, 25, V(s.p.TurbVlvPos)},
  {&PH::TurbinePanel, 26, V(s.p.TurbPowerMW)}, {&PH::TurbinePanel, 27, V(s.p.FDFanSpeed)},
  {&PH::TurbinePanel, 19, V(s.p.TurbPowerMW)},
  // the load demand in MW: the ratio of the two power figures is the unit factor
  {&PH::TurbinePanel, 22, V((s.p.TurbPowerMW / s.p.TurbMechPower) * (plant::kPowerAtSignalTop * s.p.SP_LoadCtrlUnit / plant::kPowerSignalTop))},
  {&PH::TurbinePanel, 15, V(s.p.Out_LoadCtrlUnit)}, {&PH::TurbinePanel, 14, V(s.p.Out_SpeedCtrlUnit)},
  {&PH::TurbinePanel, 18, V(s.p.GenRotorSpeed)},
});
constexpr auto kTurbineCharts = std::to_array<Shown>({
  {&PH::TurbinePanel, 38, V(s.p.GenRotorSpeed)}, {&PH::TurbinePanel, 39, V(s.p.TurbVlvPos)},
  {&PH::TurbinePanel, 40, V(s.p.TurbPowerMW)}, {&PH::TurbinePanel, 41, V(s.p.FDFanSpeed)},
});

constexpr auto kReHtr = std::to_array<Shown>({
  {&PH::ReHtrPanel, 24, V(s.p.ReHtrEnth)}, {&PH::ReHtrPanel, 25, V(s.p.BurnerTiltPos)},
  {&PH::ReHtrPanel, 26, V(s.p.GasRecircActPos)}, {&PH::ReHtrPanel, 27, V(s.p.WtrWallTemp)},
  {&PH::ReHtrPanel, 19, V(s.p.ReHtrOutTemp)}, {&PH::ReHtrPanel, 22, V(s.p.SP_ReHtrTempCtrl)},
  {&PH::ReHtrPanel, 15, V(s.p.Out_ReHtrTempCtrl)}, {&PH::ReHtrPanel, 18, V(s.p.BurnerTiltPos)},
  {&PH::ReHtrPanel, 14, V(s.p.Int_GasRecircCtrl)},
});
constexpr auto kReHtrCharts = std::to_array<Shown>({
  {&PH::ReHtrPanel, 38, V(s.p.ReHtrEnth)}, {&PH::ReHtrPanel, 39, V(s.p.BurnerTiltPos)},
  {&PH::ReHtrPanel, 40, V(s.p.GasRecircActPos)}, {&PH::ReHtrPanel, 42, V(s.p.WtrWallTemp)},
});

constexpr auto kCond = std::to_array<Shown>({
  {&PH::CondPanel, 27, V(s.p.CondPmpSpeed)}, {&PH::CondPanel, 26, V(s.p.CondVlvPos)},
  {&PH::CondPanel, 25, V(s.p.DtrWtrVol)}, {&PH::CondPanel, 24, V(s.p.CircPmpSpeed)},
  {&PH::CondPanel, 19, V(s.p.DtrLvl)}, {&PH::CondPanel, 15, V(s.p.Out_DtrLevelCtrl)},
  {&PH::CondPanel, 18, V(s.p.CondFlow)},
  {&PH::CondPanel, 2, V(Eng(plant::kCondFlowSpan, s.p.SP_CondFlowCtrl, 0.0))},  // condensate demand, lb/s
  {&PH::CondPanel, 14, V(s.p.Out_CondFlowCtrl)},
});
constexpr auto kCondCharts = std::to_array<Shown>({
  {&PH::CondPanel, 38, V(s.p.CondPmpSpeed)}, {&PH::CondPanel, 39, V(s.p.CondVlvPos)},
  {&PH::CondPanel, 41, V(s.p.CircPmpSpeed)}, {&PH::CondPanel, 40, V(s.p.DtrWtrVol)},
});

// The evaluation panel of loop n: performance index and its two sums, and the measured variable.
struct EvalRow {
  std::array<int, 3> controls;  // Perf, IaeErr, IaeOut
  int chart;
  double (*measured)(const Sim&);
};
constexpr std::array<EvalRow, 3> kEval = {{
  {{10, 9, 8}, 16, V(s.p.FwValvePressDrop)},
  {{7, 6, 5}, 17, V(s.p.SupHtrOutPress)},
  {{4, 3, 2}, 18, V(s.p.SupHtrOutTemp)},
}};
// clang-format on
#undef V

// The supervision flags on adaptive panels: converged, covariance stalled, covariance small.
constexpr std::array<int, 3> kFlagControls = {21, 20, 19};

template <std::size_t N>
void Write(Sim& s, const std::array<Shown, N>& rows) {
  for (const Shown& r : rows) s.ui.SetCtrlVal(s.*r.panel, r.control, r.value(s));
}

template <std::size_t N>
void Plot(Sim& s, const std::array<Shown, N>& rows) {
  for (const Shown& r : rows) {
    const double v = r.value(s);
    s.ui.PlotStripChart(s.*r.panel, r.control, &v, 1, 0, 0, 4);
  }
}

void WriteFlags(Sim& s, int n, int panel) {
  const AdaptiveLoop& L = s.loop(n);
  s.ui.SetCtrlVal(panel, kFlagControls[0], L.Converged);
  s.ui.SetCtrlVal(panel, kFlagControls[1], L.CovStalled);
  s.ui.SetCtrlVal(panel, kFlagControls[2], L.CovSmall);
}

}  // namespace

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
  s.ui.PlotStripChart(s.SteamPanel, 55, s.FuelAirChartPair.data(), 2, 0, 0, 4);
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
