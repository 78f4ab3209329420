// The action log: what the operator did (from a page, the command line, a script) and what became
// of it, in the order it happened, each with the tick and simulated time it ran at. It is part of
// the engine's state, so a saved state keeps it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

struct Engine;

struct ActionRecord {
  std::uint64_t tick = 0;  // ticks completed when it ran
  double time = 0.0;       // s of simulated time
  std::string source;      // who gave it: kFromPage, kFromCommandLine, ...
  std::string action;      // as --at writes it, without the time: "SteamPanel:18=2.5", "StartFun"
  std::string refusal;     // why nothing was done; empty when applied
};

struct ActionLog {
  static constexpr std::size_t kKept = 10000;  // the oldest go first
  std::deque<ActionRecord> records;
  std::uint64_t total = 0;  // every action recorded so far, the dropped ones included
};

inline constexpr std::string_view kFromPage = "página";
inline constexpr std::string_view kFromCommandLine = "línea de órdenes";
inline constexpr std::string_view kFromScenario = "escenario";
inline constexpr std::string_view kFromProgram = "programa";  // another program (the Python module)

// Records an action at the engine's current tick and time.
void LogAction(Engine& e, std::string_view source, std::string action, std::string refusal);
