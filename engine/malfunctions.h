// The instructor's malfunctions, in the model's own terms (plant/faults.h): an actuator position
// that no longer follows its controller (stuck where it is, or driven to a position at a rate), a
// loop's transmitter that reads wrong (a bias, a drift per minute, frozen at its reading), a drive
// that loses part of its torque. Each starts at a simulated time (or at the next tick), may reach
// its full severity over a ramp, may end by itself after a duration, and is cleared on request.
// While one is active its catalogue variables (ActFault_x, TxMode_x, TxValue_x, DriveLoss_x) say
// so, for the CSV and the charts.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Plant.h"
#include "core/text.h"

struct Engine;

enum class FaultKind { Actuator, Transmitter, Drive };

// What a malfunction does. Stuck and Driven are an actuator's; Bias, Drift and Frozen a
// transmitter's; Loss a drive's.
enum class FaultMode { Stuck, Driven, Bias, Drift, Frozen, Loss };

struct FaultDef {
  std::string_view id;      // its name in scenarios and pages: the actuator's state, "Tx" + the
                            // measured variable, or the drive
  TextId system;            // where the list shows it
  TextId text;              // what the instructor reads
  FaultKind kind;
  double Plant::*signal;    // the actuator's position, the transmitter's true value (nullptr: a drive)
  int Plant::*flag;         // ActFault_x or TxMode_x (nullptr: a drive)
  double Plant::*value;     // ActTarget_x, TxValue_x or DriveLoss_x
  double Plant::*rate;      // ActRate_x (nullptr: not an actuator)
  double lo, hi;            // an actuator's positions (signal units) or the losses accepted (%)
  std::optional<TextId> trip;  // drives: what the greatest loss accepted does to the plant
};

extern const std::vector<FaultDef> kFaults;

// The index of the fault named `id` in kFaults, or nothing.
std::optional<std::size_t> FindFault(std::string_view id);

// One malfunction as the instructor set it.
struct Malfunction {
  std::size_t fault = 0;  // index in kFaults
  FaultMode mode = FaultMode::Stuck;
  double value = 0.0;     // Driven: the position; Bias: the error; Drift: the error per minute;
                          // Loss: the torque lost, %
  double rate = 0.0;      // Driven: signal units per second
  double start = 0.0;     // s of simulated time; a time already past starts it at the next tick
  double ramp = 0.0;      // s to its full severity (Bias, Loss); 0: at once
  double duration = 0.0;  // s from its start until it ends by itself; 0: until cleared
  bool begun = false;
  double held = 0.0;      // Stuck: the position at its start; Frozen: the reading at its start
};

// The active and pending malfunctions, at most one per fault (a new one replaces the old).
struct MalfunctionBook {
  std::vector<Malfunction> list;
};

// Inserts a malfunction (the operator's command).
struct InsertMalfunction {
  Malfunction m;
};
// Clears one fault's malfunction, or (all) every one.
struct ClearMalfunction {
  std::size_t fault = 0;
  bool all = false;
};

// Why the malfunction cannot be inserted as it stands, or nothing.
std::optional<Text> CheckMalfunctionText(const Malfunction& m);
// ... in the process's language
std::optional<std::string> CheckMalfunction(const Malfunction& m);

// Applies the book to the plant's fault variables at the start of a tick: begins what is due,
// ramps and drifts, ends what has run its duration.
void UpdateMalfunctions(Engine& e);

void Insert(Engine& e, const Malfunction& m);
// False when nothing of the kind was active or pending.
bool Clear(Engine& e, const ClearMalfunction& c);

// The severity of a malfunction as the last tick set it, in the units of what it sets: the position
// it holds or goes to, the error read (the frozen reading), the torque lost; 0 until it begins.
double Severity(const Engine& e, const Malfunction& m);

// Every mode, in the order of FaultMode.
inline constexpr FaultMode kFaultModes[] = {FaultMode::Stuck, FaultMode::Driven, FaultMode::Bias,
                                            FaultMode::Drift, FaultMode::Frozen, FaultMode::Loss};
// The mode's word in scenarios and logs: "atascada", "a", "sesgo", "deriva", "congelada", "pérdida".
std::string_view ModeWord(FaultMode mode);
// The mode a word names, or nothing.
std::optional<FaultMode> ModeOfWord(std::string_view word);
// Which modes a kind of fault admits.
bool Admits(FaultKind kind, FaultMode mode);
