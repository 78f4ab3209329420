/*
 * Drives one simulation on behalf of a calling program, keeping a tick counter, a queue of timed
 * operator actions and a list of messages in step with the console's state. The constructor
 * prepares the run, performs the actions due at the starting tick and then presses START if the
 * run still needs it. From there stepping and running to a time both go through one single-tick
 * routine, which advances the panels' timer, counts the tick and performs the actions then due.
 * Single actions and settings act at once, while scenario files and restored states rebuild the
 * queue. Failures of the underlying helpers come back as text and are rethrown as exceptions.
 */
#include "app/simulation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/ic.h"
#include "app/scenario.h"
#include "console/CaldaPl2.h"
#include "console/action_text.h"
#include "console/commands.h"
#include "console/trend_csv.h"
#include "core/number_text.h"
#include "core/text.h"
#include "engine/catalogue.h"

namespace app {

namespace {

constexpr double kTick = 0.1;  // s per tick

// Rounds to the nearest tick, because 0.1 has no exact binary form: 0.3 / 0.1 gives
// 2.9999999999999996, which truncation would turn into 2 ticks instead of 3.
long Ticks(double t) { return std::lround(t / kTick); }

std::string Seconds(double t) {
  char text[40];
  std::snprintf(text, sizeof text, "%.1f s", t);
  return text;
}

// Each line of `err` (the batch's warnings) as a notice.
void TakeLines(std::ostringstream& err, std::vector<std::pair<std::string, std::string>>& notices) {
  std::istringstream lines(err.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) notices.emplace_back(TrHere(msg::app::sim::notice), line);
  // Emptied so that the constructor's second call, on the same stream, doesn't report the set-up's
  // warnings again.
  err.str("");
}

}  // namespace

Simulation::Simulation(const SimulationSetUp& u) {
  RunOptions o;
  o.icDir = u.icDir.empty() ? DefaultIcDir() : u.icDir;
  o.op = u.op;
  if (u.ic) o.ic = ResolveIc(*u.ic, o.icDir);
  o.test = u.test;
  o.testStart = u.testStart;
  o.testLoops = u.testLoops;
  o.generatorDamping = u.generatorDamping;
  o.scenario = u.scenario;
  o.until = ShortestText(kMaxRunTime);  // the run's end is each call's
  o.vars = "SimTime";
  o.panels = true;
  auto prepared = PrepareRun(o);
  if (auto* why = std::get_if<std::string>(&prepared)) throw SimulationError(*why);
  run_ = std::move(std::get<PreparedRun>(prepared));
  Sim& s = sim();
  // Hooked up before the set-up so that messages raised during it are kept too. The callback holds
  // `this`, so the object must stay where it is; the deleted copy operations see to that.
  run_.onMessage = [this](const std::string& title, const std::string& text) { notices_.emplace_back(title, text); };
  std::ostringstream err;
  if (auto why = SetUpStepwise(run_, err)) throw SimulationError(*why);
  TakeLines(err, notices_);
  // Counting goes on from the starting state's tick, the scale on which the actions' ticks are
  // compared.
  ticks_ = run_.startTick;
  pending_ = std::move(run_.actions);
  // Actions due at the starting tick come before START: one of them may quit, end the run or start
  // it itself, and the test below then leaves START out.
  actions();
  if (!s.ui.quitRequested() && s.SimRunning == 0 && !ended_) {
    Action start;
    start.menuCallback = "StartFun";
    start.text = "StartFun";
    if (auto why = RunActionNow(start, s, kFromCommandLine, err)) throw SimulationError("START: " + *why);
  }
  TakeLines(err, notices_);
}

Simulation::~Simulation() = default;

bool Simulation::stopped() {
  Sim& s = sim();
  return ended_ || s.ui.quitRequested() || s.limitStop.has_value();
}

// Performs the queued actions up to the present tick and stops at the first later one, so it
// relies on `pending_` being in tick order.
void Simulation::actions() {
  Sim& s = sim();
  std::ostringstream err;
  while (next_ < pending_.size() && pending_[next_].tick <= ticks_ && !ended_) {
    // Advanced before the action runs, so a refused action is not tried again. `a` refers into
    // `pending_`, which must not be replaced while it is in use.
    const Action& a = pending_[next_++];
    if (a.end) {
      ended_ = true;
      break;
    }
    if (auto why = RunActionNow(a, s, kFromScenario, err))
      notices_.emplace_back(TrHere(msg::app::sim::action_refused), *why);
  }
}

bool Simulation::tickOnce() {
  Sim& s = sim();
  const double before = s.NextDisplayTime;
  s.ui.tick();
  ++ticks_;
  // Compared before the actions run, so that only the tick itself can count as a refresh.
  const bool refreshed = s.NextDisplayTime != before;
  actions();
  return refreshed;
}

long Simulation::step(long n) {
  if (n < 0) throw SimulationError(TrHere(msg::app::sim::steps_negative));
  long done = 0;
  while (done < n && !stopped()) {
    tickOnce();
    ++done;
  }
  return done;
}

Trend Simulation::run(double until, const std::vector<std::string>& vars, std::optional<double> every) {
  Sim& s = sim();
  // Must come first: a NaN would pass the comparison with the maximum below.
  if (!std::isfinite(until)) throw SimulationError(TrHere(msg::app::sim::until_not_finite));
  if (until > kMaxRunTime) throw SimulationError("until: " + TrHere(msg::app::run::too_large));
  const long untilTicks = Ticks(until);
  if (untilTicks < ticks_)
    throw SimulationError(TrHere(msg::app::sim::until_passed, Seconds(until), Seconds(s.SimTime)));
  long everyTicks = 0;
  if (every) {
    const double e = *every;
    if (!std::isfinite(e) || e > kMaxRunTime) throw SimulationError(TrHere(msg::app::sim::every_not_finite));
    everyTicks = Ticks(e);
    // Allows for rounding only: 0.3 gives 3 ticks and passes, while 0.25 rounds to 3 ticks, or 0.3
    // s, and is refused. Zero, negative and tiny intervals fail on the tick count.
    if (everyTicks < 1 || std::fabs(static_cast<double>(everyTicks) * kTick - e) > 1e-9 * std::max(1.0, e))
      throw SimulationError("every: " + TrHere(msg::app::run::not_a_tick_multiple, ShortestText(e)));
  }
  std::vector<const CatalogueEntry*> columns{FindVariable("SimTime")};
  for (const std::string& name : vars) {
    const CatalogueEntry* c = FindVariable(name);
    if (!c)
      throw SimulationError(TrHere(msg::app::sim::no_such_variable, name, VariableSuggestion(name)));
    // A repeated name, SimTime included, adds no second column, so the result may have fewer
    // columns than `vars` asked for plus one; its `names` tell which is which.
    if (std::find(columns.begin(), columns.end(), c) == columns.end()) columns.push_back(c);
  }
  const TrendCsv trend(columns, s);
  Trend out;
  for (const CatalogueEntry* c : columns) out.names.push_back(c->name);
  out.columns.resize(columns.size());
  // The interval is counted from tick 0, not from this call: with `every` 0.5 s (5 ticks) and a
  // start at tick 12, the first row comes at tick 15.
  auto step = [&] {
    const bool refreshed = tickOnce();
    if (everyTicks ? ticks_ % everyTicks == 0 : refreshed)
      for (std::size_t i = 0; i < columns.size(); ++i) out.columns[i].push_back(trend.value(i));
  };
  while (ticks_ < untilTicks && !stopped()) step();
  // the running sum of 0.1 can sit a hair below `until`: one more tick gives the refresh due then
  if (!stopped() && s.NextDisplayTime <= until) step();
  return out;
}

double Simulation::get(const std::string& name) const {
  const CatalogueEntry* c = FindVariable(name);
  if (!c)
    throw SimulationError(TrHere(msg::app::sim::no_such_variable, name, VariableSuggestion(name)));
  return c->read(*run_.console);
}

void Simulation::set(const std::string& name, double value) {
  // The name becomes part of a line that is parsed again, so characters that could change how the
  // line divides are refused first.
  if (name.find_first_of(" =:#\t") != std::string::npos)
    throw SimulationError(TrHere(msg::app::sim::not_a_setting_name, name));
  apply(name + " = " + ShortestText(value));
}

void Simulation::apply(const std::string& line) {
  auto parsed = ParseScenarioAction(line);
  if (auto* why = std::get_if<std::string>(&parsed)) throw SimulationError(*why);
  Action& a = std::get<Action>(parsed);
  Sim& s = sim();
  if (auto why = CheckActionOnPanels(a, s)) throw SimulationError(*why);
  // Marks where this action's own messages begin, so that a refusal drops those and keeps earlier
  // ones not yet collected.
  const std::size_t before = notices_.size();
  std::ostringstream err;
  if (auto why = RunActionNow(a, s, kFromProgram, err)) {
    notices_.resize(before);  // the refusal is the exception's, not a notice
    throw SimulationError(*why);
  }
}

void Simulation::scenario(const std::string& path) {
  auto read = ReadScenario(path);
  if (auto* why = std::get_if<std::string>(&read)) throw SimulationError(*why);
  Scenario& sc = std::get<Scenario>(read);
  if (sc.ic || sc.op || sc.test || sc.testStart || sc.testLoops || sc.until || sc.generatorDamping || sc.noSetUp)
    throw SimulationError(path + ": " + TrHere(msg::app::sim::already_set_up));
  Sim& s = sim();
  // The whole file is checked before the queue is touched, so one bad action leaves the schedule
  // as it was. An action for the present tick is accepted and runs once the next tick is done.
  for (Action& a : sc.actions) {
    if (auto why = CheckActionOnPanels(a, s)) throw SimulationError(*why);
    if (a.tick < ticks_) throw SimulationError(a.where() + ": " + TrHere(msg::app::sim::already_at, Seconds(s.SimTime)));
  }
  // after the actions already scheduled for the same tick
  std::vector<Action> merged(pending_.begin() + static_cast<std::ptrdiff_t>(next_), pending_.end());
  for (Action& a : sc.actions) merged.push_back(std::move(a));
  // Stable, so equal ticks keep their order: 10 and 30 waiting, with 10 and 20 added, run as old
  // 10, new 10, 20, 30.
  std::stable_sort(merged.begin(), merged.end(), [](const Action& x, const Action& y) { return x.tick < y.tick; });
  pending_ = std::move(merged);
  next_ = 0;
}

std::vector<std::pair<std::string, std::string>> Simulation::notices() {
  auto taken = std::move(notices_);
  // A moved-from vector has no guaranteed contents; clearing it makes the next collection start
  // empty.
  notices_.clear();
  return taken;
}

void Simulation::save(const std::string& path, const std::string& description) const {
  // The state is named after the file without its directory and last extension: "runs/full.ic"
  // gives "full".
  const StateInfo info{std::filesystem::path(path).stem().string(), description, "calda (Python)", NowUtc()};
  if (auto why = WriteStateFile(path, CaptureState(*run_.console), info)) throw SimulationError(*why);
}

SimState Simulation::snapshot() const { return CaptureState(*run_.console); }

void Simulation::restore(const SimState& state) {
  if (auto why = RestoreState(sim(), state)) throw SimulationError(*why);
  // Taken from the restored clock, only after the restore has succeeded, since the filter below
  // compares against it.
  ticks_ = Ticks(sim().SimTime);
  ended_ = false;
  // the scheduled actions still to come after the restored time wait for it; the others are gone
  std::vector<Action> still;
  // Starts at `next_`, so actions already performed don't return even when time goes back. With 20
  // done and 50 and 80 waiting, restoring to tick 50 keeps only 80; restoring to tick 10 keeps 50
  // and 80.
  for (std::size_t i = next_; i < pending_.size(); ++i)
    if (pending_[i].tick > ticks_) still.push_back(pending_[i]);
  pending_ = std::move(still);
  next_ = 0;
}

double Simulation::time() const { return run_.console->SimTime; }

std::string Simulation::limit() const {
  const Sim& s = *run_.console;
  return s.limitStop ? StopText(*s.limitStop) : std::string();
}

// The meanings are in the language current at the call, so rows kept across a change of language
// stay in the old one.
std::vector<CatalogueRow> CatalogueRows() {
  std::vector<CatalogueRow> rows;
  for (const CatalogueEntry& c : Catalogue())
    rows.push_back({c.name, c.type == VarType::Int ? "int" : "double", c.unit, MeaningIn(c, CurrentLang())});
  return rows;
}

}  // namespace app
