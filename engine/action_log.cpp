/*
 * Appends actions to the engine's bounded log and names their sources for the operator; both
 * LogAction overloads end in the one taking a Text, which alone stamps, counts and trims.
 */
#include "engine/action_log.h"

#include <cmath>
#include <utility>

#include "engine/Engine.h"

Text SourceText(std::string_view source) {
  namespace T = msg::engine::source;
  for (const auto& [name, id] : {std::pair{kFromPage, T::page}, {kFromCommandLine, T::command_line},
                                 {kFromScenario, T::scenario}, {kFromProgram, T::program}})
    if (source == name) return Tr(id);
  return Text(std::string(source));
}

void LogAction(Engine& e, std::string_view source, std::string action, std::string refusal) {
  LogAction(e, source, std::move(action), Text(std::move(refusal)));
}

void LogAction(Engine& e, std::string_view source, std::string action, Text refusal) {
  ActionLog& log = e.actions;
  // the clock is a running sum of SimDt: the tick is the nearest whole number of steps
  const auto tick = static_cast<std::uint64_t>(std::llround(e.SimTime / e.SimDt));
  // The tick needs rounding: eight steps of 0.1 sum to 0.7999999999999999, and truncating the
  // quotient would give 7, not 8.
  log.records.push_back({tick, e.SimTime, std::string(source), std::move(action), std::move(refusal)});
  ++log.total;
  while (log.records.size() > ActionLog::kKept) log.records.pop_front();
}
