#include "app/batch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

#include "app/parts.h"
#include "app/output_file.h"
#include "app/progress.h"
#include "app/report.h"
#include "app/version.h"
#include "app/scenario.h"
#include "app/ic.h"
#include "console/CaldaPl2.h"
#include "console/action_text.h"
#include "console/commands.h"
#include "console/trend_csv.h"
#include "console/saved_state.h"
#include "core/number_text.h"
#include "core/text.h"
#include "engine/catalogue.h"
#include "engine/commands.h"
#include "engine/input_rules.h"
#include "engine/tick.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Times given in seconds are turned into counts of this step, so that due times are compared as
// integers and not as sums of 0.1.
constexpr double kTick = 0.1;  // s of simulated time per tick
// The longest simulated time a run may ask for (about 31 years): its tick count stays exact.
constexpr double kMaxTime = kMaxRunTime;  // s

// A refusal of the command line: one line on stderr, status 2.
struct BadInput {
  std::string message;
};

// Does not return, so the code after a failed check may rely on it, as Number does when it
// dereferences its result.
[[noreturn]] void Refuse(std::string message) { throw BadInput{std::move(message)}; }

// Reads a whole string as a finite number (blanks around it allowed).
std::optional<double> ParseNumber(std::string_view text);

}  // namespace

std::optional<double> ParseFiniteNumber(std::string_view text) { return ParseNumber(text); }

namespace {

// Reads a whole string as a finite number (blanks around it allowed).
std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // from_chars does not take a leading plus sign, so it is dropped here.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end pointer must reach the end of the text, so "12s" is refused rather than read as 12.
  // The finite test is needed because from_chars accepts "inf" and "nan".
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

double Number(const std::string& text, const std::string& option) {
  auto v = ParseNumber(text);
  if (!v) Refuse(TrHere(msg::app::run::not_finite, option, text));
  return *v;
}

// Rounds to the nearest tick instead of truncating: 0.3 / 0.1 is slightly below 3 in double
// precision and would otherwise give 2. A time between ticks moves to the nearest one, so 12.34 s
// becomes tick 123.
long Ticks(double t) { return std::lround(t / kTick); }

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, sep)) parts.push_back(part);
  // getline yields nothing after a final separator, so the empty last piece is added here: "1,2,"
  // gives "1", "2" and "". The callers then refuse the empty item instead of overlooking it. An
  // empty text gives no pieces.
  if (!text.empty() && text.back() == sep) parts.emplace_back();
  return parts;
}

Action ParseAction(const std::string& text) {
  const std::string where = "--at " + text;
  const auto colon = text.find(':');
  if (colon == std::string::npos) {
    Refuse(where + ": " + TrHere(msg::app::run::at_form));
  }
  Action a;
  a.text = text;
  a.time = Number(text.substr(0, colon), where + ": " + TrHere(msg::app::noun::time));
  if (a.time < 0) Refuse(where + ": " + TrHere(msg::app::run::time_negative));
  if (a.time > kMaxTime) Refuse(where + ": " + TrHere(msg::app::run::time_too_large));
  a.tick = Ticks(a.time);
  const std::string rest = text.substr(colon + 1);
  const auto colon2 = rest.find(':');
  if (colon2 == std::string::npos) {
    if (rest.empty()) Refuse(where + ": " + TrHere(msg::app::run::no_menu_callback));
    if (rest.find_first_of("= ") != std::string::npos) {
      // by name (KREV3Mode=1, SUBIR AirCtrl, falla FDFan pérdida 30): the words of a scenario line
      std::size_t column = 0;
      auto parsed = ParseScenarioAction(rest, column);
      if (auto* why = std::get_if<std::string>(&parsed)) Refuse(where + ": " + *why);
      Action named = std::move(std::get<Action>(parsed));
      named.text = text;
      named.origin.clear();
      named.logText = rest;
      named.time = a.time;
      named.tick = a.tick;
      return named;
    }
    a.menuCallback = rest;
    return a;
  }
  a.panel = rest.substr(0, colon2);
  std::string control = rest.substr(colon2 + 1);
  if (const auto eq = control.find('='); eq != std::string::npos) {
    a.value = control.substr(eq + 1);
    control = control.substr(0, eq);
  }
  const auto id = ParseNumber(control);
  if (!id || *id != std::floor(*id) || *id < 0 || *id > 1e6) {
    Refuse(where + ": " + TrHere(msg::app::run::not_a_control, control));
  }
  a.control = static_cast<int>(*id);
  return a;
}

// Checks an action against the loaded panels without running it; a control given by name gets the
// name of its panel.
void CheckAction(Action& a, Sim& s) {
  const std::string where = a.where();
  if (a.command || a.end) return;  // checked when read
  if (a.namedPanel) {
    const ui::PanelDef* def = s.ui.panelDef(s.*a.namedPanel);
    if (!def) Refuse(where + ": " + TrHere(msg::app::run::no_panel_for_control));
    a.panel = def->name;
  }
  if (a.toggleVar) return;  // a switch: pressed or not when it runs
  if (!a.menuCallback.empty()) {
    if (a.menuCallback == "PauseFun") {
      Refuse(where + ": " + TrHere(msg::app::run::no_pause));
    }
    if (auto why = s.ui.checkMenu(a.menuCallback)) Refuse(where + ": " + *why);
    return;
  }
  const int handle = s.ui.panelHandle(a.panel);
  if (handle < 0) Refuse(where + ": " + TrHere(msg::app::run::no_such_panel, a.panel));
  ui::OperatorInput input;
  if (a.value) input = *a.value;
  if (auto why = s.ui.checkCommit(handle, a.control, input)) Refuse(where + ": " + *why);
}

// Runs an action as the operator would; a refusal at run time is reported (by the panels on
// `err`, by the simulation as its pop-up says), recorded in `refused`, and the run goes on.
void RunAction(const Action& a, Sim& s, std::ostream& err, std::vector<std::string>& refused,
               std::string_view source = {}) {
  if (source.empty()) source = a.origin.empty() ? kFromCommandLine : kFromScenario;
  const std::string logText = a.logText.empty() ? a.text.substr(a.text.find(':') + 1) : a.logText;
  std::optional<std::string> why = LoggedAction(s, source, logText, [&]() -> std::optional<std::string> {
    if (a.command) {
      Perform(s, *a.command);
      return std::nullopt;  // the simulation's refusal, if any, is in lastRefusal
    }
    if (!a.menuCallback.empty()) return s.ui.pickMenu(a.menuCallback);
    const int panel = s.ui.panelHandle(a.panel);
    if (a.toggleVar) {
      // the switch toggles: pressed only when the mode is not already the one asked for
      if (static_cast<int>(a.toggleVar->read(s)) == a.toggleTo) return std::nullopt;
      return s.ui.commit(panel, a.control, s.ui.value(panel, a.control) == 0.0 ? 1.0 : 0.0);
    }
    ui::OperatorInput input;
    if (a.value) input = *a.value;
    return s.ui.commit(panel, a.control, input);
  });
  if (why) err << TrHere(msg::app::run::warning, a.where() + ": " + *why) << "\n";
  if (!why && s.lastRefusal) why = s.lastRefusal->text.here();
  if (why) refused.push_back(a.where() + ": " + *why);
}

// The control of a panel whose callback is `callback` (the confirm button of the test panel).
int ControlWithCallback(Sim& s, int panel, std::string_view callback) {
  const ui::PanelDef* def = s.ui.panelDef(panel);
  if (def) {
    for (const ui::ControlDef& c : def->controls) {
      if (c.callback == callback) return c.id;
    }
  }
  Refuse(TrHere(msg::app::run::no_control_with_callback, def ? def->name : std::string("?"), callback));
}

// For steps the run cannot do without: a refusal here ends the run, whereas one in RunAction is
// only noted.
void Must(std::optional<std::string> refusal, const std::string& what) {
  if (refusal) Refuse(what + ": " + *refusal);
}

// An output that cannot be written is refused before the run; nothing that exists is touched.
void CheckWritable(const std::string& path, const std::string& option) {
  if (auto why = CheckOutput(path)) Refuse(TrHere(msg::app::output::cannot_write, option, path, *why));
}

// The report is a web page: a name with another extension (informe.pdf, datos.csv) would promise
// what it is not. A name without an extension, a device or a FIFO may take it.
void CheckReportName(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!ext.empty() && ext != ".html" && ext != ".htm")
    Refuse(TrHere(msg::app::run::report_not_html, path));
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::string>& DefaultTrendVars() {
  static const std::vector<std::string> vars = {
      "GenRotorSpeed", "TurbPowerMW",      "DrumWtrVol",   "SupHtrOutTemp",
      "ReHtrOutTemp",  "FeedPmpTurbSpeed", "CircPmpSpeed", "CondPmpSpeed"};
  return vars;
}

std::string FormatNumber(double v) { return ShortestText(v); }

std::string MeaningHere(const CatalogueEntry& c) { return MeaningIn(c, CurrentLang()); }

namespace {

// One CSV field: quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text) {
  // Text without special characters goes out as it is. Otherwise it is wrapped in quotes and each
  // inner quote is doubled: a "b", c becomes "a ""b"", c".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// The action log as CSV: tick, simulated time, source, action and the refusal (empty: applied).
std::string WriteActionLog(const std::string& path, const ActionLog& log) {
  OutputFile file(path);
  if (!file.error().empty()) return file.error();
  std::ostream& out = file.stream();
  out << "tick,SimTime,source,action,refusal\n";
  for (const ActionRecord& a : log.records)
    out << a.tick << "," << FormatNumber(a.time) << "," << CsvField(a.source) << "," << CsvField(a.action) << ","
        << CsvField(a.refusal.es()) << "\n";
  return file.finish();
}

std::string Seconds(double t) {
  char text[40];
  std::snprintf(text, sizeof text, "%.1f s", t);
  return text;
}

// Puts the saved state in place of the start-up. Actions, saves and --until are times on its clock:
// those already past are refused.
void Restore(PreparedRun& r, const std::string& path, const std::string& where) {
  const std::string option = where.empty() ? "--ic" : where + ": ic";
  auto read = ReadStateSource(path, *r.console);
  if (auto* why = std::get_if<std::string>(&read)) Refuse(option + ": " + *why);
  LoadedState& loaded = std::get<LoadedState>(read);
  if (auto why = RestoreState(*r.console, loaded.state)) Refuse(TrHere(msg::app::run::quoted_file, option, path, *why));
  if (!loaded.missing.empty())
    r.notes.push_back(
        TrHere(msg::app::run::warning, TrHere(msg::app::run::quoted_file, "--ic", path, MissingText(loaded.missing))));
  r.restored = true;
  r.startTick = Ticks(r.console->SimTime);
  if (r.untilTicks < r.startTick)
    Refuse("--until: " + TrHere(msg::app::run::start_is_at, Seconds(r.console->SimTime)));
  for (const Action& a : r.actions)
    if (a.tick < r.startTick) Refuse(a.where() + ": " + TrHere(msg::app::run::start_is_at, Seconds(r.console->SimTime)));
}

// A scenario's set-up lines where the command line says nothing (the command line's options come
// first); its actions come before the --at ones of the same tick.
std::vector<Action> TakeScenario(RunOptions& o, bool& noSetUp) {
  auto read = ReadScenario(*o.scenario);
  if (auto* why = std::get_if<std::string>(&read)) Refuse(*why);
  Scenario& sc = std::get<Scenario>(read);
  const bool pointGiven = o.op || o.ic;
  auto take = [](std::optional<std::string>& option, std::optional<std::string>& fromFile) {
    if (!option && fromFile) option = std::move(fromFile);
  };
  if (!pointGiven && sc.ic) {
    // a file beside the scenario, else a name in the library or one shipped with the program
    const fs::path beside = fs::path(*o.scenario).parent_path() / *sc.ic;
    std::error_code ec;
    o.ic = fs::exists(beside, ec) ? beside.string() : ResolveIc(*sc.ic, o.icDir);
    o.icWhere = sc.icWhere;
  }
  if (!pointGiven && sc.op && !sc.noSetUp) take(o.op, sc.op);
  take(o.test, sc.test);
  take(o.testStart, sc.testStart);
  take(o.testLoops, sc.testLoops);
  take(o.until, sc.until);
  take(o.generatorDamping, sc.generatorDamping);
  noSetUp = sc.noSetUp && !pointGiven && !o.test;
  return std::move(sc.actions);
}

PreparedRun Prepare(const RunOptions& given) {
  PreparedRun r;
  RunOptions o = given;
  std::vector<Action> scenarioActions;
  if (o.scenario) {
    scenarioActions = TakeScenario(o, r.noSetUp);
    // a scenario that ends itself runs to its end
    for (const Action& a : scenarioActions)
      if (a.end && !o.until) o.until = ShortestText(a.time);
  }
  if (!o.until) Refuse(TrHere(msg::app::run::until_missing));
  r.until = Number(*o.until, "--until");
  if (r.until < 0) Refuse("--until: " + TrHere(msg::app::run::time_negative));
  if (r.until > kMaxTime) Refuse("--until: " + TrHere(msg::app::run::seconds_too_large, *o.until));
  r.untilTicks = Ticks(r.until);

  if (o.ic && o.op) Refuse(TrHere(msg::app::run::ic_and_op));
  if (o.test) {
    const double t = Number(*o.test, "--test");
    if (t != 1 && t != 2) Refuse("--test: " + TrHere(msg::app::run::tests_are));
    r.test = static_cast<int>(t);
  }
  r.op = r.test == 2 ? 77.5 : 100.0;  // the point the test sets, or the default
  for (const std::string& text : o.save) {
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
      Refuse("--save " + text + ": " + TrHere(msg::app::run::save_form));
    const double t = Number(text.substr(0, colon), "--save " + text + ": " + TrHere(msg::app::noun::time));
    if (t < 0 || t > kMaxTime) Refuse("--save " + text + ": " + TrHere(msg::app::run::save_time_range));
    r.saves.push_back({Ticks(t), text, text.substr(colon + 1)});
  }
  std::stable_sort(r.saves.begin(), r.saves.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
  if (!o.saveDescription.empty() && o.save.empty()) Refuse(TrHere(msg::app::run::description_needs_save));
  r.saveDescription = o.saveDescription;
  if (o.op) {
    const double v = Number(*o.op, "--op");
    if (v != 100.0 && v != 77.5) Refuse(TrHere(msg::app::run::points_are));
    if (r.test == 1 && v != 100.0) Refuse(TrHere(msg::app::run::op_contradicts_test1));
    if (r.test == 2 && v != 77.5) Refuse(TrHere(msg::app::run::op_contradicts_test2));
    r.op = v;
  }
  if (!r.test && (o.testStart || o.testLoops)) Refuse(TrHere(msg::app::run::test_options_need_test));
  if (o.testStart) {
    r.testStart = Number(*o.testStart, "--test-start");
    if (*r.testStart > kMaxTime)
      Refuse("--test-start: " + TrHere(msg::app::run::seconds_too_large, *o.testStart));
  }
  if (o.testLoops && !o.testLoops->empty()) {
    for (const std::string& item : Split(*o.testLoops, ',')) {
      const auto n = ParseNumber(item);
      if (!n || (*n != 1 && *n != 2 && *n != 3)) {
        Refuse("--test-loops: " + TrHere(msg::app::run::not_a_loop, item));
      }
      if (std::find(r.testLoops.begin(), r.testLoops.end(), static_cast<int>(*n)) != r.testLoops.end())
        Refuse("--test-loops: " + TrHere(msg::app::run::loop_twice, item));
      r.testLoops.push_back(static_cast<int>(*n));
    }
  }

  if (o.every) {
    const double e = Number(*o.every, "--every");
    if (e > kMaxTime) Refuse("--every: " + TrHere(msg::app::run::seconds_too_large, *o.every));
    r.every = Ticks(e);
    if (r.every < 1 || std::fabs(static_cast<double>(r.every) * kTick - e) > 1e-9 * std::max(1.0, e)) {
      Refuse("--every: " + TrHere(msg::app::run::not_a_tick_multiple, *o.every));
    }
  }

  if (o.generatorDamping) {
    const double d = Number(*o.generatorDamping, "--generator-damping");
    if (auto why = CheckCommand(SetGeneratorDamping{d})) Refuse("--generator-damping: " + *why);
    r.generatorDamping = d;
  }

  r.actions = std::move(scenarioActions);
  for (const std::string& text : o.at) r.actions.push_back(ParseAction(text));
  for (const Action& a : r.actions)
    if (a.tick > r.untilTicks) Refuse(a.where() + ": " + TrHere(msg::app::run::after_until, *o.until));

  r.columns = {FindVariable("SimTime")};
  const std::vector<std::string> names = o.vars ? Split(*o.vars, ',') : DefaultTrendVars();
  for (const std::string& name : names) {
    const CatalogueEntry* e = FindVariable(name);
    if (!e) Refuse("--vars: " + TrHere(msg::app::run::no_such_variable_see_vars, name, VariableSuggestion(name)));
    if (std::find(r.columns.begin(), r.columns.end(), e) == r.columns.end()) r.columns.push_back(e);
  }

  if (r.testStart) {
    if (auto why = CheckValue(*RuleOf(SetTestStart{*r.testStart}), *r.testStart)) Refuse("--test-start: " + *why);
  }

  if (r.actions.empty() && !o.uir && !o.ic && o.save.empty() && !o.log && !o.scenario && !o.panels) {
    // nothing needs the panels: the engine alone
    r.bare = std::make_unique<Engine>();
    if (!o.stageOrder.empty()) UsePlant(*r.bare, o.stageOrder);
  } else {
    // the program, its panels loaded; the actions checked against them
    r.console = o.uir ? std::make_unique<Sim>(o.uir) : std::make_unique<Sim>();
    if (!o.stageOrder.empty()) UsePlant(*r.console, o.stageOrder);
    if (ProgramSetUp(*r.console) == -1)
      Refuse(TrHere(msg::app::run::panels_not_loaded, r.console->ui.lastCallError()));
    for (Action& a : r.actions) CheckAction(a, *r.console);
    if (o.ic) Restore(r, *o.ic, o.icWhere);
  }
  for (const PreparedRun::Save& sv : r.saves) {
    if (sv.tick > r.untilTicks) Refuse("--save " + sv.option + ": " + TrHere(msg::app::run::save_after_until, *o.until));
    if (sv.tick < r.startTick) Refuse("--save " + sv.option + ": " + TrHere(msg::app::run::save_before_start));
    CheckWritable(sv.path, "--save");
  }
  std::stable_sort(r.actions.begin(), r.actions.end(),
                   [](const Action& a, const Action& b) { return a.tick < b.tick; });
  return r;
}

// The algebraic values of the plant's equations at its present state: the stage evaluated until
// they repeat (values read from a later module come from the pass before), without integrating.
void SettleAlgebraic(Engine& e) {
  for (int pass = 0; pass < 50; ++pass) {
    const Plant before = e.p;
    for (StepFn module : e.stageOrder) module(e.p);
    if (std::memcmp(&before, &e.p, sizeof(Plant)) == 0) return;
  }
}

// Steps the run to --until, a limit of simulation or the end of the program (`ended`);
// `onTick(rowDue)` after every tick, `tick()` steps once and `act(k)` runs the actions due after
// k ticks.
template <class TickFn, class ActFn, class EndedFn, class SaveFn>
void StepToTheEnd(PreparedRun& r, Engine& e, TickFn tick, ActFn act, EndedFn ended, SaveFn save,
                  const std::function<void(bool rowDue)>& onTick) {
  long ticks = r.startTick;
  save(ticks);
  if (r.started) r.started(e);
  if (r.startRow) {
    // the state the run starts from, with the algebraic values its equations give for it (on a
    // copy: the run itself goes on untouched)
    Engine probe = e;
    SettleAlgebraic(probe);
    r.startRow(probe);
  }
  auto step = [&] {
    const double before = e.NextDisplayTime;
    tick();
    ++ticks;
    const bool refreshed = e.NextDisplayTime != before;
    onTick(r.every ? ticks % r.every == 0 : refreshed);
    act(ticks);
    save(ticks);
  };
  while (ticks < r.untilTicks && !ended() && !e.limitStop) step();
  // The running sum of 0.1 can sit a hair below T: one more tick gives the refresh due at T.
  if (!ended() && !e.limitStop && e.NextDisplayTime <= r.until) step();
}

// The set-up through the panels as an operator does it: the point, the damping, the test armed
// with its start and loops; START is left to the caller, after the actions at the first tick.
void SetUpWithPanels(PreparedRun& r, std::ostream& err) {
  Sim& s = *r.console;
  if (r.onMessage) {
    s.ui.onPopup = [&r](const ui::Popup& p) { r.onMessage(p.title.here(), p.text.here()); };
  } else {
    s.ui.onPopup = nullptr;
  }
  for (const std::string& note : r.notes) err << note << "\n";
  // the set-up as the operator's actions, each in the action log
  auto pick = [&](const char* callback) {
    return LoggedAction(s, kFromCommandLine, callback, [&] { return s.ui.pickMenu(callback); });
  };
  auto commit = [&](int control, std::optional<double> value) {
    std::string action = "ParPanel:" + std::to_string(control);
    if (value) action += "=" + FormatNumber(*value);
    return LoggedAction(s, kFromCommandLine, action, [&] {
      return value ? s.ui.commit(s.ParPanel, control, *value) : s.ui.commit(s.ParPanel, control);
    });
  };
  if (!r.restored && !r.noSetUp) Must(pick(r.op == 100.0 ? "StdySt100" : "StdySt77"), "--op");
  if (r.generatorDamping) {
    const auto refused = Perform(s, SetGeneratorDamping{*r.generatorDamping});
    LogAction(s, kFromCommandLine, DampingText(*r.generatorDamping), refused ? refused->text : Text());
    if (refused) Refuse("--generator-damping: " + refused->text.here());
  }
  if (s.p.GenDamping != 0.0) {
    err << TrHere(msg::app::run::warning, GeneratorDampingDeparture(s.p.GenDamping)) << "\n";
    r.dampingSaid = s.p.GenDamping;
  }
  if (r.test && r.restored) {
    // the plant as restored, the test's start on its clock (by default at once)
    ArmTestOnPlant arm{r.test, r.testStart.value_or(s.SimTime), {}};
    for (int n : r.testLoops) arm.loops[n - 1] = 1;
    const auto refused = Perform(s, arm);
    LogAction(s, kFromCommandLine, ArmTestText(arm), refused ? refused->text : Text());
    if (refused) Refuse("--test: " + refused->text.here());
  } else if (r.test) {
    Must(pick(r.test == 1 ? "Test1100" : "Test277"), "--test");
    if (r.testStart) Must(commit(kTestStartControl, *r.testStart), "--test-start");
    for (int n : r.testLoops) Must(commit(kTestMarkControl[n - 1], 1.0), "--test-loops");
    Must(commit(ControlWithCallback(s, s.ParPanel, "HideParPanel"), std::nullopt), "--test");
  }
}

// Sets the run up through the panels as an operator does it, starts it and steps it to the end.
int ExecuteWithPanels(PreparedRun& r, const std::function<void(bool rowDue)>& onTick,
                      std::ostream& err) {
  Sim& s = *r.console;
  SetUpWithPanels(r, err);
  auto pick = [&](const char* callback) {
    return LoggedAction(s, kFromCommandLine, callback, [&] { return s.ui.pickMenu(callback); });
  };
  auto next = r.actions.begin();
  bool finished = false;  // a scenario's `fin`
  auto act = [&](long ticks) {
    for (; !finished && next != r.actions.end() && next->tick == ticks; ++next) {
      if (next->end) {
        finished = true;
      } else {
        RunAction(*next, s, err, r.refused);
      }
    }
  };
  act(r.startTick);
  if (!finished && !s.ui.quitRequested() && s.SimRunning == 0) Must(pick("StartFun"), "START");
  auto nextSave = r.saves.begin();
  auto save = [&](long ticks) {
    for (; nextSave != r.saves.end() && nextSave->tick == ticks; ++nextSave) {
      const StateInfo info{std::filesystem::path(nextSave->path).stem().string(), r.saveDescription,
                           "calda run --save " + nextSave->option, NowUtc()};
      if (auto why = WriteStateFile(nextSave->path, CaptureState(s), info)) Refuse("--save: " + *why);
    }
  };
  StepToTheEnd(r, s, [&] { s.ui.tick(); }, act, [&] { return finished || s.ui.quitRequested(); }, save, onTick);
  return s.limitStop ? kExitLimit : kExitDone;
}

// The same set-up as commands to the engine alone: the operating point, the test with its start
// and loops confirmed, START; the engine's notices go where the panels' pop-ups would.
int ExecuteBare(PreparedRun& r, const std::function<void(bool rowDue)>& onTick, std::ostream& err) {
  Engine& e = *r.bare;
  auto tell = [&] {
    if (r.onMessage)
      for (const Notice& n : e.notices) r.onMessage(n.title.here(), n.text.here());
    e.notices.clear();
  };
  auto send = [&](const Command& c, const std::string& what) {
    const auto refused = Apply(e, c);
    tell();
    if (refused) Refuse(what + ": " + refused->text.here());
  };
  send(ChooseOperatingPoint{r.op == 100.0 ? OperatingPointId::Load100 : OperatingPointId::Load77}, "--op");
  if (r.generatorDamping) send(SetGeneratorDamping{*r.generatorDamping}, "--generator-damping");
  if (e.p.GenDamping != 0.0) {
    err << TrHere(msg::app::run::warning, GeneratorDampingDeparture(e.p.GenDamping)) << "\n";
    r.dampingSaid = e.p.GenDamping;
  }
  if (r.test) {
    send(ArmTest{r.test}, "--test");
    if (r.testStart) send(SetTestStart{*r.testStart}, "--test-start");
    for (int n : r.testLoops) send(MarkTestLoop{n, 1}, "--test-loops");
    send(ConfirmTest{}, "--test");
  }
  send(StartRun{}, "START");
  StepToTheEnd(r, e, [&] { Tick(e); tell(); }, [](long) {}, [] { return false; }, [](long) {}, onTick);
  return e.limitStop ? kExitLimit : kExitDone;
}

int Execute(PreparedRun& r, const std::function<void(bool rowDue)>& onTick, std::ostream& err) {
  return r.console ? ExecuteWithPanels(r, onTick, err) : ExecuteBare(r, onTick, err);
}

}  // namespace

std::string StopText(const LimitStop& stop) {
  return TrHere(msg::app::run::stop, stop.name, FormatNumber(stop.value), stop.time, stop.reason);  // the tick's time
}

// Gives the refusal as text instead of an exception. Only bad input and resource errors are
// converted; anything else passes through to the caller.
std::variant<PreparedRun, std::string> PrepareRun(const RunOptions& o) {
  try {
    return Prepare(o);
  } catch (const BadInput& e) {
    return e.message;
  } catch (const ui::ResourceError& e) {
    return std::string(e.what());
  }
}

// Two outputs that are the same file would leave one of them lost, and an output that is an input
// would destroy it: the refusal (files compared after following links; /dev/null and the like may
// take several outputs).
std::optional<std::string> SameFileRefusal(const std::vector<std::pair<std::string, std::string>>& outputs,
                                           const std::vector<std::pair<std::string, std::string>>& inputs) {
  struct Seen {
    const std::pair<std::string, std::string>* file;
    bool input;
    std::optional<std::string> id;
  };
  std::vector<Seen> seen;
  for (const auto& f : inputs) seen.push_back({&f, true, FileIdentity(f.second)});
  for (const auto& f : outputs) {
    const std::optional<std::string> id = FileIdentity(f.second);
    for (const Seen& other : seen) {
      if (!id || other.id != id) continue;
      const auto& [option, path] = *other.file;
      if (other.input)
        return TrHere(msg::app::run::input_destroyed, f.first, f.second, option, path);
      return TrHere(msg::app::run::output_lost, f.first, f.second, option, path);
    }
    seen.push_back({&f, false, id});
  }
  return std::nullopt;
}

// Checks the form and the time only; whether the panel and control exist is not known here.
std::variant<Action, std::string> ParseAtAction(const std::string& text) {
  try {
    return ParseAction(text);
  } catch (const BadInput& e) {
    return e.message;
  }
}

// For a caller that prepared the run itself: a refusal during the run becomes a line on `err` and
// the bad-input status.
int ExecuteRun(PreparedRun& r, const std::function<void(bool rowDue)>& onTick, std::ostream& err) {
  try {
    return Execute(r, onTick, err);
  } catch (const BadInput& e) {
    err << e.message << "\n";
    return kExitBadInput;
  }
}

namespace {

// --accept NAME:CENTER±TOL[@FROM] ("+-" for ±): the variable within the band from FROM s on.
ReportCriterion ParseCriterion(const std::string& text) {
  const std::string where = "--accept " + text;
  ReportCriterion c;
  c.text = text;
  const auto colon = text.find(':');
  if (colon == std::string::npos) Refuse(where + ": " + TrHere(msg::app::run::accept_form));
  c.name = text.substr(0, colon);
  if (!FindVariable(c.name))
    Refuse(where + ": " + TrHere(msg::app::run::no_such_variable, c.name, VariableSuggestion(c.name)));
  std::string rest = text.substr(colon + 1);
  if (const auto at = rest.find('@'); at != std::string::npos) {
    c.from = Number(rest.substr(at + 1), where + ": " + TrHere(msg::app::noun::start));
    if (c.from < 0 || c.from > kMaxTime) Refuse(where + ": " + TrHere(msg::app::run::accept_start_range));
    rest = rest.substr(0, at);
  }
  std::size_t pm = rest.find("±"), width = 2;
  if (pm == std::string::npos) {
    pm = rest.find("+-");
    width = 2;
  }
  if (pm == std::string::npos) Refuse(where + ": " + TrHere(msg::app::run::accept_no_tolerance));
  c.center = Number(rest.substr(0, pm), where + ": " + TrHere(msg::app::noun::center));
  c.tolerance = Number(rest.substr(pm + width), where + ": " + TrHere(msg::app::noun::tolerance));
  if (c.tolerance < 0) Refuse(where + ": " + TrHere(msg::app::run::tolerance_negative));
  return c;
}

// The set-point of a measurement, in its unit (name and factor), where a loop holds it on one.
std::optional<std::pair<std::string, double>> SetPointOf(const std::string& measured) {
  static const std::pair<const char*, std::pair<const char*, double>> kPairs[] = {
      {"FwValvePressDrop", {"KREV1SP", 1.0}},     {"SupHtrOutPress", {"KREV2SP", 1.0}},
      {"SupHtrOutTemp", {"KREV3SP", 1.0}},        {"ReHtrOutTemp", {"SP_ReHtrTempCtrl", 1.0}},
      {"DrumLevel", {"SP_DrumLevelCtrl", 1.0}},   {"DtrLvl", {"SP_DtrLevelCtrl", 1.0}},
      {"FncPress", {"SP_FncPressCtrl", 1.0}},     {"GenRotorSpeed", {"SP_SpeedCtrlUnit", 1.0}},
      {"TurbPowerMW", {"SP_LoadCtrlUnit", plant::kMWPerDemand}},
  };
  for (const auto& [name, sp] : kPairs)
    if (measured == name) return std::pair<std::string, double>(sp.first, sp.second);
  return std::nullopt;
}

}  // namespace

int RunBatch(const RunOptions& o, std::ostream& out, std::ostream& err) {
  try {
    PreparedRun r = Prepare(o);
    Engine& s = r.engine();
    if (o.csv != "-") CheckWritable(o.csv, "--csv");
    MatWriterFunction writeMat = nullptr;
    if (o.mat) {
      CheckWritable(*o.mat, "--mat");
      auto writer = MatWriter();
      if (const auto* why = std::get_if<std::string>(&writer)) Refuse("--mat: " + *why);
      writeMat = std::get<MatWriterFunction>(writer);
    }
    if (o.report) {
      CheckReportName(*o.report);
      CheckWritable(*o.report, "--report");
    }
    std::vector<std::pair<std::string, std::string>> outputs, inputs;
    if (o.uirPath) inputs.push_back({"--ui", *o.uirPath});
    if (o.csv != "-") outputs.push_back({"--csv", o.csv});
    if (o.mat) outputs.push_back({"--mat", *o.mat});
    if (o.report) outputs.push_back({"--report", *o.report});
    if (o.log) {
      CheckWritable(*o.log, "--log");
      outputs.push_back({"--log", *o.log});
    }
    for (const PreparedRun::Save& sv : r.saves) outputs.push_back({"--save", sv.path});
    if (o.ic) inputs.push_back({"--ic", *o.ic});
    if (auto why = SameFileRefusal(outputs, inputs)) Refuse(*why);
    // the report's series: load and power, main steam, reheat, drum level, the feedwater valve's
    // pressure drop, and each adaptive loop's output and mode
    static const char* const kReportVars[] = {
        "SP_LoadCtrlUnit", "TurbPowerMW", "SupHtrOutPress", "SupHtrOutTemp", "ReHtrOutTemp",
        "DrumLevel", "FwValvePressDrop", "FeedPmpTurbCtrlOut", "KREV1Mode", "PresCtrlOut",
        "KREV2Mode", "SupHtrTempCtrlOut", "KREV3Mode"};
    std::vector<const CatalogueEntry*> reportVars;
    std::vector<std::vector<double>> reportSeries;
    std::vector<double> reportTime;
    std::vector<ReportCriterion> criteria;
    for (const std::string& text : o.accept) criteria.push_back(ParseCriterion(text));
    // the set-points drawn with their measurements (in the measurement's unit)
    std::vector<const CatalogueEntry*> setPoints;
    std::vector<std::vector<double>> setPointSeries;
    std::vector<double> setPointScale;
    if (o.report) {
      auto add = [&](const CatalogueEntry* c) {
        if (std::find(reportVars.begin(), reportVars.end(), c) == reportVars.end()) reportVars.push_back(c);
      };
      for (const char* name : kReportVars) add(FindVariable(name));
      for (std::size_t i = 1; i < r.columns.size(); ++i) add(r.columns[i]);  // the user's --vars
      for (const ReportCriterion& c : criteria) add(FindVariable(c.name));
      reportSeries.resize(reportVars.size());
      for (const CatalogueEntry* v : reportVars) {
        const auto pair = SetPointOf(v->name);
        setPoints.push_back(pair ? FindVariable(pair->first) : nullptr);
        setPointScale.push_back(pair ? pair->second : 1.0);
      }
      setPointSeries.resize(reportVars.size());
    }
    // the criteria's variables at the rows, for their verdicts with or without a report
    std::vector<double> acceptTime;
    std::vector<std::vector<double>> acceptSeries(criteria.size());
    std::vector<const CatalogueEntry*> acceptVars;
    for (const ReportCriterion& c : criteria) acceptVars.push_back(FindVariable(c.name));
    std::vector<ReportMark> marks;
    std::array<int, 3> modes{};
    bool modesKnown = false;
    Progress progress(err, o.progressTerminal, o.progressAsked);
    const double startTime = static_cast<double>(r.startTick) * kTick;
    long sinceReport = 0;
    r.onMessage = [&err, &progress](const std::string& title, const std::string& text) {
      progress.clear();
      err << TrHere(msg::app::run::popup, title, text) << "\n";
    };

    std::optional<OutputFile> file;
    if (o.csv != "-") {
      file.emplace(o.csv);
      if (!file->error().empty()) Refuse(TrHere(msg::app::output::cannot_write, "--csv", o.csv, file->error()));
    }
    std::ostream& csv = file ? file->stream() : out;
    const TrendCsv trend(r.columns, s);
    if (o.unitsHeader || o.tickTime) {
      for (std::size_t i = 0; i < r.columns.size(); ++i) {
        const CatalogueEntry* c = r.columns[i];
        csv << (i ? "," : "") << c->name;
        if (o.unitsHeader) csv << " [" << c->unit << "]";
        if (i == 0 && o.tickTime) csv << ",TickTime" << (o.unitsHeader ? " [s]" : "");
      }
      csv << "\n";
    } else {
      trend.header(csv);
    }
    std::vector<std::vector<double>> series(o.mat ? r.columns.size() : 0);
    std::vector<double> tickSeries;
    auto writeRow = [&](const TrendCsv& values, Engine& from) {
      if (o.tickTime) {
        const double ticks = static_cast<double>(std::llround(from.SimTime * 10.0)) / 10.0;
        for (std::size_t i = 0; i < r.columns.size(); ++i) {
          csv << (i ? "," : "") << ShortestText(values.value(i));
          if (i == 0) csv << "," << ShortestText(ticks);
        }
        csv << "\n";
        if (o.mat) tickSeries.push_back(ticks);
      } else {
        values.row(csv);
      }
      if (o.mat)
        for (std::size_t i = 0; i < r.columns.size(); ++i) series[i].push_back(values.value(i));
      if (!criteria.empty()) {
        acceptTime.push_back(from.SimTime);
        for (std::size_t k = 0; k < criteria.size(); ++k) acceptSeries[k].push_back(acceptVars[k]->read(from));
      }
      if (o.report) {
        reportTime.push_back(from.SimTime);
        for (std::size_t i = 0; i < reportVars.size(); ++i) {
          reportSeries[i].push_back(reportVars[i]->read(from));
          if (setPoints[i]) setPointSeries[i].push_back(setPointScale[i] * setPoints[i]->read(from));
        }
      }
    };
    if (o.fromZero) r.startRow = [&](Engine& probe) { writeRow(TrendCsv(r.columns, probe), probe); };
    double damping = 0.0;  // the generator's damping, when some tick ran with it
    const int status = Execute(
        r,
        [&](bool rowDue) {
          if (s.p.GenDamping != 0.0) damping = s.p.GenDamping;  // the latest it ran with
          if (rowDue) writeRow(trend, s);
          if (o.report) {
            for (int n = 1; n <= 3; ++n) {
              const int mode = s.loop(n).Mode;
              if (modesKnown && mode != modes[n - 1])
                marks.push_back(
                    {ReportMark::Kind::Mode, s.SimTime, TrHere(msg::app::report::mode_change, n, modes[n - 1], mode)});
              modes[n - 1] = mode;
            }
            modesKnown = true;
          }
          if (++sinceReport == 64) {
            sinceReport = 0;
            progress.run(s.SimTime, startTime, r.until);
          }
        },
        err);
    progress.finish();
    // a damping set while the run went on (a scenario's GenDamping) is said too
    if (damping != 0.0 && r.dampingSaid == 0.0)
      err << TrHere(msg::app::run::warning, GeneratorDampingDeparture(damping)) << "\n";
    // the criteria judged on their variables' rows, for stderr and the report
    if (!criteria.empty()) {
      ReportData judged;
      judged.time = std::move(acceptTime);
      for (std::size_t k = 0; k < criteria.size(); ++k)
        judged.series.push_back({criteria[k].name, "", "", std::move(acceptSeries[k])});
      judged.criteria = std::move(criteria);
      JudgeCriteria(judged);
      criteria = std::move(judged.criteria);
    }
    const std::string csvFailure = file ? file->finish() : (out.flush() ? "" : TrHere(msg::app::run::write_failed));
    if (!csvFailure.empty()) {
      err << "calda run: " << TrHere(msg::app::run::output_not_written, o.csv, csvFailure) << "\n";
      return kExitBadInput;
    }
    if (o.log) {
      if (const std::string why = WriteActionLog(*o.log, s.actions); !why.empty()) {
        err << "calda run: " << TrHere(msg::app::output::could_not_write, "--log", *o.log, why) << "\n";
        return kExitBadInput;
      }
    }
    if (o.mat) {
      std::vector<std::string> names, units, meanings;
      for (const CatalogueEntry* c : r.columns) {
        names.push_back(c->name);
        units.push_back(c->unit);
        meanings.push_back(MeaningHere(*c));
      }
      if (o.tickTime) {
        names.insert(names.begin() + 1, "TickTime");
        units.insert(units.begin() + 1, "s");
        meanings.insert(meanings.begin() + 1, TrHere(msg::app::run::tick_time_meaning));
        series.insert(series.begin() + 1, std::move(tickSeries));
      }
      if (const std::string why = writeMat(*o.mat, names, series, units, meanings); !why.empty()) {
        err << "calda run: --mat: " << why << "\n";
        return kExitBadInput;
      }
    }
    if (o.report) {
      ReportData data;
      data.title = r.test == 1   ? TrHere(msg::app::report::title_test1)
                   : r.test == 2 ? TrHere(msg::app::report::title_test2)
                                 : TrHere(msg::app::report::title_point, r.op == 100.0 ? "100 %" : "77.5 %");
      data.commandLine = o.commandLine;
      data.time = std::move(reportTime);
      for (std::size_t i = 0; i < reportVars.size(); ++i) {
        ReportSeries shown{reportVars[i]->name, reportVars[i]->unit, MeaningHere(*reportVars[i]),
                           std::move(reportSeries[i])};
        if (setPoints[i]) {
          shown.setPointName = setPoints[i]->name;
          shown.setPoint = std::move(setPointSeries[i]);
        }
        for (std::size_t k = 0; k < criteria.size(); ++k)
          if (criteria[k].name == shown.name) shown.bands.push_back(k);
        data.series.push_back(std::move(shown));
      }
      data.criteria = criteria;  // judged
      data.version = std::string("calda ") + kProgramVersion + " · " + BuildText();
      data.date = NowUtc();
      // the test's times, the operator's actions and the alarms raised, with the mode changes
      if (s.Test1Armed || s.Test2Armed || s.TestDone) {
        marks.push_back({ReportMark::Kind::Test, s.TestStartTime, TrHere(msg::app::report::test_start)});
        marks.push_back({ReportMark::Kind::Test, s.TestEndTime, TrHere(msg::app::report::ramp_end)});
        if (s.TestSwitchDelay > 0)
          marks.push_back({ReportMark::Kind::Test, s.TestEndTime + s.TestSwitchDelay,
                           TrHere(msg::app::report::loops_adapt_again)});
      }
      for (const ActionRecord& a : s.actions.records)
        marks.push_back({ReportMark::Kind::Action, a.time,
                         a.refusal.empty() ? TrHere(msg::app::report::action, a.action, SourceText(a.source))
                                           : TrHere(msg::app::report::action_refused, a.action, SourceText(a.source), a.refusal)});
      for (const AlarmEvent& ev : s.alarms.history)
        if (ev.kind == AlarmEventKind::Raised)
          marks.push_back({ReportMark::Kind::Alarm, ev.time,
                           std::string(kAlarms[ev.alarm].name) + ": " + TrHere(kAlarms[ev.alarm].text)});
      std::stable_sort(marks.begin(), marks.end(), [](const ReportMark& x, const ReportMark& y) { return x.time < y.time; });
      data.marks = std::move(marks);
      static const char* const kStations[] = {"FeedPmpTurbCtrl", "PresCtrl", "SupHtrTempCtrl"};
      for (int n = 1; n <= 3; ++n) {
        const AdaptiveLoop& L = s.loop(n);
        data.loops.push_back({n, kStations[n - 1], L.Perf, L.IaeErr, L.IaeOut, L.InTest != 0});
      }
      data.status = status == kExitLimit ? TrHere(msg::app::report::stopped, StopText(*s.limitStop)) : "ok";
      if (damping != 0.0 || r.dampingSaid != 0.0)
        data.departures.push_back(GeneratorDampingDeparture(damping != 0.0 ? damping : r.dampingSaid));
      if (const std::string why = WriteReport(*o.report, data); !why.empty()) {
        err << "calda run: --report: " << why << "\n";
        return kExitBadInput;
      }
    }
    for (const ReportCriterion& c : criteria) {
      err << TrHere(msg::app::run::verdict, c.text, TrHere(Verdict(c)));
      if (c.judged) err << TrHere(msg::app::run::deviation, c.maxDeviation, Seconds(c.worstTime));
      err << "\n";
    }
    if (status == kExitLimit)
      err << "calda run: " << TrHere(msg::app::run::stopped_by_limit, StopText(*s.limitStop)) << "\n";
    return status;
  } catch (const BadInput& e) {
    err << "calda run: " << e.message << "\n";
    return kExitBadInput;
  } catch (const ui::ResourceError& e) {
    err << "calda run: " << e.what() << "\n";
    return kExitBadInput;
  }
}

std::optional<std::string> SetUpStepwise(PreparedRun& r, std::ostream& err) {
  try {
    if (!r.console) Refuse(TrHere(msg::app::run::no_panels));
    SetUpWithPanels(r, err);
    return std::nullopt;
  } catch (const BadInput& e) {
    return e.message;
  }
}

std::optional<std::string> CheckActionOnPanels(Action& a, Sim& s) {
  try {
    CheckAction(a, s);
    return std::nullopt;
  } catch (const BadInput& e) {
    return e.message;
  }
}

std::optional<std::string> RunActionNow(const Action& a, Sim& s, std::string_view source, std::ostream& err) {
  std::vector<std::string> refused;
  RunAction(a, s, err, refused, source);
  if (refused.empty()) return std::nullopt;
  return refused.front();
}

}  // namespace app
