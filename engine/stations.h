// The controller station of the eleven conventional loops: tuning values, set-point, MAN/AUTO mode
// and manual output, as the engine sees them. One table describes every loop; the commands that set
// a station's values (engine/commands.h) go through it.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/Plant.h"
#include "core/text.h"

// What an entry of a loop's set-point does.
enum class SetPointKind {
  Plain,    // the value is read into the set-point
  Locked,   // produced by another loop or by the load demand: refused (with a message while running)
  Warning,  // read, then a warning whatever the run state (speed control unit)
};

struct StationDef {
  std::string_view loop;  // loop name, as in the callback names and the catalogue (Kp_AirCtrl)
  double Plant::*kp;    // nullptr: no proportional gain (gas recirculation)
  double Plant::*ti;    // nullptr: no integral time
  double Plant::*gain;  // integrator gain entered as its inverse, 1/Ti (gas recirculation only)
  double Plant::*td;    // derivative time (deaerator level only)
  double Plant::*sp;    // set-point
  int Plant::*mode;     // nullptr: the loop has no mode (gas recirculation)
  double Plant::*out;   // nullptr: no manual output
  SetPointKind spKind;
  double spReset;       // shown again in a locked set-point's control before the start
  double outLo, outHi, step;  // manual output limits and step of SUBIR/BAJAR
  // the message of a locked or warned set-point, or of the mode switch (none for a plain station)
  std::optional<TextId> title;
  std::optional<TextId> message;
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

// Title of the message of a refused integral time; the old value stays.
inline constexpr TextId kTiRefusedTitle = msg::engine::station::ti_title;
