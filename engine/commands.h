// Every operator action as a value, applied to the engine between ticks by one function. The
// station rules (locked set-points, refused integral times and structures, each adaptive mode's
// entry actions, the supervision resets) live in Apply, once, whoever sends the command: a panel, a
// batch run's script, a test.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <variant>

#include "engine/Engine.h"
#include "engine/stations.h"

// ---- conventional stations ----

enum class StationSetting { Kp, Ti, Td, SetPoint };

// A tuning value or the set-point of a station, as typed.
struct SetStation {
  StationId station;
  StationSetting setting;
  double value;
};
// MAN/AUTO: the switch toggles the mode (its position is never read).
struct ToggleStationMode {
  StationId station;
};
// SUBIR (+1) or BAJAR (-1) of the manual output, by the station's step, within its limits.
struct MoveStationOutput {
  StationId station;
  int direction;
};

// ---- adaptive loops (loop 1, 2, 3) ----

// The adaptive loops' operator settings, by the field of the loop's record they set (A1..B3: the
// initial parameters of the model in use).
enum class AdaptiveSetting {
  SP, MEmax, h, CEmax, Ns, Umin, Umax, NA, NK, NB, Pinit, FF, Gain, Kp, Td, Ti, DesResp, ActSup,
  Pole, Wn, Z, WU, WL, A1, A2, A3, B1, B2, B3,
};

struct SetAdaptive {
  int loop;
  AdaptiveSetting setting;
  double value;  // integer settings (Ns, NA, NK, NB, DesResp, ActSup) take whole values
};
struct SetAdaptiveMode {
  int loop;
  int mode;  // AdaptiveMode
};
struct MoveAdaptiveOutput {
  int loop;
  int direction;  // +1 SUBIR, -1 BAJAR
};

// ---- operating points and the load-ramp test ----

// The menu's operating points: 100 %, 77.5 % and the 50 % point, which does not exist.
enum class OperatingPointId { Load100, Load77, Load50 };

struct ChooseOperatingPoint {
  OperatingPointId point;
};
// Test 1 (100 % to 77.5 %), 2 (77.5 % to 50 %) or 3 (does not exist): its operating point and ramp.
struct ArmTest {
  int test;
};
struct SetTestStart {
  double time;  // s of simulated time
};
struct MarkTestLoop {
  int loop;
  int marked;  // 1: the loop takes part in the test
};
// The test panel confirmed: the ramp's length becomes its absolute end time (once per press).
struct ConfirmTest {};
// Test 1 or 2 armed on the plant as it is (a restored state), without loading its operating point:
// its ramp starts at `start` on the run's clock, with the loops marked in `loops`. The plant's load
// demand must be the one the test starts from.
struct ArmTestOnPlant {
  int test;
  double start;  // s of simulated time
  std::array<int, 3> loops{};  // 1: adaptive loop n takes part
};

// ---- run ----

struct StartRun {};
struct PauseRun {};  // pauses or resumes
struct QuitRun {};
// One tick while paused.
struct StepRun {};
// Runs (resuming a pause) and pauses at the tick nearest the simulated time `time`, s, at any
// speed; PAUSE before then cancels it.
struct RunUntil {
  double time;
};
// The same, `seconds` of simulated time from now.
struct RunFor {
  double seconds;
};

// ---- panels whose display is recorded in the engine's flags ----

enum class ShownPanel { Steam, SuperHtr, ReHtr, Turbine, Cond, FeedWtr, Eval, KREV1, KREV2, KREV3 };

struct TogglePanel {
  ShownPanel panel;
};
struct HidePanel {
  ShownPanel panel;
};

// ---- process alarms ----

// Acknowledges one alarm (1 .. kAlarmCount, the order of kAlarms), or every alarm that waits (0).
struct AcknowledgeAlarm {
  int alarm;
};

// ---- model settings ----

// The generator's damping, per unit of rated power per unit of speed deviation (0: the published
// model, without damping). A departure from the model, off by default.
struct SetGeneratorDamping {
  double value;
};
inline constexpr double kMaxGeneratorDamping = 100.0;
// What a run with damping `d` (not 0) says of itself: on stderr, in its report, in the browser.
Text GeneratorDampingDepartureText(double d);
// ... in the process's language
std::string GeneratorDampingDeparture(double d);

// ---- malfunctions (engine/malfunctions.h): InsertMalfunction, ClearMalfunction ----

using Command =
    std::variant<SetStation, ToggleStationMode, MoveStationOutput, SetAdaptive, SetAdaptiveMode,
                 MoveAdaptiveOutput, ChooseOperatingPoint, ArmTest, SetTestStart, MarkTestLoop,
                 ConfirmTest, ArmTestOnPlant, StartRun, PauseRun, QuitRun, StepRun, RunUntil, RunFor,
                 TogglePanel, HidePanel, AcknowledgeAlarm, SetGeneratorDamping, InsertMalfunction,
                 ClearMalfunction>;

// Why a command changed nothing.
struct Refusal {
  Text title;  // of the pop-up that tells the operator
  Text text;
  bool shown = true;  // false: the panels say nothing (the control is only put back)
};

// The latest simulated time a run may be asked to reach, s (about 31 years: the tick count stays
// exact).
inline constexpr double kMaxRunTime = 1e9;

// Title of the message of a command refused while a limit of simulation holds the run frozen.
inline constexpr TextId kLimitRefusedTitle = msg::engine::limit::title;
// Title of the message of a value its setting does not accept (engine/input_rules.h).
inline constexpr TextId kValueRefusedTitle = msg::engine::value::title;
// Titles of the messages of refused adaptive-loop entries.
inline constexpr TextId kStructureRefusedTitle = msg::engine::adaptive::structure_title;
inline constexpr TextId kTimeRefusedTitle = msg::engine::adaptive::time_title;

// Applies the command; the refusal when it changes nothing. Messages that accompany an applied
// command (a warned set-point, a model that cannot be created) go to the outbox. StepRun runs one
// tick of the engine alone (Tick); a presentation that shows the tick steps it itself.
std::optional<Refusal> Apply(Engine& e, const Command& c);

// The reason a single step cannot run now, or nothing.
std::optional<Refusal> StepRefusal(const Engine& e);

// One tick while paused, by `tick` (the engine's own, or one that also shows it); the paused run
// stays paused unless the tick froze it.
template <class TickFn>
std::optional<Refusal> SingleStep(Engine& e, TickFn tick) {
  if (auto refused = StepRefusal(e)) return refused;
  e.SimPaused = 0;
  tick();
  if (!e.limitStop) e.SimPaused = 1;
  return std::nullopt;
}

// The flag that records whether the panel is displayed.
int& ShownFlag(Engine& e, ShownPanel panel);
