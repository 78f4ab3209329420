// A seeded random operator: from each operating point, thousands of ticks with random commits to
// every control of every panel (zero, negative, huge, tiny, non-finite and wrong-typed values),
// random menu picks, panel toggles and adaptive mode sequences. The program must keep running and
// give a reason for every refused entry; the plant may reach a physical limit of simulation (an
// operator can empty the drum), which freezes it with its reason, and the operator starts again
// from the point. A non-finite state is a fault unless an extreme entry overflowed a law.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <sstream>
#include <random>
#include <string>
#include <vector>

#include "console/CaldaPl2.h"
#include "engine/catalogue.h"
#include "core/integrator.h"
#include "tests/support/sim_fixture.h"

namespace {

struct Target {
  int panel, control;
  ui::ControlKind kind;
};

std::vector<Target> Targets(const Sim& s) {
  std::vector<Target> t;
  for (int h : s.ui.loadedPanels())
    for (const ui::ControlDef& c : s.ui.panelDef(h)->controls) t.push_back({h, c.id, c.kind});
  return t;
}

ui::OperatorInput RandomInput(std::mt19937& rng, ui::ControlKind kind) {
  static const double kValues[] = {0.0, -1.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, -5.0, 0.5, 1e-300,
                                   1e9, -1e9, 1e300, 0.01, 100.0, 2415.0, 1459.67, 30.0, 19.0};
  std::uniform_int_distribution<int> pick(0, 99);
  const int p = pick(rng);
  if (kind == ui::ControlKind::Button) return std::monostate{};
  if (p < 4) return std::nan("");
  if (p < 6) return INFINITY;
  if (p < 9) return std::string("abc");
  if (p < 12) return std::monostate{};  // no value
  if (p < 40) return static_cast<double>(std::uniform_int_distribution<int>(0, 6)(rng));
  return kValues[std::uniform_int_distribution<std::size_t>(0, std::size(kValues) - 1)(rng)];
}

bool NonFinite(const LimitStop& stop) { return !std::isfinite(stop.value); }

// Tuning values and set-points are used as typed: an entry like 1e300 or 1e-300 can overflow a
// control law, and the limits of simulation then freeze the run on a non-finite state, with its
// reason. That is the designed outcome for such entries; any other non-finite state is a fault.
bool Extreme(const ui::OperatorInput& in) {
  const double* v = std::get_if<double>(&in);
  return v && std::isfinite(*v) && (std::fabs(*v) > 1e12 || (*v != 0.0 && std::fabs(*v) < 1e-12));
}

constexpr const char* kModuleNames[] = {"Air2",  "Shtr2", "Hpt2",  "Rhtr2", "Ilpt2", "Genr2",
                                        "Cndr2", "Boil2", "Fwtr2", "C_sh2", "C_br2", "C_tr2",
                                        "C_rh2", "c_cn",  "c_fw",  "c_ft",  "c_fn"};

// Steps again from `before` module by module and names the first one whose call turned catalogued
// variables non-finite, with them: where a non-finite value starts.
std::string FirstNonFinite(Sim& s, const Plant& before) {
  const Plant after = s.p;
  s.p = before;
  BeginStep(s.p, s.rk);
  std::string found;
  auto nonFinite = [&s] {
    std::vector<std::string> v;
    for (const CatalogueEntry& e : Catalogue())
      if (!std::isfinite(e.read(s))) v.push_back(e.name);
    return v;
  };
  for (int stage = 1; stage <= 4 && found.empty(); ++stage) {
    for (std::size_t m = 0; m < s.stageOrder.size() && found.empty(); ++m) {
      const std::vector<std::string> was = nonFinite();
      s.stageOrder[m](s.p);
      for (const std::string& name : nonFinite())
        if (std::find(was.begin(), was.end(), name) == was.end()) found += " " + name;
      if (!found.empty())
        found = "primer valor no finito en la etapa " + std::to_string(stage) + ", " +
                (m < std::size(kModuleNames) ? kModuleNames[m] : "?") + ":" + found;
    }
    if (found.empty()) FinishStage(s.p, s.rk, stage, s.SimDt);
  }
  s.p = after;
  return found;
}

struct Tally {
  int actions = 0, refused = 0, stops = 0, quits = 0, overflows = 0;
  std::set<std::string> reasons;
  std::vector<std::string> faults;  // non-finite states after ordinary entries, with their history
};

void RandomSession(const char* point, unsigned seed, int ticks, Tally& tally) {
  std::mt19937 rng(seed);
  auto start = [&] {
    auto s = fixture::LoadedSim(DefaultStageOrder());
    s->ui.pickMenu(point);
    s->ui.pickMenu("StartFun");
    return s;
  };
  auto s = start();
  std::vector<Target> targets = Targets(*s);
  const char* menus[] = {"PauseFun", "HelpFun", "EvalFun", "StdySt100", "StdySt77", "StdySt50",
                         "Test1100", "Test277", "Test350", "StartFun"};
  const std::pair<int PanelHandles::*, int> selectors[] = {
      {&PanelHandles::FeedWtrPanel, 35}, {&PanelHandles::SteamPanel, 34}, {&PanelHandles::SuperHtrPanel, 25}};
  std::uniform_int_distribution<int> percent(0, 99);
  int tick = 0;
  bool extreme = false;  // an entry far outside any plant value was accepted in this session
  std::deque<std::string> recent;  // the last actions, for a failure's message
  auto note = [&](std::string what) {
    recent.push_back(std::to_string(tick) + ": " + what);
    if (recent.size() > 400) recent.pop_front();
  };
  auto describe = [](const ui::OperatorInput& in) -> std::string {
    if (auto* d = std::get_if<double>(&in)) return std::to_string(*d);
    if (auto* t = std::get_if<std::string>(&in)) return "\"" + *t + "\"";
    return "(pulsar)";
  };
  std::string history;
  for (; tick < ticks; ++tick) {
    const int p = percent(rng);
    std::optional<std::string> why;
    if (p < 25) {  // any control, any value
      const Target& t = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(rng)];
      if (t.kind == ui::ControlKind::Timer) continue;
      const ui::OperatorInput in = RandomInput(rng, t.kind);
      note(s->ui.panelDef(t.panel)->name + ":" + std::to_string(t.control) + "=" + describe(in));
      why = s->ui.commit(t.panel, t.control, in);
      if (!why && Extreme(in)) extreme = true;
      ++tally.actions;
    } else if (p < 30) {  // an adaptive loop's mode
      const auto& [panel, id] = selectors[std::uniform_int_distribution<int>(0, 2)(rng)];
      const double mode = std::uniform_int_distribution<int>(0, 6)(rng);
      note(s->ui.panelDef(s.get()->*panel)->name + ":" + std::to_string(id) + "=" + std::to_string(mode));
      why = s->ui.commit(s.get()->*panel, id, mode);
      ++tally.actions;
    } else if (p < 32) {  // a menu pick
      const char* m = menus[std::uniform_int_distribution<std::size_t>(0, std::size(menus) - 1)(rng)];
      note(m);
      why = s->ui.pickMenu(m);
      ++tally.actions;
    }
    if (why) {
      ++tally.refused;
      ASSERT_FALSE(why->empty());
    }
    if (s->SimPaused && percent(rng) < 20) s->ui.pickMenu("PauseFun");  // keep it mostly running
    const Plant prev = s->p;
    fixture::Tick(*s);
    if (s->limitStop) {
      ++tally.stops;
      tally.reasons.insert(s->limitStop->name + ": " + s->limitStop->reason.es());
      for (const std::string& r : recent) history += "\n  " + r;
      if (NonFinite(*s->limitStop)) history += "\n  " + FirstNonFinite(*s, prev);
      if (NonFinite(*s->limitStop) && extreme) ++tally.overflows;
      if (NonFinite(*s->limitStop) && !extreme) {  // a fault: noted, and the search goes on
        std::ostringstream fault;
        fault << history << "\n" << point << " seed " << seed << " tick " << tick << ": "
              << s->limitStop->name << " = " << s->limitStop->value << " (" << s->limitStop->reason.es() << ")";
        tally.faults.push_back(fault.str());
      }
      ASSERT_FALSE(s->limitStop->reason.empty());
      history.clear();
      recent.clear();
      extreme = false;
      s = start();  // the operator starts again from the point
      targets = Targets(*s);
    }
    ASSERT_EQ(s->ui.callErrors(), 0) << s->ui.lastCallError();
    if (s->ui.quitRequested()) {  // APAGAR was pressed: the operator starts the program again
      ++tally.quits;
      recent.clear();
      extreme = false;
      s = start();
      targets = Targets(*s);
    }
  }
}

// Seeds that once led ordinary entries to a non-finite state, with what they found: a reheater
// whose spray and reversed HP exhaust brought its inflow through zero (179, 297), a drum near the
// critical pressure (356, 820), a crossover drained to a trace of steam (1240, 1456), FD dampers
// shut (1700, 2976, 4803), the secondary superheater's steam flowing back against a full spray
// (2823), both dampers shut with recirculated gas to pass (3507).
constexpr unsigned kFoundSeeds[] = {179, 297, 356, 820, 1240, 1456, 1700, 2823, 2976, 3507, 4803};

// Three seeds of 3000 ticks from each point and the found seeds; CALDA_RANDOM_SEEDS=N runs seeds 1
// to N for a longer search (1500 seeds, 2.9 million actions, take about 90 s), CALDA_RANDOM_SEED=K
// only seed K (to look again at what a search found). A non-finite state does not end the search:
// each is reported at the end, the last with the actions before it, all with the first module that
// went non-finite.
TEST(RandomOperator, KeepsRunningAndNeverGoesNonFinite) {
  Tally tally;
  const char* env = std::getenv("CALDA_RANDOM_SEEDS");
  const char* one = std::getenv("CALDA_RANDOM_SEED");
  std::vector<unsigned> seeds;
  if (one) {
    seeds.push_back(static_cast<unsigned>(std::max(1, std::atoi(one))));
  } else {
    const unsigned n = env ? static_cast<unsigned>(std::max(1, std::atoi(env))) : 3u;
    for (unsigned seed = 1; seed <= n; ++seed) seeds.push_back(seed);
    for (unsigned seed : kFoundSeeds)
      if (seed > n) seeds.push_back(seed);
  }
  for (const char* point : {"StdySt100", "StdySt77"}) {
    for (unsigned seed : seeds) {
      SCOPED_TRACE(std::string(point) + " semilla " + std::to_string(seed));
      RandomSession(point, seed, 3000, tally);
      if (HasFatalFailure()) return;
    }
  }
  std::printf("operador aleatorio: %d acciones, %d rechazadas con su motivo, %d paradas por límites "
              "(%d por desbordes tras entradas extremas), %d APAGAR, %zu estados no finitos\n",
              tally.actions, tally.refused, tally.stops, tally.overflows, tally.quits, tally.faults.size());
  for (const std::string& r : tally.reasons) std::printf("  parada: %s\n", r.c_str());
  // every fault is shown with the actions before it and the first module that went non-finite;
  // the last one in full, the others by their last line
  for (std::size_t i = 0; i < tally.faults.size(); ++i) {
    const std::string& f = tally.faults[i];
    ADD_FAILURE() << (i + 1 == tally.faults.size() ? f : f.substr(f.rfind("\n  primer") + 1));
  }
  EXPECT_GT(tally.actions, one ? 100 : 1000);
}

}  // namespace
