// Commands sent from the panels: applied to the engine, then shown. A refused value is put back
// into its control and its reason shown as a pop-up (unless the refusal is a quiet one); the panels
// a command opens, closes, enables or dims follow; the engine's notices become pop-ups.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/Sim.h"
#include "engine/commands.h"

std::optional<Refusal> Perform(Sim& s, const Command& c);

// An operator's action through the panels (a commit, a press or a menu pick), run now by `run` and
// kept in the action log with its outcome: the panels' refusal, else the simulation's. `action` is
// written as --at writes it, without the time ("SteamPanel:18=2.5", "StartFun"). Returns the
// panels' refusal.
std::optional<std::string> LoggedAction(Sim& s, std::string_view source, std::string action,
                                        const std::function<std::optional<std::string>()>& run);

// A control whose commit sends a command with the control's value (shown here with a value of 0).
struct ValueInput {
  int PanelHandles::*panel;
  int control;
  Command command;
};

// Every such control of the panels: the stations', the adaptive loops', the test panel's.
std::vector<ValueInput> ValueInputs();

// One tick of the engine and what it changed shown (the panels' timer and the single step).
void ConsoleTick(Sim& s);
