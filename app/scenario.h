// Scenario files: an exercise or a test written once and run many times. Plain text, one item per
// line; `#` starts a comment, blank lines are skipped.
//
//   ic carga-50                  set-up lines, without a time: the options of calda run they stand
//   op 100                       for (ic, op, test, test-start, test-loops, until,
//   until 900                    generator-damping); `op ninguno` does no set-up at all: the lines
//                                at t = 0 choose the point and start the run (a recorded session)
//   0    SteamPanel:18 = 2.5     timed lines: T (s of simulated time) and an action: a control by
//   120  KREV3Mode = 1           panel and number, by the name of what it sets, SUBIR or BAJAR of a
//   300  Kp_AirCtrl = 2.5        station, a menu pick by its callback, an engine setting
//   400  SUBIR AirCtrl           (GenDamping = D)
//   500  Test1100
//   600  prueba 1 inicio 620 lazos 3   (a test armed on the plant as it is)
//   700  reconocer todas               (alarms acknowledged: all, or one by name)
//   900  fin                           (the run ends here; `until` is then this time if not given)
//
// Everything is checked before anything runs; every error names the file, the line and the column.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/batch.h"

namespace app {

struct Scenario {
  std::string path;  // as given
  // the set-up lines, as their options would carry them
  std::optional<std::string> ic, op, test, testStart, testLoops, until, generatorDamping;
  bool noSetUp = false;  // op ninguno
  std::string icWhere;   // "PATH:LINE:COLUMN" of the ic line, for the messages of reading it
  std::vector<Action> actions;  // in the order of the file
};

// Reads the scenario `text` (from the file `path`, for messages and for an ic given by a path
// relative to it); the first error as "PATH:LINE:COLUMN: what" otherwise.
std::variant<Scenario, std::string> ParseScenario(std::string_view text, const std::string& path);
std::variant<Scenario, std::string> ReadScenario(const std::string& path);

// The names `given` could have been meant as, when it is none of `known`: those that differ by the
// fewest letters (case aside), at most three, as " (¿quiso decir A, B?)" in the process's language;
// empty when none is near.
std::string Suggestion(std::string_view given, const std::vector<std::string>& known);

// The same among the catalogue's variables.
std::string VariableSuggestion(std::string_view given);

// One action as a timed line has it, without its time ("Kp_AirCtrl = 2.5", "SuperHtrPanel:25=1",
// "falla FDFan pérdida 30"), for a program that gives actions one at a time; the error otherwise.
std::variant<Action, std::string> ParseScenarioAction(std::string_view text);
// The same, the error without its place, and the column (1-based, in the trimmed text) where it is.
std::variant<Action, std::string> ParseScenarioAction(std::string_view text, std::size_t& column);

}  // namespace app
