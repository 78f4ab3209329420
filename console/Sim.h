// One simulation with its panels: the engine and the panel runtime that presents it. Callbacks take
// it by reference, so tests, batch runs and sweeps can hold many independent simulations in one
// process.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/Engine.h"
#include "engine/commands.h"
#include "ui/Runtime.h"

// Handles of the 18 panels, set once by LoadPanels (0 until then).
// clang-format off
#define PANEL_HANDLES(P) \
  P(MainPanel, 11) P(SteamPanel, 1) P(SuperHtrPanel, 17) P(ReHtrPanel, 12) P(TurbinePanel, 18) \
  P(CondPanel, 5) P(FeedWtrPanel, 7) P(KREV1Panel, 2) P(KREV2Panel, 3) P(KREV3Panel, 4) \
  P(EvalPanel, 6) P(ParPanel, 16) P(RespPanel1, 13) P(RespPanel2, 14) P(RespPanel3, 15) \
  P(ParPanel1, 8) P(ParPanel2, 9) P(ParPanel3, 10)
// clang-format on

struct PanelHandles {
#define CALDA_DECLARE_HANDLE(name, resource) int name = 0;
  PANEL_HANDLES(CALDA_DECLARE_HANDLE)
#undef CALDA_DECLARE_HANDLE
};

struct Sim : Engine, PanelHandles {
  // Binds the resource file's callbacks to the program's callback table; throws ui::ResourceError
  // when a name does not resolve. Panels are loaded by LoadPanels.
  explicit Sim(std::shared_ptr<const ui::ResourceFile> uir);
  Sim();  // with the resource file compiled into the program
  Sim(const Sim&) = delete;
  Sim& operator=(const Sim&) = delete;

  std::array<double, 2> FuelAirChartPair{};  // fuel and air actuator positions, chart 55 of SteamPanel
  bool showingNotices = false;  // ShowNotices is showing the engine's notices
  std::optional<Refusal> lastRefusal;         // of the last command sent from the panels, if refused
  // After every tick that stepped the plant, once it is shown: `displayed` when it was a display
  // refresh (a trend's row is due then). Set by whoever records the run (the server's trend file).
  std::function<void(bool displayed)> afterTick;
  ui::Runtime ui;
};

// Shows the engine's notices as pop-ups, in the order raised, and empties the outbox.
// While a notice of the engine is being shown, showingNotices is set: what the simulation itself
// says (a limit, the test, a start from the full-load point) is for every page, even when it comes
// in the answer of one page's action.
void ShowNotices(Sim& s);
