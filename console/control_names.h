// The panels' controls by the name of what they set: the catalogue name of the variable a value
// entry or a mode selector writes (Kp_AirCtrl, SP_FuelCtrl, KREV3Mode, KREV1FF), the MAN/AUTO switch
// of a station by its mode variable (Mode_AirCtrl), and SUBIR/BAJAR by the station's name. Scripts
// use these names instead of a panel and a control number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/Sim.h"

struct NamedControl {
  enum class Kind {
    Value,   // a value entry or selector: its commit sets the variable to the value
    Toggle,  // a station's MAN/AUTO switch: each press toggles the mode variable (0 AUTO, 1 MAN)
    Up,      // SUBIR of a station's manual output
    Down,    // BAJAR
  };
  std::string name;  // the variable (Value, Toggle) or the station (Up, Down): AirCtrl, PresCtrl
  Kind kind;
  int PanelHandles::*panel;
  int control;
};

// The name of the panel a handle member stands for (SteamPanel).
std::string_view HandleName(int PanelHandles::*panel);

// Every named control, in panel order of the tables they come from.
const std::vector<NamedControl>& NamedControls();
// The value entry, selector or MAN/AUTO switch that sets the variable `name`; nothing if no control
// does.
const NamedControl* FindControlSetting(std::string_view name);
// SUBIR (up) or BAJAR of the station `station` (AirCtrl, FeedPmpTurbCtrl); nothing if it has none.
const NamedControl* FindStationButton(std::string_view station, bool up);
