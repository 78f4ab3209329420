// The program's table of callback names, through which the resource file binds its controls, menu
// items and timer. A name the file uses but this table lacks stops start-up.
#include <array>

#include "console/AdaptiveStation.h"
#include "console/Station.h"
#include "console/CaldaPl2.h"

namespace {

#define CALDA_CONTROL(fn) \
  ui::CallbackEntry{#fn, [](void* sim, int panel, int control, int event) { \
                      return fn(*static_cast<Sim*>(sim), panel, control, event); }, nullptr}
#define CALDA_MENU(fn) \
  ui::CallbackEntry{#fn, nullptr, [](void* sim, int menuBar, int menuItem, int panel) { \
                      fn(*static_cast<Sim*>(sim), menuBar, menuItem, panel); }}

const auto kTable = std::to_array<ui::CallbackEntry>({
    // timer
    CALDA_CONTROL(PowerPlantEvolution),
    // menu bar
    CALDA_MENU(StartFun),
    CALDA_MENU(PauseFun),
    CALDA_MENU(QuitFun),
    CALDA_MENU(HelpFun),
    CALDA_MENU(EvalFun),
    CALDA_MENU(StdySt100),
    CALDA_MENU(StdySt77),
    CALDA_MENU(StdySt50),
    CALDA_MENU(Test1100),
    CALDA_MENU(Test277),
    CALDA_MENU(Test350),
    // main panel and evaluation panel
    CALDA_CONTROL(TurnOff),
    CALDA_CONTROL(HideEvalPanel),
    CALDA_CONTROL(ShowSteamPanel),
    CALDA_CONTROL(ShowSuperHPanel),
    CALDA_CONTROL(ShowReHPanel),
    CALDA_CONTROL(ShowTurbinePanel),
    CALDA_CONTROL(ShowCondPanel),
    CALDA_CONTROL(ShowFeedWPanel),
    CALDA_CONTROL(HideSteamPanel),
    CALDA_CONTROL(HideSuperHtrPanel),
    CALDA_CONTROL(HideReHtrPanel),
    CALDA_CONTROL(HideTurbinePanel),
    CALDA_CONTROL(HideCondPanel),
    CALDA_CONTROL(HideFeedWtrPanel),
    // test parameter panel
    CALDA_CONTROL(ModTstart),
    CALDA_CONTROL(ModKREV1),
    CALDA_CONTROL(ModKREV2),
    CALDA_CONTROL(ModKREV3),
    CALDA_CONTROL(HideParPanel),
    // controller stations of the conventional loops
#define CALDA_STATION_ENTRY(action, loop) CALDA_CONTROL(action##_##loop),
    CALDA_STATION_CALLBACKS(CALDA_STATION_ENTRY)
#undef CALDA_STATION_ENTRY
    // the adaptive loops' stations and panels
#define CALDA_ADAPTIVE_ENTRY(action, station) CALDA_CONTROL(action##_##station),
    CALDA_ADAPTIVE_CALLBACKS(CALDA_ADAPTIVE_ENTRY)
#undef CALDA_ADAPTIVE_ENTRY
#define CALDA_PANEL_ENTRY(name) CALDA_CONTROL(name),
    CALDA_ADAPTIVE_PANEL_CALLBACKS(CALDA_PANEL_ENTRY)
#undef CALDA_PANEL_ENTRY
});

#undef CALDA_CONTROL
#undef CALDA_MENU

}  // namespace

std::span<const ui::CallbackEntry> CallbackTable() { return kTable; }
