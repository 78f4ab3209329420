// The action log: what the operator did (from a page, the command line, a script) and what became
// of it, in the order it happened, each with the tick and simulated time it ran at. It is part of
// the engine's state, so a saved state keeps it.
//
// The source and the action are words of the program's files (a scenario's line, the CSV log's
// columns), the same in every language; the refusal is a message, kept in every language. The
// files (the CSV log, a saved state) hold its Spanish text, as they always have: a refusal read
// back from a saved state is that text in every language.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "core/text.h"

struct Engine;

struct ActionRecord {
  std::uint64_t tick = 0;  // ticks completed when it ran
  double time = 0.0;       // s of simulated time
  std::string source;      // who gave it: kFromPage, kFromCommandLine, ...
  std::string action;      // as --at writes it, without the time: "SteamPanel:18=2.5", "StartFun"
  Text refusal;            // why nothing was done; empty when applied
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

// The source's name for the operator, in every language (an unknown source as it is).
Text SourceText(std::string_view source);

// Records an action at the engine's current tick and time.
void LogAction(Engine& e, std::string_view source, std::string action, Text refusal);
// ... with a refusal the same in every language (a reason from outside the engine; "" if applied)
void LogAction(Engine& e, std::string_view source, std::string action, std::string refusal);
