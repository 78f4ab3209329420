/*
 * Writes operator actions as lines of scenario text and turns a stretch of the action log into a
 * whole scenario. The small builders each make one line from an engine command, with ShortestText
 * supplying the numbers. RecordedScenario walks the log from the recording's first action, and
 * IsScenarioAction decides whether an applied action becomes a live line or a comment.
 */
#include "console/action_text.h"

#include "core/number_text.h"
#include "core/text.h"
#include "engine/alarms.h"

std::string ArmTestText(const ArmTestOnPlant& arm) {
  std::string text = "prueba " + std::to_string(arm.test) + " inicio " + ShortestText(arm.start);
  std::string loops;
  // Loops are numbered from 1 but their flags are indexed from 0: flags true, false, true give
  // "1,3". The comma goes in only once something has been written.
  for (int n = 1; n <= 3; ++n)
    if (arm.loops[n - 1]) loops += (loops.empty() ? "" : ",") + std::to_string(n);
  if (!loops.empty()) text += " lazos " + loops;
  return text;
}

std::string AcknowledgeText(int alarm) {
  // Alarm numbers start at 1, so alarm 1 is kAlarms[0]. Any number outside 1 to kAlarmCount, 0
  // included, reads as all alarms, which also keeps the index below inside the table.
  if (alarm < 1 || static_cast<std::size_t>(alarm) > kAlarmCount) return "reconocer todas";
  return "reconocer " + std::string(kAlarms[alarm - 1].name);
}

std::string DampingText(double d) { return "GenDamping = " + ShortestText(d); }

std::string MalfunctionText(const Malfunction& m, double now) {
  std::string text = "falla " + std::string(kFaults[m.fault].id) + " " + std::string(ModeWord(m.mode));
  switch (m.mode) {
    case FaultMode::Driven: text += " " + ShortestText(m.value) + " ritmo " + ShortestText(m.rate); break;
    case FaultMode::Bias:
    case FaultMode::Drift:
    case FaultMode::Loss: text += " " + ShortestText(m.value); break;
    case FaultMode::Stuck:
    case FaultMode::Frozen: break;
  }
  // Zero means no ramp or no duration, and the word is then left out.
  if (m.ramp != 0.0) text += " rampa " + ShortestText(m.ramp);
  if (m.duration != 0.0) text += " durante " + ShortestText(m.duration);
  if (m.start > now) text += " inicio " + ShortestText(m.start);
  return text;
}

std::string ClearMalfunctionText(const ClearMalfunction& c) {
  return c.all ? "quitar-falla todas" : "quitar-falla " + std::string(kFaults[c.fault].id);
}

namespace {

// Ticks are tenths of a second. Integer division and remainder keep the text exact: tick 123 gives
// "12.3" and tick 120 gives "12.0".
std::string TickTime(std::uint64_t tick) { return std::to_string(tick / 10) + "." + std::to_string(tick % 10); }

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool IsScenarioAction(const std::string& action, const Sim& s) {
  // A colon marks a panel control, as in "SteamPanel:18=2.5". Only the first word is searched, so
  // a colon further on does not count.
  const std::string first = action.substr(0, action.find(' '));
  if (first.find(':') != std::string::npos) return true;
  if (StartsWith(action, "prueba ") || StartsWith(action, "reconocer ") || StartsWith(action, "GenDamping ") ||
      StartsWith(action, "falla ") || StartsWith(action, "quitar-falla "))
    return true;
  // A menu pick is a single word, so whatever still holds a blank here is not one.
  if (action == "PauseFun" || action.find(' ') != std::string::npos) return false;
  return !s.ui.checkMenu(action).has_value();
}

namespace {

// One line of a comment: its line ends turned into blanks.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::optional<std::string> RecordedScenario(const ActionLog& log, const RecordingStart& start,
                                            std::uint64_t endTick, const Sim& s, std::string& why) {
  // The log keeps only its newest records while total goes on counting. With 1000 logged and 400
  // kept, the oldest kept is number 600, so a recording that began at 650 starts at index 50.
  const std::uint64_t firstKept = log.total - log.records.size();
  if (start.firstAction < firstKept) {
    why = TrHere(msg::console::record::lost, ActionLog::kKept);
    return std::nullopt;
  }
  // the scenario's words (op, ic, fin) are its format's; its comments are in the process's language
  std::string text = "# " + TrHere(msg::console::record::title, start.date) + "\n# " +
                     TrHere(msg::console::record::replay) + "\n";
  if (start.ic.empty()) {
    text += "op ninguno  # " + TrHere(msg::console::record::fresh) + "\n";
  } else {
    text += "ic " + start.ic + "  # " + TrHere(msg::console::record::from_state, TickTime(start.tick)) + "\n";
  }
  text += "\n";
  for (std::size_t i = static_cast<std::size_t>(start.firstAction - firstKept); i < log.records.size(); ++i) {
    const ActionRecord& r = log.records[i];
    const std::string line = TickTime(r.tick) + " " + r.action;
    // The refusal is tested first, so a refused action stays a comment even when its kind can be
    // replayed. OneLine keeps a line break in the text from ending that comment early.
    if (!r.refusal.empty()) {
      text += "# " + OneLine(line) + "  (" + TrHere(msg::console::record::refused, OneLine(r.refusal.here())) + ")\n";
    } else if (IsScenarioAction(r.action, s)) {
      text += line + "\n";
    } else {
      text += "# " + OneLine(line) + "  (" + r.source + ")\n";
    }
  }
  text += TickTime(endTick) + " fin  # " + TrHere(msg::console::record::end) + "\n";
  return text;
}
