// The stations' callbacks: on the commit event only, each reads its control, sends the command and
// returns 0; the next Runge-Kutta stage uses the new values.
#include "console/Station.h"

#include "console/commands.h"

// clang-format off
const std::array<StationControls, kStationCount> kStationControls = {{
  {StationId::DrumLevelCtrl, &PanelHandles::FeedWtrPanel, 26, 24, 0, 18, 25, 29, 27},
  {StationId::FeedWtrCtrl, &PanelHandles::FeedWtrPanel, 12, 10, 0, 8, 11, 15, 13},
  {StationId::AirCtrl, &PanelHandles::SteamPanel, 18, 16, 0, 14, 17, 21, 19},
  {StationId::FuelCtrl, &PanelHandles::SteamPanel, 8, 6, 0, 2, 7, 11, 9},
  {StationId::FncPressCtrl, &PanelHandles::SuperHtrPanel, 9, 7, 0, 2, 8, 13, 10},
  {StationId::LoadCtrlUnit, &PanelHandles::TurbinePanel, 11, 7, 0, 22, 9, 17, 13},
  {StationId::SpeedCtrlUnit, &PanelHandles::TurbinePanel, 10, 0, 0, 2, 8, 16, 12},
  {StationId::ReHtrTempCtrl, &PanelHandles::ReHtrPanel, 11, 7, 0, 22, 9, 17, 13},
  {StationId::GasRecircCtrl, &PanelHandles::ReHtrPanel, 0, 6, 0, 2, 8, 0, 0},
  {StationId::DtrLevelCtrl, &PanelHandles::CondPanel, 11, 7, 5, 22, 9, 17, 13},
  {StationId::CondFlowCtrl, &PanelHandles::CondPanel, 10, 6, 0, 2, 8, 16, 12},
}};
// clang-format on

namespace {

// For commands that need no control value: the mode toggle and the output moves are complete
// before the event is checked.
int Send(Sim& s, int event, const Command& c) {
  if (event == ui::EVENT_COMMIT) Perform(s, c);
  return 0;
}

// Takes the control id from the caller and does not test it for 0, so it must be called only for
// controls the station has. The callback list ensures this by leaving out pairs such as ModTi with
// SpeedCtrlUnit.
int Set(Sim& s, StationId id, StationSetting setting, int control, int event) {
  if (event != ui::EVENT_COMMIT) return 0;
  double v = 0.0;
  s.ui.GetCtrlVal(s.*Controls(id).panel, control, v);
  Perform(s, SetStation{id, setting, v});
  return 0;
}

int ModKp(Sim& s, StationId id, int e) { return Set(s, id, StationSetting::Kp, Controls(id).kpCtl, e); }
int ModTi(Sim& s, StationId id, int e) { return Set(s, id, StationSetting::Ti, Controls(id).tiCtl, e); }
int ModTd(Sim& s, StationId id, int e) { return Set(s, id, StationSetting::Td, Controls(id).tdCtl, e); }
int ModSP(Sim& s, StationId id, int e) {
  return Set(s, id, StationSetting::SetPoint, Controls(id).spCtl, e);
}
// Sends a toggle without reading the switch, unlike the adaptive loops, whose selector value is
// sent as the mode.
int ChangeMode(Sim& s, StationId id, int e) { return Send(s, e, ToggleStationMode{id}); }
int Up(Sim& s, StationId id, int e) { return Send(s, e, MoveStationOutput{id, +1}); }
int Down(Sim& s, StationId id, int e) { return Send(s, e, MoveStationOutput{id, -1}); }

}  // namespace

// Builds the list from the control table alone, without a Sim, so the 0.0 in a command is a filler
// and not a reading.
std::vector<ValueInput> StationValueInputs() {
  std::vector<ValueInput> all;
  for (const StationControls& c : kStationControls) {
    const std::pair<int, StationSetting> entries[] = {{c.kpCtl, StationSetting::Kp},
                                                      {c.tiCtl, StationSetting::Ti},
                                                      {c.tdCtl, StationSetting::Td},
                                                      {c.spCtl, StationSetting::SetPoint}};
    // An id of 0 means the station lacks that control and is skipped. SpeedCtrlUnit (10, 0, 0, 2)
    // therefore gives two inputs, Kp and the set-point, while DtrLevelCtrl gives all four.
    for (const auto& [control, setting] : entries)
      if (control) all.push_back({c.panel, control, SetStation{c.id, setting, 0.0}});
  }
  return all;
}

// The action serves both as the name's prefix and as the helper called, so ModKp_AirCtrl calls
// ModKp with StationId::AirCtrl. An action added to the list needs a helper of the same name
// above.
#define CALDA_DEFINE_STATION_CALLBACK(action, loop) \
  int action##_##loop(Sim& s, int, int, int event) { return action(s, StationId::loop, event); }
// The header declares the callbacks from this same list, which keeps declarations and definitions
// in step.
CALDA_STATION_CALLBACKS(CALDA_DEFINE_STATION_CALLBACK)
#undef CALDA_DEFINE_STATION_CALLBACK
