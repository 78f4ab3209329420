/*
 * Turns the text of a scenario into a list of checked actions, or into one error message that
 * carries its place. ParseScenario cuts the text into lines, and ParseLine sends each one either
 * to a set-up field of Scenario or, when it starts with a time, through ParseActionText, which
 * fills an Action. The helpers pass views into the line's own buffer, so that an error's column
 * can be worked out from a pointer. A helper that finds a mistake throws through Fail, and the
 * public parsing functions catch the error and return it as text. ParseScenarioAction uses the
 * same action grammar for a single action without a time.
 */
#include "app/scenario.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/control_names.h"
#include "core/text.h"
#include "engine/alarms.h"
#include "engine/catalogue.h"
#include "engine/input_rules.h"

namespace app {

// The variables and stations a name could have been meant as, when it is none: those that differ
// by the fewest letters (case aside), at most three.
std::string Suggestion(std::string_view given, const std::vector<std::string>& known) {
  auto lower = [](std::string_view s) {
    std::string l(s);
    for (char& c : l) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return l;
  };
  const std::string g = lower(given);
  // Edit distance (insertions, deletions and substitutions cost 1 each) kept in one row instead of
  // a full table. On entry to pass i, row[j] is the distance between the first i-1 letters of a
  // and the first j of b.
  auto distance = [](const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
      std::size_t diag = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= b.size(); ++j) {
        // The old row[j] is saved before it is overwritten, because the next column needs it as
        // its diagonal.
        const std::size_t up = row[j];
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
        diag = up;
      }
    }
    return row[b.size()];
  };
  std::vector<std::pair<std::size_t, std::string>> near;
  for (const std::string& k : known) {
    const std::size_t d = distance(g, lower(k));
    // Two edits are accepted for names under 12 letters, then a quarter of the length: a 16-letter
    // name allows 4.
    if (d <= std::max<std::size_t>(2, g.size() / 4)) near.emplace_back(d, k);
  }
  // Stable, so names at the same distance stay in the order of `known` and the suggestion is
  // repeatable.
  std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string text;
  for (std::size_t i = 0; i < near.size() && i < 3; ++i) text += (i ? ", " : "") + near[i].second;
  return text.empty() ? "" : TrHere(msg::app::scenario::did_you_mean, text);
}

std::string VariableSuggestion(std::string_view given) {
  // Built on the first call and kept, so later unknown names don't copy the catalogue again.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const CatalogueEntry& c : Catalogue()) all.push_back(c.name);
    return all;
  }();
  return Suggestion(given, names);
}

namespace {

constexpr double kTick = 0.1;  // s of simulated time per tick

// Thrown only through Fail. It doesn't derive from std::exception, so a handler for that type
// won't stop it: the helpers below must run under one of the handlers at the end of the file.
struct ScenarioError {
  std::size_t column;  // 1-based
  std::string message;
};

[[noreturn]] void Fail(std::size_t column, std::string message) { throw ScenarioError{column, std::move(message)}; }

// "«TEXT» no es un número finito"
std::string NotFinite(std::string_view text) { return TrHere(msg::app::scenario::not_finite, text); }

// The carriage return counts as blank because lines are cut at '\n' alone; a file with CRLF
// endings would otherwise carry '\r' into its last word.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A word of the line and the column it starts at (1-based).
struct Word {
  std::string_view text;
  // Counted within the text given to Words. When that text is only part of a line, the caller must
  // add the part's own offset.
  std::size_t column;
};

std::vector<Word> Words(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && Blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !Blank(line[i])) ++i;
    if (i > start) words.push_back({line.substr(start, i - start), start + 1});
  }
  return words;
}

// The result points into the same buffer even when nothing is left, so ColumnOf still gives a
// usable place for an empty value.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// The column (1-based) of `part`, a view into `line`.
std::size_t ColumnOf(std::string_view line, std::string_view part) {
  // Valid only if both views share one buffer; a copied string here would give a meaningless
  // column.
  return static_cast<std::size_t>(part.data() - line.data()) + 1;
}

std::vector<std::string> SettingNames() {
  // GenDamping is added by hand because NamedSetting handles it as an engine setting, apart from
  // the named controls.
  std::vector<std::string> names{"GenDamping"};
  for (const NamedControl& c : NamedControls())
    if (c.kind == NamedControl::Kind::Value || c.kind == NamedControl::Kind::Toggle) names.push_back(c.name);
  return names;
}

std::vector<std::string> StationNames() {
  std::vector<std::string> names;
  // Taking only the Up kind and skipping names already found lists a station once.
  for (const NamedControl& c : NamedControls())
    if (c.kind == NamedControl::Kind::Up && std::find(names.begin(), names.end(), c.name) == names.end())
      names.push_back(c.name);
  return names;
}

// `what` names the value for its message ("el valor").
double Value(std::string_view line, std::string_view text, TextId what) {
  if (text.empty()) Fail(ColumnOf(line, text), TrHere(msg::app::scenario::missing, TrHere(what)));
  const auto v = ParseFiniteNumber(text);
  if (!v) Fail(ColumnOf(line, text), NotFinite(text));
  return *v;
}

// NAME = VALUE: a control by the name of what it sets, or an engine setting.
void NamedSetting(Action& a, std::string_view line, std::string_view name, std::string_view value) {
  // The name's column, used when the name itself is wrong; errors about the value point at the
  // value instead.
  const std::size_t col = ColumnOf(line, name);
  if (name == "GenDamping") {
    const double d = Value(line, value, msg::app::noun::value);
    // Checked by the engine's own rule for the command, so an unacceptable damping is refused
    // while reading and not during the run.
    if (auto why = CheckCommand(SetGeneratorDamping{d})) Fail(ColumnOf(line, value), "GenDamping: " + *why);
    a.command = SetGeneratorDamping{d};
    return;
  }
  const NamedControl* c = FindControlSetting(name);
  if (!c) {
    // A known variable that no control sets gets its own message; a spelling suggestion would
    // mislead there, since the name is right.
    if (FindVariable(name))
      Fail(col, TrHere(msg::app::scenario::no_control_sets, name));
    Fail(col, TrHere(msg::app::scenario::not_a_setting, name, Suggestion(name, SettingNames())));
  }
  if (value.empty()) Fail(ColumnOf(line, value), TrHere(msg::app::scenario::no_value_after_equals));
  a.namedPanel = c->panel;
  a.control = c->control;
  if (c->kind == NamedControl::Kind::Toggle) {
    const double v = Value(line, value, msg::app::noun::value);
    if (v != 0.0 && v != 1.0) Fail(ColumnOf(line, value), TrHere(msg::app::scenario::toggle_values, name, value));
    // A toggle is stored as the variable and the state wanted, not as text in a.value: 0 or 1
    // names the state to reach.
    a.toggleVar = FindVariable(name);
    a.toggleTo = static_cast<int>(v);
    return;
  }
  // Kept as text and not parsed here, so a malformed number for a value control gets past this
  // function.
  a.value = std::string(value);
}

// PANEL:CONTROL, with the value after "=" when there is one.
void PanelControl(Action& a, std::string_view line, std::string_view target, std::optional<std::string_view> value) {
  // Callers have already found a colon in `target`. "SteamPanel:18" splits into panel "SteamPanel"
  // and control 18; with several colons the first one splits, and the remainder fails as a number.
  const auto colon = target.find(':');
  a.panel = std::string(Trim(target.substr(0, colon)));
  if (a.panel.empty()) Fail(ColumnOf(line, target), TrHere(msg::app::scenario::no_panel_before_colon));
  const std::string_view id = Trim(target.substr(colon + 1));
  const auto n = ParseFiniteNumber(id);
  // Whole numbers from 0 to 1000000 only; the upper limit also keeps the cast to int below in
  // range. An empty id has its error placed just after the colon.
  if (!n || *n != std::floor(*n) || *n < 0 || *n > 1e6)
    Fail(id.empty() ? ColumnOf(line, target) + colon + 1 : ColumnOf(line, id),
         TrHere(msg::app::run::not_a_control, id));
  a.control = static_cast<int>(*n);
  // No value at all (a plain press) is allowed, but an "=" followed by nothing is an error.
  if (value) {
    if (value->empty()) Fail(ColumnOf(line, *value), TrHere(msg::app::scenario::no_value_after_equals));
    a.value = std::string(*value);
  }
}

// Returns only for a known fault; otherwise Fail throws, so callers need no check of their own.
std::size_t FaultIndex(std::string_view id, std::size_t column) {
  if (const auto f = FindFault(id)) return *f;
  std::vector<std::string> names;
  for (const FaultDef& f : kFaults) names.emplace_back(f.id);
  Fail(column, TrHere(msg::app::scenario::no_such_fault, id, Suggestion(id, names)));
}

// falla ID MODE [VALUE [ritmo R]] [rampa R] [durante D] [inicio T]
template <class Column>
InsertMalfunction Malfunction(std::string_view line, const std::vector<Word>& words, Column col) {
  const std::string kForm = TrHere(msg::app::scenario::fault_form);
  if (words.size() < 3) Fail(col(words.front()), kForm);
  ::Malfunction m;
  m.fault = FaultIndex(words[1].text, col(words[1]));
  const std::string_view mode = words[2].text;
  std::size_t next = 3;
  // Takes the next word as a number and steps past it. If the words have run out, the error is
  // placed just after the last one, where the number was expected.
  auto number = [&](TextId what) {
    if (next >= words.size())
      Fail(col(words[next - 1]) + words[next - 1].text.size(), TrHere(msg::app::scenario::missing, TrHere(what)));
    return Value(line, words[next++].text, what);
  };
  const auto named = ModeOfWord(mode);
  if (!named) Fail(col(words[2]), kForm);
  m.mode = *named;
  // A driven fault needs both a position and a rate, with "ritmo" between them. Modes in neither
  // branch take no value, so a number after them is refused below as an unknown keyword.
  if (m.mode == FaultMode::Driven) {
    m.value = number(msg::app::noun::position);
    if (next >= words.size() || words[next].text != "ritmo")
      Fail(next < words.size() ? col(words[next]) : col(words[next - 1]) + words[next - 1].text.size(),
           TrHere(msg::app::scenario::no_rate));
    ++next;
    m.rate = number(msg::app::noun::rate);
  } else if (m.mode == FaultMode::Bias || m.mode == FaultMode::Drift || m.mode == FaultMode::Loss) {
    m.value = number(m.mode == FaultMode::Loss ? msg::app::noun::percentage : msg::app::noun::value);
  }
  std::vector<std::string_view> seen;
  while (next < words.size()) {
    const Word& key = words[next++];
    // Picks the member to fill from the keyword, so the three options share one path and may come
    // in any order.
    double ::Malfunction::*field = key.text == "rampa"     ? &::Malfunction::ramp
                                   : key.text == "durante" ? &::Malfunction::duration
                                   : key.text == "inicio"  ? &::Malfunction::start
                                                           : nullptr;
    if (!field) Fail(col(key), TrHere(msg::app::scenario::extra_after_fault, key.text));
    // Without this check a repeated option would silently overwrite the first.
    if (std::find(seen.begin(), seen.end(), key.text) != seen.end())
      Fail(col(key), TrHere(msg::app::scenario::twice, key.text));
    seen.push_back(key.text);
    m.*field = number(key.text == "inicio"  ? msg::app::noun::start
                      : key.text == "rampa" ? msg::app::noun::ramp
                                            : msg::app::noun::duration);
  }
  // The rules on the fault as a whole need all its fields, so this comes last; the error points at
  // the fault's id, as no single word need be to blame.
  if (auto why = CheckMalfunction(m)) Fail(col(words[1]), *why);
  return InsertMalfunction{m};
}

// The action of a timed line (`rest`, the line after its time).
void ParseActionText(Action& a, std::string_view line, std::string_view rest) {
  // `rest` must hold at least one word, or front() below is undefined; both callers refuse empty
  // text first.
  const std::vector<Word> words = Words(rest);
  const Word& first = words.front();
  // The "=" test comes before the keywords, so a line with "=" is read as a setting even if it
  // begins with a word such as "fin". Only the first "=" splits it.
  if (const auto eq = rest.find('='); eq != std::string_view::npos) {
    const std::string_view lhs = Trim(rest.substr(0, eq)), value = Trim(rest.substr(eq + 1));
    if (lhs.empty()) Fail(ColumnOf(line, rest) + eq, TrHere(msg::app::scenario::nothing_before_equals));
    if (lhs.find(':') != std::string_view::npos) return PanelControl(a, line, lhs, value);
    if (Words(lhs).size() > 1) Fail(ColumnOf(line, lhs), TrHere(msg::app::scenario::one_name_before_equals, lhs));
    return NamedSetting(a, line, lhs, value);
  }
  const std::size_t restCol = ColumnOf(line, rest);
  // Both columns start at 1, hence the -1. In "120  SUBIR AirCtrl" the action starts at column 6
  // and AirCtrl is at 7 within it, giving 7 + 6 - 1 = 12.
  auto col = [&](const Word& w) { return w.column + restCol - 1; };
  if (first.text == "fin") {
    if (words.size() > 1) Fail(col(words[1]), TrHere(msg::app::scenario::end_alone));
    a.end = true;
    return;
  }
  if (first.text == "prueba") {
    // prueba N inicio T [lazos L,L]: the test armed on the plant as it is
    if (words.size() < 4 || words[2].text != "inicio" || (words.size() != 4 && (words.size() != 6 || words[4].text != "lazos")))
      Fail(col(first), TrHere(msg::app::scenario::test_form));
    // The loop flags start at zero and stay so when "lazos" is not given.
    ArmTestOnPlant arm{0, 0.0, {}};
    const double n = Value(line, words[1].text, msg::app::noun::test);
    if (n != 1.0 && n != 2.0) Fail(col(words[1]), TrHere(msg::app::scenario::tests_are));
    arm.test = static_cast<int>(n);
    arm.start = Value(line, words[3].text, msg::app::noun::start);
    if (words.size() == 6) {
      std::string_view loops = words[5].text;
      std::size_t at = 0;
      // "1,3" sets flags 0 and 2: `at` goes 0, 2, then 4, past the end. The "<=" makes a trailing
      // comma yield one more, empty item instead of being ignored. Naming a loop again just sets
      // its flag again.
      while (at <= loops.size()) {
        const std::size_t comma = std::min(loops.find(',', at), loops.size());
        const auto l = ParseFiniteNumber(loops.substr(at, comma - at));
        if (!l || (*l != 1 && *l != 2 && *l != 3)) Fail(col(words[5]) + at, TrHere(msg::app::scenario::loops_are));
        arm.loops[static_cast<std::size_t>(*l) - 1] = 1;
        at = comma + 1;
      }
    }
    if (auto why = CheckCommand(arm)) Fail(col(first), *why);
    a.command = arm;
    return;
  }
  if (first.text == "reconocer") {
    if (words.size() != 2) Fail(col(first), TrHere(msg::app::scenario::acknowledge_form));
    if (words[1].text == "todas") {
      // 0 stands for all the alarms, which is why a single one is sent as its table index plus 1.
      a.command = AcknowledgeAlarm{0};
      return;
    }
    // Names are gathered while searching, so the list is complete for the suggestion exactly when
    // no alarm matched.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kAlarmCount; ++i) {
      if (kAlarms[i].name == words[1].text) {
        a.command = AcknowledgeAlarm{static_cast<int>(i) + 1};
        return;
      }
      names.emplace_back(kAlarms[i].name);
    }
    Fail(col(words[1]), TrHere(msg::app::scenario::no_such_alarm, words[1].text, Suggestion(words[1].text, names)));
  }
  if (first.text == "falla") {
    a.command = Malfunction(line, words, col);
    return;
  }
  if (first.text == "quitar-falla") {
    if (words.size() != 2) Fail(col(first), TrHere(msg::app::scenario::clear_form));
    if (words[1].text == "todas") {
      // Here a separate flag says "all", and a single fault keeps its index unshifted, unlike the
      // alarms.
      a.command = ClearMalfunction{0, true};
      return;
    }
    a.command = ClearMalfunction{FaultIndex(words[1].text, col(words[1])), false};
    return;
  }
  if (first.text == "SUBIR" || first.text == "BAJAR") {
    if (words.size() != 2) Fail(col(first), TrHere(msg::app::scenario::station_form, first.text));
    const Word& station = words[1];
    const NamedControl* c = FindStationButton(station.text, first.text == "SUBIR");
    if (!c)
      Fail(col(station), TrHere(msg::app::scenario::no_such_station, station.text, first.text,
                                Suggestion(station.text, StationNames())));
    a.namedPanel = c->panel;
    a.control = c->control;
    return;
  }
  // What is left must be a single word: a panel control pressed without a value, or a menu
  // callback.
  if (words.size() > 1)
    Fail(col(words[1]), TrHere(msg::app::scenario::one_action));
  if (first.text.find(':') != std::string_view::npos) return PanelControl(a, line, first.text, std::nullopt);
  a.menuCallback = std::string(first.text);  // checked against the menu once the panels are loaded
}

// The set-up lines: the name of each and the field it fills.
struct SetUp {
  std::string_view word;
  // An optional, so that being filled also records that the line was seen; ParseLine uses this to
  // refuse a second one.
  std::optional<std::string> Scenario::*field;
};
constexpr SetUp kSetUps[] = {
    {"ic", &Scenario::ic},
    {"op", &Scenario::op},
    {"test", &Scenario::test},
    {"test-start", &Scenario::testStart},
    {"test-loops", &Scenario::testLoops},
    {"until", &Scenario::until},
    {"generator-damping", &Scenario::generatorDamping},
};

// The value of a set-up line, by the rules of the option it stands for.
void CheckSetUp(std::string_view word, std::string_view value, std::size_t col) {
  auto number = [&] {
    const auto v = ParseFiniteNumber(value);
    if (!v) Fail(col, NotFinite(value));
    return *v;
  };
  if (word == "op") {
    // Exact comparison is sound, since 100 and 77.5 are both exact in binary.
    const double v = number();
    if (v != 100.0 && v != 77.5) Fail(col, TrHere(msg::app::scenario::points_are));
  } else if (word == "test") {
    const double v = number();
    if (v != 1.0 && v != 2.0) Fail(col, TrHere(msg::app::run::tests_are));
  } else if (word == "test-start") {
    if (auto why = CheckValue(*RuleOf(SetTestStart{number()}), number())) Fail(col, *why);
    if (number() > kMaxRunTime) Fail(col, TrHere(msg::app::run::too_large));
  } else if (word == "test-loops") {
    std::vector<double> seen;
    std::size_t at = 0;
    while (at <= value.size()) {
      const std::size_t comma = std::min(value.find(',', at), value.size());
      const std::string_view item = value.substr(at, comma - at);
      const auto n = ParseFiniteNumber(item);
      // Adding `at` places the error on the item at fault: in "1,1" the second 1 is reported two
      // columns after the start of the value.
      if (!n || (*n != 1 && *n != 2 && *n != 3)) Fail(col + at, TrHere(msg::app::run::not_a_loop, Trim(item)));
      if (std::find(seen.begin(), seen.end(), *n) != seen.end())
        Fail(col + at, TrHere(msg::app::run::loop_twice, Trim(item)));
      seen.push_back(*n);
      at = comma + 1;
    }
  } else if (word == "until") {
    const double v = number();
    if (v < 0) Fail(col, TrHere(msg::app::run::time_negative));
    if (v > kMaxRunTime) Fail(col, TrHere(msg::app::run::too_large));
  } else if (word == "generator-damping") {
    if (auto why = CheckCommand(SetGeneratorDamping{number()})) Fail(col, *why);
  }
}

void ParseLine(Scenario& sc, std::string_view line, int number, const std::string& path) {
  std::string_view body = line;
  // Cut before anything else, so a "#" inside a value or path ends it too. The views still point
  // into the full line, which keeps the columns right.
  if (const auto hash = body.find('#'); hash != std::string_view::npos) body = body.substr(0, hash);
  body = Trim(body);
  if (body.empty()) return;
  const std::vector<Word> words = Words(body);
  const Word& first = words.front();
  const std::size_t firstCol = ColumnOf(line, first.text);
  for (const SetUp& su : kSetUps) {
    if (first.text != su.word) continue;
    if (words.size() < 2) Fail(firstCol + first.text.size(), TrHere(msg::app::scenario::no_value_of, su.word));
    // Runs from the second word to the end of the line instead of taking one word, so the value of
    // "ic" may contain spaces.
    const std::string_view value = Trim(body.substr(words[1].text.data() - body.data()));
    if (sc.*su.field) Fail(firstCol, TrHere(msg::app::scenario::twice, su.word));
    if (su.word == "op" && value == "ninguno") {
      // Recorded as a flag, and `op` is filled too, so that another op line is caught as a repeat.
      // Returning here skips CheckSetUp, which would reject the word as a number.
      sc.noSetUp = true;
      sc.op = std::string(value);
      return;
    }
    if (su.word != "ic" && su.word != "test-loops" && words.size() > 2)
      Fail(ColumnOf(line, words[2].text), TrHere(msg::app::scenario::extra, words[2].text));
    CheckSetUp(su.word, value, ColumnOf(line, value));
    sc.*su.field = std::string(value);
    // Kept because the ic is not read here, and a later message about it can still name the place.
    if (su.word == "ic") sc.icWhere = path + ":" + std::to_string(number) + ":" + std::to_string(ColumnOf(line, value));
    return;
  }
  const auto t = ParseFiniteNumber(first.text);
  if (!t) {
    Fail(firstCol, TrHere(msg::app::scenario::expected_time, first.text));
  }
  if (*t < 0) Fail(firstCol, TrHere(msg::app::run::time_negative));
  if (*t > kMaxRunTime) Fail(firstCol, TrHere(msg::app::run::time_too_large));
  if (words.size() < 2) Fail(firstCol + first.text.size(), TrHere(msg::app::scenario::no_action_after_time));
  const std::string_view rest = Trim(body.substr(first.text.size()));
  Action a;
  a.time = *t;
  // Rounds to the nearest tick, since the division is inexact: 0.3 / 0.1 comes out just under 3,
  // and truncating would give tick 2.
  a.tick = std::lround(*t / kTick);
  // Joined with one space, however wide the gap in the file was.
  a.text = std::string(first.text) + " " + std::string(rest);
  a.logText = std::string(rest);
  a.origin = TrHere(msg::app::scenario::origin, path, number, ColumnOf(line, rest), a.text);
  ParseActionText(a, line, rest);
  // Reached only if the action parsed without error. Actions are appended in file order; nothing
  // here sorts them or checks that times increase.
  sc.actions.push_back(std::move(a));
}

}  // namespace

std::variant<Scenario, std::string> ParseScenario(std::string_view text, const std::string& path) {
  Scenario sc;
  sc.path = path;
  int number = 0;
  std::size_t start = 0;
  // "<=" gives empty text one pass as a single blank line; the break below ends the loop at the
  // last line, with or without a final newline.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    ++number;
    try {
      // A NUL byte marks the input as not being text, and is reported before any parsing.
      if (line.find('\0') != std::string_view::npos) Fail(line.find('\0') + 1, TrHere(msg::app::scenario::not_text));
      ParseLine(sc, line, number, path);
    } catch (const ScenarioError& e) {
      return path + ":" + std::to_string(number) + ":" + std::to_string(e.column) + ": " + e.message;
    }
    if (end == text.size()) break;
    start = end + 1;
  }
  // Checked after the whole text because set-up lines may come in any order. The conflict lies
  // between two lines, so the message names only the file.
  if (sc.noSetUp && (sc.ic || sc.test))
    return path + ": " + TrHere(msg::app::scenario::no_setup_with, sc.ic ? "ic" : "test");
  return sc;
}

std::variant<Scenario, std::string> ReadScenario(const std::string& path) {
  std::error_code ec;
  // Tested first because on some platforms a directory opens as a stream and fails only when read.
  // With the error code the call doesn't throw; a path it can't examine goes on to the open below.
  if (std::filesystem::is_directory(path, ec)) return TrHere(msg::app::scenario::is_directory, path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return TrHere(msg::app::scenario::cannot_read, path);
  std::ostringstream text;
  text << in.rdbuf();
  // 16 << 20 is 16777216 bytes; a file of exactly that size still passes.
  constexpr std::size_t kLargest = 16 << 20;  // a scenario is a few lines; a big file is another thing
  if (text.str().size() > kLargest) return TrHere(msg::app::scenario::too_large, path);
  return ParseScenario(text.str(), path);
}

std::variant<Action, std::string> ParseScenarioAction(std::string_view text) {
  std::size_t column = 0;
  // The other overload does the parsing and sets `column` only on failure, so the column is used
  // only in the error branch.
  auto parsed = ParseScenarioAction(text, column);
  if (auto* why = std::get_if<std::string>(&parsed))
    return TrHere(msg::app::scenario::action_column, Trim(text), column, *why);
  return parsed;
}

std::variant<Action, std::string> ParseScenarioAction(std::string_view text, std::size_t& column) {
  // The views made while parsing point into this copy, so it must outlive the ParseActionText
  // call.
  const std::string line(Trim(text));
  try {
    if (line.empty()) Fail(1, TrHere(msg::app::scenario::no_action));
    // Refused, where a file line would have its comment cut off.
    if (line.find('#') != std::string::npos) Fail(line.find('#') + 1, TrHere(msg::app::scenario::no_comments));
    Action a;
    a.text = line;
    a.logText = line;
    a.origin = TrHere(msg::app::scenario::quoted, line);
    // The line is passed as its own remainder, so columns count from its first character. Time and
    // tick keep their defaults, as there is no time to read.
    ParseActionText(a, line, line);
    // "fin" is valid grammar for ParseActionText, so it can be turned away only after parsing.
    if (a.end) Fail(1, TrHere(msg::app::scenario::end_ends_scenario));
    return a;
  } catch (const ScenarioError& e) {
    column = e.column;
    return e.message;
  }
}

}  // namespace app
