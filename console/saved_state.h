// A simulation saved whole, in memory (the backtrack's snapshots) or as a file (initial conditions):
// the engine's state and what the panels show that is not derived from it (input values, modes and
// switches as shown, dimmed controls, visible panels, strip-chart histories with their times and
// set-points).
//
// Not saved: the pop-ups waiting on screen (messages of the moment, already answered or not), and
// what the panel runtime derives again at every display refresh (FuelAirChartPair).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "console/Sim.h"

// What a saved state says about itself.
struct StateInfo {
  std::string name;
  std::string description;
  std::string origin;  // how it was made: "calda run --save", "interfaz", ...
  std::string date;    // when, UTC, ISO 8601
};

struct SimState {
  Engine engine;
  std::vector<ui::Runtime::SavedPanel> panels;
};

SimState CaptureState(const Sim& s);
// Puts `state` in place. The simulation keeps its own call order and limit tables. Returns the
// reason when the panels do not fit, changing nothing.
std::optional<std::string> RestoreState(Sim& s, const SimState& state);

std::string StateText(const SimState& state, const StateInfo& info);

struct LoadedState {
  SimState state;
  StateInfo info;
  std::vector<std::string> missing;  // variables the text lacked: they have their defaults
};
// Reads a state written by StateText for a simulation with the panels of `like` (whose state is not
// touched). A value this version does not know, a damaged text or one whose values do not fit
// together is refused with the reason (StateError).
LoadedState ParseStateText(std::string_view text, const Sim& like);

// The current time as ISO 8601 UTC, for StateInfo::date.
std::string NowUtc();

// Writes the file under a temporary name beside it, flushes it and renames it over `path`; the
// reason it could not, leaving no partial file.
std::optional<std::string> WriteStateFile(const std::string& path, const SimState& state, const StateInfo& info);
std::variant<LoadedState, std::string> ReadStateFile(const std::string& path, const Sim& like);

// The library of initial conditions: $XDG_DATA_HOME/calda/ic, else ~/.local/share/calda/ic.
std::string DefaultStateLibrary();

// A file, or where no file of that name exists, an initial condition shipped with the program.
std::variant<LoadedState, std::string> ReadStateSource(const std::string& given, const Sim& like);

// The `*.calda` files of a library, in name order (none when it does not exist).
std::vector<std::string> StateLibraryFiles(const std::string& dir, std::error_code& ec);

// The initial conditions shipped with the program, by name (carga-50: the plant at 50 % load).
struct BuiltinState {
  std::string_view name;
  std::string_view text;
};
std::span<const BuiltinState> BuiltinStates();
const BuiltinState* FindBuiltinState(std::string_view name);
std::variant<LoadedState, std::string> ReadBuiltinState(const BuiltinState& b, const Sim& like);

// "faltaban N variables, que toman su valor inicial: A, B, C y M más", or empty when none.
std::string MissingText(const std::vector<std::string>& missing);
