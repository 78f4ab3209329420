// The action log's words for the operator's actions that no panel control carries (a test armed on
// the plant, an alarm acknowledged, the generator's damping), written so that each is also a line
// of a scenario file; and a recording: a stretch of the action log written out as a scenario that
// replays it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/Sim.h"

// "prueba 1 inicio 300 lazos 1,3" (no loops: "prueba 2 inicio 120")
std::string ArmTestText(const ArmTestOnPlant& arm);
// "reconocer todas", "reconocer RotorSpeedH"
std::string AcknowledgeText(int alarm);
// "GenDamping = 0.53"
std::string DampingText(double d);
// "falla FwVlvPos atascada", "falla FwVlvPos a 3 ritmo 0.1", "falla TxDrumLevel sesgo 2 rampa 30",
// "falla TxDrumLevel deriva 0.5", "falla TxSupHtrOutPress congelada",
// "falla FDFan pérdida 50 rampa 10 durante 600 inicio 900" (inicio: only a start still to come,
// after `now`, s of simulated time)
std::string MalfunctionText(const Malfunction& m, double now);
// "quitar-falla FwVlvPos", "quitar-falla todas"
std::string ClearMalfunctionText(const ClearMalfunction& c);

// Whether a logged action is one a scenario replays: a control of a panel, a menu pick other than
// PAUSE, a test armed, an alarm acknowledged, the damping, a malfunction.
bool IsScenarioAction(const std::string& action, const Sim& s);

// What the recording of a session starts from.
struct RecordingStart {
  std::uint64_t firstAction = 0;  // the action log's count when it began
  std::uint64_t tick = 0;
  std::string ic;  // the state saved when it began, by its name in the library; empty: the program
                   // as it opens, nothing done yet (the scenario says `op ninguno`)
  std::string date;  // UTC, ISO 8601
};

// The recorded actions from `start` up to `endTick` as a scenario file: its set-up, then each
// applied action at its tick (exact to the tick: "12.3"), then "T fin". What a replay has no use
// for (PAUSE, Paso, speed, run until, the instructor's files) and what was refused are kept as
// comments. Nothing when the log no longer holds the first recorded action; `why` then says so.
std::optional<std::string> RecordedScenario(const ActionLog& log, const RecordingStart& start,
                                            std::uint64_t endTick, const Sim& s, std::string& why);
