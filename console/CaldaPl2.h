// The executive: timer-tick step, operating points and load-ramp tests, run control and panel
// navigation. Control callbacks have the form (sim, panel, control, event) and return 0; they act
// on the commit event only (the timer callback on the timer tick only). Menu callbacks have the
// form (sim, menuBar, menuItem, panel).
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "console/Sim.h"
#include "console/controls.h"
#include "ui/Runtime.h"

// ---- the timer (console/timer.cpp): one engine tick and what it changed shown ----
int PowerPlantEvolution(Sim& s, int panel, int control, int event);

// ---- plant display refresh (console/display.cpp) ----
// Writes the plant's values to every panel's indicators and charts (hidden panels included), and
// the evaluation panel for the loops whose evaluation flag is set. About once per simulated second.
void UpdatePlantDisplay(Sim& s);

// An indicator or a one-trace chart point of the display refresh: panel, control and the value
// shown, a catalogue variable by its name, or a value in engineering units computed from the plant
// (no name). The name's reading is compiled in; a test checks that it reads the catalogue's
// variable.
struct DisplayRow {
  int PanelHandles::*panel;
  int control;
  std::string_view name;
  double (*value)(const Sim&);
};
// Every such row (the evaluation panel's charts included), in the order they are written.
std::vector<DisplayRow> DisplayRows();

// ---- operating points and load-ramp tests (console/test_panel.cpp) ----
void StdySt100(Sim& s, int menuBar, int menuItem, int panel);
void StdySt77(Sim& s, int menuBar, int menuItem, int panel);
void StdySt50(Sim& s, int menuBar, int menuItem, int panel);
void Test1100(Sim& s, int menuBar, int menuItem, int panel);
void Test277(Sim& s, int menuBar, int menuItem, int panel);
void Test350(Sim& s, int menuBar, int menuItem, int panel);
int ModTstart(Sim& s, int panel, int control, int event);
int ModKREV1(Sim& s, int panel, int control, int event);
int ModKREV2(Sim& s, int panel, int control, int event);
int ModKREV3(Sim& s, int panel, int control, int event);
int HideParPanel(Sim& s, int panel, int control, int event);

// ---- run control (console/run_control.cpp) ----
// Initialisation as the program starts: loads the 18 panels (LoadPanels) and displays MainPanel.
// Returns -1 if a panel fails to load, 0 otherwise.
int ProgramSetUp(Sim& s);
// The whole program: set-up, then the event loop until QUIT. Returns -1 or 0.
int ProgramMain(Sim& s);
int LoadPanels(Sim& s);
void StartFun(Sim& s, int menuBar, int menuItem, int panel);
void PauseFun(Sim& s, int menuBar, int menuItem, int panel);
void QuitFun(Sim& s, int menuBar, int menuItem, int panel);
void HelpFun(Sim& s, int menuBar, int menuItem, int panel);
void EvalFun(Sim& s, int menuBar, int menuItem, int panel);
int TurnOff(Sim& s, int panel, int control, int event);
int HideEvalPanel(Sim& s, int panel, int control, int event);

// ---- panel navigation (console/navigation.cpp) ----
int ShowSteamPanel(Sim& s, int panel, int control, int event);
int ShowSuperHPanel(Sim& s, int panel, int control, int event);
int ShowReHPanel(Sim& s, int panel, int control, int event);
int ShowTurbinePanel(Sim& s, int panel, int control, int event);
int ShowCondPanel(Sim& s, int panel, int control, int event);
int ShowFeedWPanel(Sim& s, int panel, int control, int event);
int HideSteamPanel(Sim& s, int panel, int control, int event);
int HideSuperHtrPanel(Sim& s, int panel, int control, int event);
int HideReHtrPanel(Sim& s, int panel, int control, int event);
int HideTurbinePanel(Sim& s, int panel, int control, int event);
int HideCondPanel(Sim& s, int panel, int control, int event);
int HideFeedWtrPanel(Sim& s, int panel, int control, int event);

// ---- the program's callback table (console/callbacks.cpp) ----
std::span<const ui::CallbackEntry> CallbackTable();
