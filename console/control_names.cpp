/*
 * Builds a table that ties variable and station names to the panel controls that set them, and
 * searches it. Build turns the command of each value input into a name through TargetName, then
 * adds the switches and buttons of the conventional stations and the buttons of the adaptive
 * loops. The table is made once and kept, so the pointers that the searches return stay valid. An
 * unknown name gives a null pointer.
 */
#include "console/control_names.h"

#include "console/AdaptiveStation.h"
#include "console/Station.h"
#include "console/commands.h"
#include "core/overloaded.h"
#include "engine/catalogue.h"

namespace {

// The adaptive loops' settings by the suffix of their catalogue names (KREV1FF); the initial
// parameters of the model (A1 .. B3) have none.
std::string_view SettingName(AdaptiveSetting s) {
  switch (s) {
    case AdaptiveSetting::SP: return "SP";
    case AdaptiveSetting::MEmax: return "MEmax";
    case AdaptiveSetting::h: return "h";
    case AdaptiveSetting::CEmax: return "CEmax";
    case AdaptiveSetting::Ns: return "Ns";
    case AdaptiveSetting::Umin: return "Umin";
    case AdaptiveSetting::Umax: return "Umax";
    case AdaptiveSetting::NA: return "NA";
    case AdaptiveSetting::NK: return "NK";
    case AdaptiveSetting::NB: return "NB";
    case AdaptiveSetting::Pinit: return "Pinit";
    case AdaptiveSetting::FF: return "FF";
    case AdaptiveSetting::Gain: return "Gain";
    case AdaptiveSetting::Kp: return "Kp";
    case AdaptiveSetting::Td: return "Td";
    case AdaptiveSetting::Ti: return "Ti";
    case AdaptiveSetting::DesResp: return "DesRespSel";
    case AdaptiveSetting::ActSup: return "ActSup";
    case AdaptiveSetting::Pole: return "Pole";
    case AdaptiveSetting::Wn: return "Wn";
    case AdaptiveSetting::Z: return "Z";
    case AdaptiveSetting::WU: return "WU";
    case AdaptiveSetting::WL: return "WL";
    // An empty name passes through TargetName as an empty string, and Build then leaves the
    // control out.
    default: return "";
  }
}

// The catalogue name of what a value input's command sets; empty when it has none. The gas
// recirculation's integral-time entry sets the inverse of its gain, which has no name of its own.
std::string TargetName(const Command& c) {
  // Only the command's type, its station or loop and its setting decide the name. The value it
  // carries is not read, so the zeros in ValueInputs do not matter.
  return std::visit(Overloaded{
                        [](const SetStation& s) -> std::string {
                          const StationDef& st = Station(s.station);
                          const std::string loop(st.loop);
                          switch (s.setting) {
                            case StationSetting::Kp: return "Kp_" + loop;
                            case StationSetting::Ti: return st.ti ? "Ti_" + loop : "";
                            case StationSetting::Td: return "Td_" + loop;
                            case StationSetting::SetPoint: return "SP_" + loop;
                          }
                          return "";
                        },
                        [](const SetAdaptive& a) -> std::string {
                          const std::string_view name = SettingName(a.setting);
                          // Loop 2 with the setting NA gives "KREV2NA".
                          return name.empty() ? "" : "KREV" + std::to_string(a.loop) + std::string(name);
                        },
                        [](const SetAdaptiveMode& m) { return "KREV" + std::to_string(m.loop) + "Mode"; },
                        [](const SetTestStart&) { return std::string("TestStartTime"); },
                        [](const MarkTestLoop& m) { return "KREV" + std::to_string(m.loop) + "InTest"; },
                        [](const auto&) { return std::string(); },
                    },
                    c);
}

// The adaptive loops' stations, as their callbacks name them.
constexpr std::string_view kAdaptiveStations[] = {"FeedPmpTurbCtrl", "PresCtrl", "SupHtrTempCtrl"};

std::vector<NamedControl> Build() {
  std::vector<NamedControl> all;
  for (const ValueInput& v : ValueInputs()) {
    const std::string name = TargetName(v.command);
    // A name must also exist in the engine's catalogue, so a Value entry can be relied on to name
    // a known variable.
    if (!name.empty() && FindVariable(name)) all.push_back({name, NamedControl::Kind::Value, v.panel, v.control});
  }
  for (const StationControls& c : kStationControls) {
    const std::string loop(Station(c.id).loop);
    // A control id of 0 means that the station lacks that control, so no entry is made. Switches
    // are listed under the variable's name with its "Mode_" prefix, buttons under the bare loop
    // name.
    if (c.modeCtl && Station(c.id).mode) all.push_back({"Mode_" + loop, NamedControl::Kind::Toggle, c.panel, c.modeCtl});
    if (c.upCtl) all.push_back({loop, NamedControl::Kind::Up, c.panel, c.upCtl});
    if (c.downCtl) all.push_back({loop, NamedControl::Kind::Down, c.panel, c.downCtl});
  }
  for (int n = 1; n <= 3; ++n) {
    const AdaptiveLoopView& v = LoopView(n);
    // The station names must stand in loop order, since loop n takes entry n - 1: loop 1 is
    // FeedPmpTurbCtrl.
    const std::string station(kAdaptiveStations[n - 1]);
    all.push_back({station, NamedControl::Kind::Up, v.plantPanel, v.upCtl});
    all.push_back({station, NamedControl::Kind::Down, v.plantPanel, v.downCtl});
  }
  return all;
}

}  // namespace

const std::vector<NamedControl>& NamedControls() {
  // Built on the first call; the language makes this initialisation run once even when threads
  // arrive together.
  static const std::vector<NamedControl> all = Build();
  return all;
}

const NamedControl* FindControlSetting(std::string_view name) {
  // Buttons are left out by kind, so a bare station name finds nothing here; FindStationButton
  // serves those.
  for (const NamedControl& c : NamedControls())
    if (c.name == name && (c.kind == NamedControl::Kind::Value || c.kind == NamedControl::Kind::Toggle)) return &c;
  return nullptr;
}

const NamedControl* FindStationButton(std::string_view station, bool up) {
  // Both buttons of a station share its name, so the kind is what tells them apart.
  const NamedControl::Kind kind = up ? NamedControl::Kind::Up : NamedControl::Kind::Down;
  for (const NamedControl& c : NamedControls())
    if (c.name == station && c.kind == kind) return &c;
  return nullptr;
}

std::string_view HandleName(int PanelHandles::*panel) {
// PANEL_HANDLES expands to one comparison per panel. It compares which member is pointed to, not
// the handle stored there, so it also works while the handles are still 0. The names are string
// literals, so the returned view does not expire.
#define CALDA_HANDLE_NAME(name, resource) \
  if (panel == &PanelHandles::name) return #name;
  PANEL_HANDLES(CALDA_HANDLE_NAME)
#undef CALDA_HANDLE_NAME
  return "";
}
