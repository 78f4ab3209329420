#include "engine/action_log.h"

#include <cmath>

#include "engine/Engine.h"

void LogAction(Engine& e, std::string_view source, std::string action, std::string refusal) {
  ActionLog& log = e.actions;
  // the clock is a running sum of SimDt: the tick is the nearest whole number of steps
  const auto tick = static_cast<std::uint64_t>(std::llround(e.SimTime / e.SimDt));
  log.records.push_back({tick, e.SimTime, std::string(source), std::move(action), std::move(refusal)});
  ++log.total;
  while (log.records.size() > ActionLog::kKept) log.records.pop_front();
}
