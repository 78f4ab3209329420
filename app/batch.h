// `calda run`: the simulator without a browser. Sets up an operating point and a test the way an
// operator does (menu picks and commits, so the program's own callbacks run), applies scripted
// operator actions at given simulated times, and writes a trend as CSV.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/Sim.h"
#include "engine/catalogue.h"
#include "engine/commands.h"
#include "ui/ResourceFile.h"

namespace app {

// One scripted operator action, from --at T:PANEL:CONTROL=VALUE, T:PANEL:CONTROL or T:MENU_CALLBACK,
// or from a line of a scenario file.
struct Action {
  std::string text;  // as given, for messages
  // where it was given, for messages ("escenario.txt:12: «120 KREV3Mode = 1»"); empty: "--at TEXT"
  std::string origin;
  std::string logText;  // as the action log keeps it; empty: the text after the time
  double time = 0.0;
  long tick = 0;      // runs after this many ticks have completed
  std::string panel;  // empty for a menu pick
  int PanelHandles::*namedPanel = nullptr;  // a control given by name: its panel, named once loaded
  int control = 0;
  std::optional<std::string> value;  // empty for a button press
  std::string menuCallback;
  // a MAN/AUTO switch given by its mode variable: pressed only when the mode is not `toggleTo`
  const CatalogueEntry* toggleVar = nullptr;
  int toggleTo = 0;
  std::optional<Command> command;  // an engine setting that no panel carries (GenDamping)
  bool end = false;                // `fin`: the run ends here, after the actions before it

  std::string where() const { return origin.empty() ? "--at " + text : origin; }
};

struct RunOptions {
  std::optional<std::string> op;        // "100" or "77.5"
  std::optional<std::string> ic;        // a saved state to start from instead of an operating point
  std::vector<std::string> save;        // T:FILE, the state to save at simulated time T
  std::string saveDescription;          // what the saved states say of themselves
  std::optional<std::string> log;       // the action log of the run, as CSV
  std::optional<std::string> test;      // "1" or "2"
  std::optional<std::string> testStart; // seconds
  std::optional<std::string> testLoops; // "1,2,3"
  std::vector<std::string> at;
  std::optional<std::string> until;
  std::optional<std::string> vars;      // NAME,NAME,...
  std::optional<std::string> every;
  std::optional<std::string> generatorDamping;  // p.u.; 0 is the published model
  std::optional<std::string> scenario;  // a scenario file: its set-up and its timed actions
  bool panels = false;                  // the panels loaded even when nothing needs them
  bool unitsHeader = false;             // header cells "NAME [unit]"
  bool fromZero = false;                // a row of the state the run starts from (t = 0), first
  bool tickTime = false;                // a TickTime column beside SimTime: the tick count × 0.1 s
  std::vector<std::string> accept;      // acceptance criteria, NAME:CENTER±TOL[@FROM]
  bool progressTerminal = false;        // stderr is a terminal: a progress line for a long run
  bool progressAsked = false;           // --progress: the progress line wherever stderr goes
  std::string icDir;                    // where an ic given by name is looked for
  std::string icWhere;                  // the scenario line the ic comes from, if it does
  std::string csv = "-";
  std::optional<std::string> mat;       // MATLAB 5 file of the same series
  std::optional<std::string> report;    // HTML report of the run
  std::string commandLine;              // as typed, for the report
  std::shared_ptr<const ui::ResourceFile> uir;  // null: the built-in resource file
  std::optional<std::string> uirPath;           // the file it was read from, if another
  // The call order of one stage; empty = the program's own. Lets a test put a plant of its own in.
  std::span<const StepFn> stageOrder;
};

// A run checked and set up, ready to go. A run with operator actions (or another resource file)
// gets the panels, loaded, and its actions checked against them; any other run is the engine alone,
// set up and driven by commands, with no resource file loaded.
struct PreparedRun {
  std::unique_ptr<Sim> console;  // the panels, when the run needs them
  std::unique_ptr<Engine> bare;  // the engine alone otherwise
  Engine& engine() { return console ? *console : *bare; }
  // Where the run's messages for the operator go (the panels' pop-ups, the engine's notices);
  // nowhere if empty.
  std::function<void(const std::string& title, const std::string& text)> onMessage;
  double until = 0.0;
  long untilTicks = 0;
  long every = 0;  // ticks between rows; 0 = at every display refresh
  // Given the state the run starts from (a copy, its algebraic values settled) before the first tick.
  std::function<void(Engine& start)> startRow;
  // Given the engine itself as the run starts, before the first tick.
  std::function<void(const Engine& start)> started;
  int test = 0;
  double op = 100.0;
  std::optional<double> testStart;
  std::vector<int> testLoops;
  std::optional<double> generatorDamping;
  double dampingSaid = 0.0;  // the damping the run said it has (on stderr), if any
  std::vector<Action> actions;  // in time order
  // Started from a saved state (--ic): its ticks so far; actions, saves and --until count on its clock.
  bool restored = false;
  bool noSetUp = false;  // a scenario with `op ninguno`: its lines choose the point and start the run
  long startTick = 0;
  std::vector<std::string> notes;  // what the run should say before it starts (variables defaulted)
  struct Save {
    long tick;  // after this many ticks of the whole run (the restored ones included)
    std::string option;  // as given, for messages
    std::string path;
  };
  std::vector<Save> saves;  // in time order
  std::string saveDescription;
  std::vector<const CatalogueEntry*> columns;  // SimTime first, then --vars
  // The actions refused while the run went on ("--at T:...: reason"), in the order they ran: by
  // the panels (a control dimmed then) or by the simulation (a locked set-point, a frozen run).
  std::vector<std::string> refused;
};

// Checks every option and sets the simulation up (nothing runs); the refusal's message otherwise.
std::variant<PreparedRun, std::string> PrepareRun(const RunOptions& options);
// Sets the run up as an operator does it (point, test, its panel, the actions at T = 0), starts it
// and steps it to --until, a limit of simulation or QUIT; `onTick(rowDue)` after every tick.
// Returns kExitDone or kExitLimit.
int ExecuteRun(PreparedRun& run, const std::function<void(bool rowDue)>& onTick, std::ostream& err);
// One --at action read from its text (T:PANEL:CONTROL=VALUE, T:PANEL:CONTROL or T:CALLBACK), not
// yet checked against the panels; the refusal's message otherwise.
std::variant<Action, std::string> ParseAtAction(const std::string& text);

// Reads a whole string as a finite number (blanks around it allowed).
std::optional<double> ParseFiniteNumber(std::string_view text);

// "NAME = VALUE en t = T s (reason)"
std::string StopText(const LimitStop& stop);

// Two files that are the same (after links), an output that is an input: the refusal, naming
// both options; nothing when all are distinct. /dev/null and the like may take several outputs.
std::optional<std::string> SameFileRefusal(const std::vector<std::pair<std::string, std::string>>& outputs,
                                           const std::vector<std::pair<std::string, std::string>>& inputs);

// For a simulation stepped by another program (the Python module), on a run prepared with its
// panels: the set-up through the panels up to START (the caller runs the first tick's actions and
// START); an action checked against the panels; an action run now and kept in the action log from
// `source`, and its refusal (by the panels or the simulation) if it was refused.
std::optional<std::string> SetUpStepwise(PreparedRun& r, std::ostream& err);
std::optional<std::string> CheckActionOnPanels(Action& a, Sim& s);
std::optional<std::string> RunActionNow(const Action& a, Sim& s, std::string_view source, std::ostream& err);

// Exit statuses of `calda run`.
inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitLimit = 3;

// Runs the whole batch: validates everything first (bad input: one line on `err`, status 2,
// nothing run, no output file); then sets up, runs and writes the CSV to `out` (when --csv is -)
// or to the file as an OutputFile (a regular file under a temporary beside it, renamed at the end; a
// device or FIFO in place). Pop-ups go to `err`.
int RunBatch(const RunOptions& options, std::ostream& out, std::ostream& err);

// The main panel's variables: the default trend.
const std::vector<std::string>& DefaultTrendVars();

// Shortest text that reads back to the same double; integers as integers; nan and inf spelled so.
std::string FormatNumber(double v);

// A catalogue variable's meaning in the process's language: the English one is the table's
// cat.NAME, when it has one (the Spanish one otherwise).
std::string MeaningHere(const CatalogueEntry& c);

}  // namespace app
