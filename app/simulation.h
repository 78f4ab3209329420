// A simulation driven step by step by another program (the Python module): set up as `calda run`
// sets it up (the point, the test, a saved state, a scenario; START included), then stepped, run to
// a time with the rows `calda run` writes, read and set by name, given operator actions one at a
// time in the words of a scenario line, saved and restored. Every refusal is a SimulationError with
// the program's message, and a refused call changes nothing.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/batch.h"
#include "console/saved_state.h"

namespace app {

struct SimulationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The set-up, as `calda run`'s options of the same names take it (texts, checked the same way).
struct SimulationSetUp {
  std::optional<std::string> op, ic, test, testStart, testLoops, generatorDamping, scenario;
  std::string icDir;  // where an ic given by name is looked for; empty: the default library
};

// Rows of catalogue variables: one column per name, SimTime first.
struct Trend {
  std::vector<std::string> names;
  std::vector<std::vector<double>> columns;
};

class Simulation {
 public:
  explicit Simulation(const SimulationSetUp& setUp);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  // n ticks of 0.1 s, each through the panels' timer as the program steps; the actions scheduled
  // for them run after them. Stops early at a limit of simulation; returns the ticks stepped.
  long step(long n);
  // Steps to simulated time `until` (s) and returns the rows `calda run` writes on the way: at
  // every display refresh, or every `every` s (a multiple of 0.1 s) counted from the run's start.
  Trend run(double until, const std::vector<std::string>& vars, std::optional<double> every);

  double get(const std::string& name) const;
  // An operator setting by the catalogue name of what its control sets, as `NAME = VALUE`.
  void set(const std::string& name, double value);
  // One operator action in the words of a scenario line without its time.
  void apply(const std::string& line);
  // The timed actions of a scenario file, run as the simulation reaches their ticks. Set-up lines
  // are refused: this simulation is already set up.
  void scenario(const std::string& path);

  // The messages for the operator since the last call (title, text): pop-ups, refused scheduled
  // actions, the engine's notices.
  std::vector<std::pair<std::string, std::string>> notices();

  void save(const std::string& path, const std::string& description = "") const;
  SimState snapshot() const;
  void restore(const SimState& state);

  double time() const;
  long ticks() const { return ticks_; }
  // The limit of simulation that froze the run, as the batch says it; empty while none.
  std::string limit() const;
  Sim& sim() { return *run_.console; }

 private:
  bool tickOnce();  // true when the tick refreshed the displays
  void actions();   // the scheduled actions due
  bool stopped();   // a limit of simulation, QUIT or a scenario's `fin`

  PreparedRun run_;
  long ticks_ = 0;
  bool ended_ = false;
  std::vector<Action> pending_;  // scheduled, in tick order; those before next_ have run
  std::size_t next_ = 0;
  std::vector<std::pair<std::string, std::string>> notices_;
};

// The catalogue as a program reads it: name, type ("real" or "entero"), unit, meaning.
struct CatalogueRow {
  std::string name, type, unit, meaning;
};
std::vector<CatalogueRow> CatalogueRows();

}  // namespace app
