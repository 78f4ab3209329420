// The controller station of the eleven conventional loops: tuning values, set-point, MAN/AUTO mode
// and manual output buttons, operated from the plant panels. One table describes every loop; the
// named operator callbacks (ModKp_AirCtrl, ChangeMode_FeedWtrCtrl, ...) all go through it.
#pragma once

#include <array>
#include <string_view>

#include "console/Sim.h"

// What a commit on a loop's set-point control does.
enum class SetPointKind {
  Plain,    // the value is read into the set-point
  Locked,   // produced by another loop or by the load demand: refused while running, reset before
  Warning,  // read, then a warning pop-up whatever the run state (speed control unit)
};

struct StationDef {
  std::string_view loop;  // loop name, as in the callback names
  int PanelHandles::*panel;
  // control ids on the panel; 0 = the station has no such control
  int kpCtl, tiCtl, tdCtl, spCtl, modeCtl, upCtl, downCtl;
  double Plant::*kp;    // nullptr: no proportional gain (gas recirculation)
  double Plant::*ti;    // nullptr: no integral time
  double Plant::*gain;  // integrator gain entered as its inverse, 1/Ti (gas recirculation only)
  double Plant::*td;    // derivative time (deaerator level only)
  double Plant::*sp;    // set-point
  int Plant::*mode;     // nullptr: the loop has no mode (gas recirculation)
  double Plant::*out;   // nullptr: no manual output
  SetPointKind spKind;
  double spReset;       // written back into a locked set-point control before the start
  double outLo, outHi, step;  // manual output limits and step of Up/Down
  std::string_view title;     // pop-up of a locked or warned set-point, or of the mode switch
  std::string_view message;
};

// clang-format off
#define CALDA_STATIONS(M) \
  M(DrumLevelCtrl) M(FeedWtrCtrl) M(AirCtrl) M(FuelCtrl) M(FncPressCtrl) M(LoadCtrlUnit) \
  M(SpeedCtrlUnit) M(ReHtrTempCtrl) M(GasRecircCtrl) M(DtrLevelCtrl) M(CondFlowCtrl)
// clang-format on

enum class StationId {
#define CALDA_STATION_ENUM(loop) loop,
  CALDA_STATIONS(CALDA_STATION_ENUM)
#undef CALDA_STATION_ENUM
};

inline constexpr std::size_t kStationCount = 11;
extern const std::array<StationDef, kStationCount> kStations;
inline const StationDef& Station(StationId id) { return kStations[static_cast<std::size_t>(id)]; }

// Pop-up of a refused integral time; the old value stays and is written back into the control.
inline constexpr std::string_view kTiRefusedTitle = "Aviso: Tiempo integral";

// The station actions, on the commit event only; each returns 0.
int StationModKp(Sim& s, const StationDef& st, int event);
int StationModTi(Sim& s, const StationDef& st, int event);
int StationModTd(Sim& s, const StationDef& st, int event);
int StationModSP(Sim& s, const StationDef& st, int event);
int StationChangeMode(Sim& s, const StationDef& st, int event);
int StationUp(Sim& s, const StationDef& st, int event);
int StationDown(Sim& s, const StationDef& st, int event);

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
