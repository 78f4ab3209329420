// The controller stations of the eleven conventional loops on the plant panels: tuning values,
// set-point, MAN/AUTO switch and manual output buttons. The named operator callbacks
// (ModKp_AirCtrl, ChangeMode_FeedWtrCtrl, ...) read their control and send the station's command.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "console/Sim.h"
#include "engine/stations.h"

// Where each station is shown: its panel and the ids of its controls there (0 = the station has no
// such control), in the order of the engine's station table.
struct StationControls {
  StationId id;
  int PanelHandles::*panel;
  int kpCtl, tiCtl, tdCtl, spCtl, modeCtl, upCtl, downCtl;
};

extern const std::array<StationControls, kStationCount> kStationControls;
inline const StationControls& Controls(StationId id) {
  return kStationControls[static_cast<std::size_t>(id)];
}

struct ValueInput;
// The stations' controls whose commit sends a tuning value or a set-point.
std::vector<ValueInput> StationValueInputs();

// The operator callbacks of the stations, by action and loop.
// clang-format off
#define CALDA_STATION_CALLBACKS(M) \
  M(ModKp, DrumLevelCtrl) M(ModTi, DrumLevelCtrl) M(ModSP, DrumLevelCtrl) \
  M(ChangeMode, DrumLevelCtrl) M(Up, DrumLevelCtrl) M(Down, DrumLevelCtrl) \
  M(ModKp, FeedWtrCtrl) M(ModTi, FeedWtrCtrl) M(ModSP, FeedWtrCtrl) \
  M(ChangeMode, FeedWtrCtrl) M(Up, FeedWtrCtrl) M(Down, FeedWtrCtrl) \
  M(ModKp, AirCtrl) M(ModTi, AirCtrl) M(ModSP, AirCtrl) \
  M(ChangeMode, AirCtrl) M(Up, AirCtrl) M(Down, AirCtrl) \
  M(ModKp, FuelCtrl) M(ModTi, FuelCtrl) M(ModSP, FuelCtrl) \
  M(ChangeMode, FuelCtrl) M(Up, FuelCtrl) M(Down, FuelCtrl) \
  M(ModKp, FncPressCtrl) M(ModTi, FncPressCtrl) M(ModSP, FncPressCtrl) \
  M(ChangeMode, FncPressCtrl) M(Up, FncPressCtrl) M(Down, FncPressCtrl) \
  M(ModKp, LoadCtrlUnit) M(ModTi, LoadCtrlUnit) M(ModSP, LoadCtrlUnit) \
  M(ChangeMode, LoadCtrlUnit) M(Up, LoadCtrlUnit) M(Down, LoadCtrlUnit) \
  M(ModKp, SpeedCtrlUnit) M(ModSP, SpeedCtrlUnit) \
  M(ChangeMode, SpeedCtrlUnit) M(Up, SpeedCtrlUnit) M(Down, SpeedCtrlUnit) \
  M(ModKp, ReHtrTempCtrl) M(ModTi, ReHtrTempCtrl) M(ModSP, ReHtrTempCtrl) \
  M(ChangeMode, ReHtrTempCtrl) M(Up, ReHtrTempCtrl) M(Down, ReHtrTempCtrl) \
  M(ModTi, GasRecircCtrl) M(ModSP, GasRecircCtrl) \
  M(ChangeMode, GasRecircCtrl) M(Up, GasRecircCtrl) M(Down, GasRecircCtrl) \
  M(ModKp, DtrLevelCtrl) M(ModTi, DtrLevelCtrl) M(ModTd, DtrLevelCtrl) M(ModSP, DtrLevelCtrl) \
  M(ChangeMode, DtrLevelCtrl) M(Up, DtrLevelCtrl) M(Down, DtrLevelCtrl) \
  M(ModKp, CondFlowCtrl) M(ModTi, CondFlowCtrl) M(ModSP, CondFlowCtrl) \
  M(ChangeMode, CondFlowCtrl) M(Up, CondFlowCtrl) M(Down, CondFlowCtrl)
// clang-format on

#define CALDA_DECLARE_STATION_CALLBACK(action, loop) \
  int action##_##loop(Sim& s, int panel, int control, int event);
CALDA_STATION_CALLBACKS(CALDA_DECLARE_STATION_CALLBACK)
#undef CALDA_DECLARE_STATION_CALLBACK
