// The panel runtime as the program and the operator see it: values, refusals, the event queue,
// timer ticks, strip charts, pop-ups and the RunUserInterface loop.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/uir_fixture.h"
#include "ui/Runtime.h"
#include "tests/support/text_matchers.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using ui::OperatorInput;

// Drives a ui::Runtime from both sides and checks what it stores, refuses and runs. kFixture holds
// the controls of panel resource 11 and then those of resource 12, and kTable binds their callback
// names to OnControl and OnMenu. The runtime hands its Program pointer to those functions, which
// record what they were called with. Tests act as the operator through commit, postCommit and
// pickMenu, as the program through calls such as LoadPanel and SetCtrlVal, then compare the
// records. OnControl reads values back through Program::rt, so that pointer must be set before
// anything is dispatched.
const std::string kFixture = fixture::UirText("Fixture.uir", "", R"(
      {"id": 3, "kind": "input", "type": "double", "callback": "OnCommit"},
      {"id": 4, "kind": "input", "type": "int", "value": 2, "callback": "OnCommit"},
      {"id": 10, "kind": "indicator", "type": "double", "value": 1.5},
      {"id": 6, "kind": "switch", "callback": "OnCommit"},
      {"id": 35, "kind": "selector", "items": [{"label": "A", "value": 1}, {"label": "B", "value": 2}],
       "value": 1, "callback": "OnCommit"},
      {"id": 19, "kind": "led"},
      {"id": 60, "kind": "button", "text": "VAPOR", "callback": "OnCommit"},
      {"id": 61, "kind": "button", "text": "PARAR", "callback": "OnCommit", "dimmed": true},
      {"id": 38, "kind": "stripchart", "traces": 1, "history": 4},
      {"id": 39, "kind": "stripchart", "traces": 2, "history": 3},
      {"id": 1, "kind": "text", "text": "Central"},
      {"id": 70, "kind": "timer", "interval": 0.001, "callback": "OnTick"})",
                                              R"(
      {"id": 5, "kind": "input", "type": "double", "value": 7},
      {"id": 2, "kind": "button", "text": "CERRAR", "callback": "OnCommit"})");

// Records every callback; `during` runs inside control callbacks to act as the program would.
struct Program {
  struct Call {
    int panel, control, event;
    double value;  // the control's value as the callback sees it
    // The defaulted comparison uses == on the double, so a recorded NaN would match no expected
    // call. The timer and the button read 0.0, which is what expected calls for them carry.
    bool operator==(const Call&) const = default;
  };
  // Not owned. It is filled in after construction because the runtime's constructor already needs
  // the address of this Program.
  ui::Runtime* rt = nullptr;
  std::vector<Call> calls;
  // The enter/leave pairs make nesting visible: a callback run inside another would give "enter
  // 3", "enter 4", "leave 4", "leave 3" instead of two closed pairs.
  std::vector<std::string> log;
  std::vector<std::vector<int>> menus;  // {menuBar, item, panel}
  std::function<void(int panel, int control, int event)> during;
};

// The value is read before `during` runs, so the recorded call shows what was stored when the
// callback began, whatever the hook changes afterwards. `p` must be the Program given to the
// runtime's constructor, as the cast is unchecked.
int OnControl(void* p, int panel, int control, int event) {
  auto& prog = *static_cast<Program*>(p);
  prog.calls.push_back({panel, control, event, prog.rt->value(panel, control)});
  prog.log.push_back("enter " + std::to_string(control));
  // Calling an empty std::function throws, so tests that need no program behaviour simply leave
  // the hook unset.
  if (prog.during) prog.during(panel, control, event);
  prog.log.push_back("leave " + std::to_string(control));
  return 0;
}

void OnMenu(void* p, int menuBar, int item, int panel) {
  static_cast<Program*>(p)->menus.push_back({menuBar, item, panel});
}

// Each entry fills one of the two function slots, and the null one tells a control function from a
// menu function. That is how a name that is present can still be refused for being used in the
// wrong place.
const ui::CallbackEntry kTable[] = {
    {"OnCommit", &OnControl, nullptr},
    {"OnTick", &OnControl, nullptr},
    {"StartFun", nullptr, &OnMenu},
    {"StopFun", nullptr, &OnMenu},
};

// NaN is unequal to itself, yet value() gives NaN for a control that does not exist; "unchanged"
// must hold there too.
bool SameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

class RuntimeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The callback names are checked during construction, so a mismatch between kFixture and
    // kTable fails every test of this fixture here.
    rt = std::make_unique<ui::Runtime>(ui::ParseResourceFile(kFixture, "fixture.uir"), kTable, &prog);
    prog.rt = rt.get();
    main = rt->LoadPanel(0, "Fixture.uir", 11);
    // Handles start at 1, so the first panel loaded is 1. Tests rely on this when they expect 2
    // and 3 for later panels, or use 2 as a handle not loaded yet.
    ASSERT_EQ(main, 1);
  }

  // Declared before the runtime so that it is destroyed after it: the runtime holds a pointer to
  // it.
  Program prog;
  std::unique_ptr<ui::Runtime> rt;
  int main = 0;
};

// Each case breaks one callback name in a fresh copy of the fixture, so changes do not add up. The
// message must lead to the spot: file, panel and control, or menu item counted from 1, which is
// why items[1] is reported as "opción 2".
TEST(CheckCallbacks, UnboundNamesStopStartUpSayingWhere) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    std::vector<std::string> mentions;
  };
  const Case cases[] = {
      {"control callback not in the program",
       [](nlohmann::json& j) { j["panels"][0]["controls"][0]["callback"] = "Missing"; },
       {"fixture.uir", "MainPanel", "recurso 11", "control 3", "«Missing»"}},
      {"menu function used on a control",
       [](nlohmann::json& j) { j["panels"][1]["controls"][1]["callback"] = "StartFun"; },
       {"fixture.uir", "SteamPanel", "recurso 12", "control 2", "«StartFun»", "menú"}},
      {"menu callback not in the program",
       [](nlohmann::json& j) { j["menuBar"]["items"][1]["callback"] = "Nope"; },
       {"fixture.uir", "barra de menús", "opción 2", "«Nope»"}},
      {"control function used on a menu item",
       [](nlohmann::json& j) { j["menuBar"]["items"][0]["callback"] = "OnTick"; },
       {"fixture.uir", "barra de menús", "opción 1", "«OnTick»", "control"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json j = nlohmann::json::parse(kFixture);
    c.change(j);
    // Outside the try on purpose: parsing must accept an unbound name, and only the check against
    // the table may refuse it.
    auto file = ui::ParseResourceFile(j.dump(), "fixture.uir");
    try {
      ui::CheckCallbacks(*file, kTable);
      ADD_FAILURE() << "accepted";
    } catch (const ui::ResourceError& e) {
      for (const std::string& m : c.mentions) EXPECT_THAT(e.what(), HasSubstr(m));
    }
    // The constructor makes the same check itself, so a caller that skips CheckCallbacks still
    // cannot start with an unbound name. The null context is harmless, since no callback gets to
    // run.
    EXPECT_THROW(ui::Runtime(file, kTable, nullptr), ui::ResourceError);
  }
}

TEST_F(RuntimeTest, LoadPanelGivesSeparateHiddenInstancesAtInitialValues) {
  const int steam = rt->LoadPanel(main, "Fixture.uir", 12);
  const int second = rt->LoadPanel(0, "Fixture.uir", 11);
  EXPECT_EQ(steam, 2);
  EXPECT_EQ(second, 3);
  EXPECT_THAT(rt->loadedPanels(), ElementsAre(1, 2, 3));
  // Two instances of MainPanel are loaded by now; the name gives the one loaded first, handle 1
  // and not 3.
  EXPECT_EQ(rt->panelHandle("MainPanel"), main);
  EXPECT_EQ(rt->panelHandle("SteamPanel"), steam);
  EXPECT_EQ(rt->panelHandle("NoSuchPanel"), -1);
  EXPECT_EQ(rt->panelDef(steam)->resource, 12);

  EXPECT_FALSE(rt->visible(main));
  EXPECT_EQ(rt->value(main, 4), 2.0);
  EXPECT_EQ(rt->value(main, 10), 1.5);
  EXPECT_EQ(rt->value(steam, 5), 7.0);
  EXPECT_TRUE(rt->inputEnabled(main, 60));
  EXPECT_FALSE(rt->inputEnabled(main, 61));

  // Values belong to the instance, not to the shared definition: writing 9.0 in one leaves the
  // other at the file's 1.5.
  ASSERT_EQ(rt->SetCtrlVal(main, 10, 9.0), 0);
  EXPECT_EQ(rt->value(second, 10), 1.5);
  EXPECT_EQ(rt->callErrors(), 0);
}

TEST_F(RuntimeTest, LoadPanelRefusesWhatIsNotThere) {
  struct Case {
    int parent;
    const char* file;
    int resource;
    const char* mention;
  };
  const Case cases[] = {
      {0, "Otro.uir", 11, "Otro.uir"},
      {0, "Fixture.uir", 99, "99"},
      {42, "Fixture.uir", 12, "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mention);
    // A refused call returns a negative number, raises the error count by exactly one and leaves a
    // message naming the bad argument. The count is taken afresh in each round because it
    // accumulates over the runtime's life.
    const int errors = rt->callErrors();
    EXPECT_LT(rt->LoadPanel(c.parent, c.file, c.resource), 0);
    EXPECT_EQ(rt->callErrors(), errors + 1);
    EXPECT_THAT(rt->lastCallError(), HasSubstr(c.mention));
  }
  EXPECT_THAT(rt->loadedPanels(), ElementsAre(main));
}

TEST_F(RuntimeTest, DisplayAndHidePanel) {
  EXPECT_EQ(rt->DisplayPanel(main), 0);
  EXPECT_TRUE(rt->visible(main));
  EXPECT_EQ(rt->HidePanel(main), 0);
  EXPECT_FALSE(rt->visible(main));
  EXPECT_LT(rt->DisplayPanel(2), 0);
  // Asking about a handle that is not loaded answers false, whereas the call to display it fails.
  EXPECT_FALSE(rt->visible(2));
}

TEST_F(RuntimeTest, SetCtrlValStoresWithoutRunningCallbacks) {
  EXPECT_EQ(rt->SetCtrlVal(main, 3, 2.5), 0);
  EXPECT_EQ(rt->SetCtrlVal(main, 6, 1), 0);
  EXPECT_EQ(rt->value(main, 3), 2.5);
  EXPECT_EQ(rt->value(main, 6), 1.0);
  EXPECT_TRUE(prog.calls.empty());

  struct Case {
    double stored;
    int read;
  };
  // Reading into an int truncates toward zero: -2.9 gives -2, where rounding down would give -3.
  // The type of the output argument picks the overload, and the stored double keeps its fraction.
  for (const Case c : {Case{2.9, 2}, Case{-2.9, -2}, Case{7.0, 7}}) {
    ASSERT_EQ(rt->SetCtrlVal(main, 10, c.stored), 0);
    int i = 0;
    double d = 0.0;
    EXPECT_EQ(rt->GetCtrlVal(main, 10, i), 0);
    EXPECT_EQ(rt->GetCtrlVal(main, 10, d), 0);
    EXPECT_EQ(i, c.read);
    EXPECT_EQ(d, c.stored);
  }
  EXPECT_EQ(rt->callErrors(), 0);
}

// Covers both ways a target can be wrong: the panel or control does not exist, or its kind has no
// value to set or get. The lambdas capture `d` and `i` so that both GetCtrlVal overloads are
// tried.
TEST_F(RuntimeTest, PanelCallsOnWrongTargetsFailAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<int(ui::Runtime&, int main)> call;
  };
  double d = 0.0;
  int i = 0;
  const Case cases[] = {
      {"SetCtrlVal on a panel not loaded", [](ui::Runtime& r, int) { return r.SetCtrlVal(9, 3, 1.0); }},
      {"SetCtrlVal on a missing control", [](ui::Runtime& r, int m) { return r.SetCtrlVal(m, 99, 1.0); }},
      {"SetCtrlVal on a button", [](ui::Runtime& r, int m) { return r.SetCtrlVal(m, 60, 1); }},
      {"SetCtrlVal on a text", [](ui::Runtime& r, int m) { return r.SetCtrlVal(m, 1, 1.0); }},
      {"GetCtrlVal on a strip chart", [&](ui::Runtime& r, int m) { return r.GetCtrlVal(m, 38, d); }},
      {"GetCtrlVal on a timer", [&](ui::Runtime& r, int m) { return r.GetCtrlVal(m, 70, i); }},
      {"SetInputMode on a missing control", [](ui::Runtime& r, int m) { return r.SetInputMode(m, 99, 0); }},
      {"HidePanel on handle 0", [](ui::Runtime& r, int) { return r.HidePanel(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int errors = rt->callErrors();
    EXPECT_LT(c.call(*rt, main), 0);
    EXPECT_EQ(rt->callErrors(), errors + 1);
    EXPECT_FALSE(rt->lastCallError().empty());
  }
  EXPECT_EQ(rt->value(main, 3), 0.0);
  // value() reports a missing control as NaN instead of through a return code.
  EXPECT_TRUE(std::isnan(rt->value(main, 99)));
  EXPECT_TRUE(prog.calls.empty());
}

TEST_F(RuntimeTest, CommitStoresTheValueThenRunsTheCallback) {
  struct Case {
    int control;
    OperatorInput input;
    double stored;
  };
  const Case cases[] = {
      {3, 2.5, 2.5},
      {3, std::string(" -1.25e1 "), -12.5},
      {3, std::string("+3"), 3.0},
      {4, std::string("7"), 7.0},
      {4, -7.0, -7.0},
      {6, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    prog.calls.clear();
    EXPECT_EQ(rt->commit(main, c.control, c.input), std::nullopt);
    EXPECT_EQ(rt->value(main, c.control), c.stored);
    // The value recorded by the callback equals the stored one, which proves the store comes
    // first. Clearing the calls in each round makes this also mean exactly one callback per
    // commit.
    EXPECT_THAT(prog.calls, ElementsAre(Program::Call{main, c.control, ui::EVENT_COMMIT, c.stored}));
  }
  prog.calls.clear();
  // A press carries no input; the same absence of a value is refused on an input control.
  EXPECT_EQ(rt->commit(main, 60), std::nullopt);
  ASSERT_EQ(prog.calls.size(), 1u);
  EXPECT_EQ(prog.calls[0].control, 60);
  EXPECT_EQ(prog.calls[0].event, ui::EVENT_COMMIT);
}

TEST_F(RuntimeTest, RefusedInputsChangeNothingAndSayWhy) {
  struct Case {
    int panel;  // 0 = the main panel
    int control;
    OperatorInput input;
    const char* why;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // The reasons show the order of the checks. The text "nan" is read as a number and then refused
  // as not finite, while "abc" is not a number at all. 3e10 is a whole number but exceeds a 32-bit
  // int, so it fails on range and not on being integral.
  const Case cases[] = {
      {0, 3, std::monostate{}, "necesita un valor"},                  // press on an input
      {0, 3, std::numeric_limits<double>::quiet_NaN(), "finito"},
      {0, 3, inf, "finito"},
      {0, 3, std::string("nan"), "finito"},
      {0, 3, std::string("-inf"), "finito"},
      {0, 3, std::string("abc"), "«abc» no es un número"},
      {0, 3, std::string("1x"), "no es un número"},
      {0, 3, std::string("1 2"), "no es un número"},
      {0, 3, std::string("1,5"), "punto"},
      {0, 3, std::string("  "), "ningún valor"},
      {0, 4, 2.5, "enteros"},                                          // non-integral for an int
      {0, 4, std::string("0.5"), "enteros"},
      {0, 4, 3e10, "rango"},
      {0, 6, 2.0, "0 o 1"},
      {0, 35, 1.5, "enteros"},
      {0, 35, 99.0, "solo admite 1, 2 (no 99)"},
      {0, 60, 1.0, "botón"},                                           // value on a button
      {0, 10, 1.0, "indicador"},
      {0, 19, 1.0, "LED"},
      {0, 38, 1.0, "gráfico"},
      {0, 1, std::string("x"), "texto"},
      {0, 70, std::monostate{}, "temporizador"},
      {0, 99, 1.0, "no tiene el control 99"},
      {42, 3, 1.0, "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const int handle = c.panel ? c.panel : main;
    // Read before the commit because the cases share one runtime. For control 99 and panel 42
    // there is nothing to read, hence SameValue in the comparison below.
    const double before = rt->value(handle, c.control);
    auto reason = rt->commit(handle, c.control, c.input);
    ASSERT_TRUE(reason.has_value());
    EXPECT_THAT(*reason, HasSubstr(c.why));
    if (!c.panel) {
      EXPECT_THAT(*reason, HasSubstr("MainPanel"));
      EXPECT_THAT(*reason, HasSubstr(std::to_string(c.control)));
    }
    EXPECT_TRUE(SameValue(rt->value(handle, c.control), before));
  }
  EXPECT_TRUE(prog.calls.empty());
  // Zero events ran, so a refused commit leaves nothing queued to take effect later.
  EXPECT_EQ(rt->dispatchPending(), 0);
}

TEST_F(RuntimeTest, DimmedControlIsRefusedWhenItsEventRuns) {
  EXPECT_EQ(rt->postCommit(main, 3, 4.0), std::nullopt);  // accepted while enabled
  ASSERT_EQ(rt->SetInputMode(main, 3, 0), 0);
  // The refused event still counts as dispatched. The mode is looked at again when the event runs,
  // so an action accepted earlier cannot reach a control dimmed in the meantime; the reason is
  // then left in lastRefusal, as the poster has already had its answer.
  EXPECT_EQ(rt->dispatchPending(), 1);
  EXPECT_THAT(rt->lastRefusal(), HasSubstr("MainPanel"));
  EXPECT_THAT(rt->lastRefusal(), HasSubstr("control 3"));
  EXPECT_EQ(rt->value(main, 3), 0.0);
  EXPECT_TRUE(prog.calls.empty());

  auto pressed = rt->commit(main, 61);  // dimmed in the file
  ASSERT_TRUE(pressed.has_value());
  EXPECT_THAT(*pressed, HasSubstr("control 61"));
  EXPECT_TRUE(prog.calls.empty());

  ASSERT_EQ(rt->SetInputMode(main, 3, 1), 0);
  EXPECT_EQ(rt->commit(main, 3, 4.0), std::nullopt);
  // An accepted commit clears the refusal left by an earlier one.
  EXPECT_EQ(rt->lastRefusal(), "");
  EXPECT_EQ(rt->value(main, 3), 4.0);
}

TEST_F(RuntimeTest, CommitFromInsideACallbackRunsAfterItReturns) {
  double seenInside = 0.0;
  // Starts with a text so that nullopt afterwards proves the inner commit was really made.
  std::optional<std::string> innerResult = "not called";
  prog.during = [&](int panel, int control, int) {
    // Without this guard the callback of control 4 would commit control 4 again, and the queue
    // would never empty.
    if (control != 3) return;
    innerResult = rt->commit(panel, 4, 5.0);
    seenInside = rt->value(panel, 4);
  };
  EXPECT_EQ(rt->commit(main, 3, 1.0), std::nullopt);
  EXPECT_EQ(innerResult, std::nullopt);
  // For a nested commit nullopt means accepted, not done: control 4 still reads the file's 2 until
  // the outer callback has returned.
  EXPECT_EQ(seenInside, 2.0);
  EXPECT_THAT(prog.log, ElementsAre("enter 3", "leave 3", "enter 4", "leave 4"));
  EXPECT_EQ(rt->value(main, 4), 5.0);
}

TEST_F(RuntimeTest, TickRunsTheTimerOfEveryLoadedPanel) {
  const int steam = rt->LoadPanel(0, "Fixture.uir", 12);
  const int second = rt->LoadPanel(0, "Fixture.uir", 11);
  ASSERT_GT(steam, 0);
  rt->tick();
  // The panel with handle 2 has no timer and so no call; the two instances of resource 11 are
  // ticked in the order they were loaded.
  EXPECT_THAT(prog.calls, ElementsAre(Program::Call{main, 70, ui::EVENT_TIMER_TICK, 0.0},
                                      Program::Call{second, 70, ui::EVENT_TIMER_TICK, 0.0}));
}

// A tick runs after what was queued before it, and what is posted while it runs (another thread,
// a callback) runs after it, within the same call; from inside a callback the tick waits its turn.
TEST_F(RuntimeTest, TickTakesItsTurnWithThePostedEvents) {
  ASSERT_EQ(rt->postCommit(main, 3, 1.0), std::nullopt);
  prog.during = [&](int, int, int event) {
    if (event != ui::EVENT_TIMER_TICK) return;
    // Joining inside the callback fixes the order, control 4 before control 3. It also shows that
    // postCommit does not wait for the dispatching thread, which is blocked here and would
    // otherwise deadlock.
    std::thread([&] { EXPECT_EQ(rt->postCommit(main, 4, 5.0), std::nullopt); }).join();
    EXPECT_EQ(rt->postCommit(main, 3, 2.0), std::nullopt);
    EXPECT_EQ(rt->value(main, 4), 2.0);  // not run yet
  };
  rt->tick();
  EXPECT_THAT(prog.log, ElementsAre("enter 3", "leave 3", "enter 70", "leave 70", "enter 4", "leave 4",
                                    "enter 3", "leave 3"));
  EXPECT_EQ(rt->value(main, 3), 2.0);
  EXPECT_EQ(rt->dispatchPending(), 0);

  prog.log.clear();
  prog.during = [&](int, int control, int event) {
    // The tick's own callback comes with another event, so it does not ask for a further tick and
    // the chain ends.
    if (event == ui::EVENT_COMMIT && control == 3) rt->tick();
  };
  EXPECT_EQ(rt->commit(main, 3, 3.0), std::nullopt);
  EXPECT_THAT(prog.log, ElementsAre("enter 3", "leave 3", "enter 70", "leave 70"));
}

// Operator actions posted from another thread while the dispatching thread ticks: each runs once,
// in the order posted, and none is left behind.
TEST_F(RuntimeTest, ActionsPostedWhileTickingRunOnceInOrder) {
  constexpr int kPosts = 2000;
  std::vector<double> seen;  // values of control 3 as its callbacks saw them
  int ticks = 0;
  // Runs on the thread that ticks, so `seen` and `ticks` need no lock; the poster touches only the
  // runtime's queue.
  prog.during = [&](int, int control, int event) {
    if (event == ui::EVENT_TIMER_TICK) {
      ++ticks;
    } else if (control == 3) {
      seen.push_back(rt->value(main, 3));
    }
  };
  std::thread poster([&] {
    for (int i = 1; i <= kPosts; ++i) EXPECT_EQ(rt->postCommit(main, 3, static_cast<double>(i)), std::nullopt);
  });
  int called = 0;
  // The cap of 200000 ticks turns a lost action into a failed size check instead of an endless
  // loop.
  while (static_cast<int>(seen.size()) < kPosts && called < 100 * kPosts) {
    rt->tick();
    ++called;
  }
  poster.join();
  // Nothing can be posted after the join, so this last tick would bring out an action queued
  // twice, making `seen` too long.
  rt->tick();
  ++called;
  EXPECT_EQ(ticks, called);
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i + 1.0);
}

TEST_F(RuntimeTest, MenuPickRunsItsCallbackWithTheMenuBarPanel) {
  const int steam = rt->LoadPanel(0, "Fixture.uir", 12);
  ASSERT_GT(steam, 0);
  EXPECT_EQ(rt->pickMenu("StopFun"), std::nullopt);
  // The callback gets the menu bar's handle, the item's position counted from 1, and the panel the
  // bar belongs to, even though another panel was loaded later.
  EXPECT_THAT(prog.menus, ElementsAre(std::vector<int>{1, 2, main}));

  // OnCommit is in the table, but as a control function; a menu pick must not run it.
  auto refused = rt->pickMenu("OnCommit");
  ASSERT_TRUE(refused.has_value());
  EXPECT_THAT(*refused, HasSubstr("«OnCommit»"));
  EXPECT_EQ(prog.menus.size(), 1u);
  EXPECT_TRUE(prog.calls.empty());

  // Without its panel loaded the menu bar callback gets panel 0.
  Program other;
  ui::Runtime bare(ui::ParseResourceFile(kFixture, "fixture.uir"), kTable, &other);
  other.rt = &bare;
  ASSERT_GT(bare.LoadPanel(0, "Fixture.uir", 12), 0);
  EXPECT_EQ(bare.pickMenu("StartFun"), std::nullopt);
  EXPECT_THAT(other.menus, ElementsAre(std::vector<int>{1, 1, 0}));
}

TEST_F(RuntimeTest, StripChartKeepsTheLastPointsOldestFirst) {
  EXPECT_EQ(rt->chartPoints(main, 38), 0);
  EXPECT_TRUE(rt->chartHistory(main, 38).empty());

  const double first[] = {1, 2, 3};
  const double more[] = {4, 5, 6};
  ASSERT_EQ(rt->PlotStripChart(main, 38, first, 3, 0, 0, 4), 0);
  EXPECT_THAT(rt->chartHistory(main, 38), ElementsAre(1, 2, 3));
  ASSERT_EQ(rt->PlotStripChart(main, 38, more, 3, 0, 0, 4), 0);
  EXPECT_EQ(rt->chartPoints(main, 38), 4);
  // Six values went into a history of four, so 1 and 2 have dropped out.
  EXPECT_THAT(rt->chartHistory(main, 38), ElementsAre(3, 4, 5, 6));

  // Every other value, starting at the second.
  const double spaced[] = {0, 7, 0, 8};
  // Start 1 and skip 1 read indexes 1 and 3, that is 7 and 8. The count is the number of values
  // plotted, 2, not the length of the array.
  ASSERT_EQ(rt->PlotStripChart(main, 38, spaced, 2, 1, 1, 4), 0);
  EXPECT_THAT(rt->chartHistory(main, 38), ElementsAre(5, 6, 7, 8));

  const double pairs[] = {1, 10, 2, 20};
  const double triple[] = {3, 30, 4, 40};
  ASSERT_EQ(rt->PlotStripChart(main, 39, pairs, 4, 0, 0, 4), 0);
  // With two traces the values are interleaved and the history counts points: two calls of 4
  // values make 4 points, of which the last 3 remain as 6 values.
  ASSERT_EQ(rt->PlotStripChart(main, 39, triple, 4, 0, 0, 4), 0);
  EXPECT_EQ(rt->chartPoints(main, 39), 3);
  EXPECT_THAT(rt->chartHistory(main, 39), ElementsAre(2, 20, 3, 30, 4, 40));
  EXPECT_EQ(rt->callErrors(), 0);
}

// Each point keeps the backend's clock and reference as they were when it was plotted, and they
// wrap with the values; without hooks a point has neither.
TEST_F(RuntimeTest, StripChartPointsKeepTheirTimeAndReference) {
  const double v[] = {1, 2};
  // Plotted without hooks, then pushed out by the four points below, so it does not appear among
  // the stamps.
  ASSERT_EQ(rt->PlotStripChart(main, 38, v, 1, 0, 0, 4), 0);
  double now = 10.0;
  std::vector<int> asked;
  rt->chartClock = [&] { return now; };
  rt->chartReference = [&](int panel, int control) {
    asked.push_back(control);
    return panel == main && control == 38 ? 100.0 + now : std::nan("");
  };
  // The clock moves after each point, giving stamps 10 to 13 and leaving 14 for the other chart.
  for (int k = 0; k < 4; ++k, now += 1.0) ASSERT_EQ(rt->PlotStripChart(main, 38, v + 1, 1, 0, 0, 4), 0);
  // Two traces: one stamp per point, not per value.
  ASSERT_EQ(rt->PlotStripChart(main, 39, v, 2, 0, 0, 4), 0);

  EXPECT_THAT(rt->chartStamps(main, 38), ElementsAre(10, 11, 12, 13));
  EXPECT_THAT(rt->chartReferences(main, 38), ElementsAre(110, 111, 112, 113));
  EXPECT_THAT(rt->chartStamps(main, 39), ElementsAre(14));
  EXPECT_TRUE(std::isnan(rt->chartReferences(main, 39).at(0)));
  // One question per plotted point, in order: asking once per value would list 39 twice.
  EXPECT_THAT(asked, ElementsAre(38, 38, 38, 38, 39));

  rt->chartClock = nullptr;
  rt->chartReference = nullptr;
  ASSERT_EQ(rt->PlotStripChart(main, 38, v, 1, 0, 0, 4), 0);
  // The new point pushes out stamp 10 and carries NaN itself, so stamps stay aligned with the
  // values even with no clock.
  EXPECT_THAT(rt->chartStamps(main, 38), ElementsAre(11, 12, 13, testing::IsNan()));
  EXPECT_TRUE(rt->chartStamps(main, 3).empty());  // not a chart
}

TEST_F(RuntimeTest, StripChartRefusesCallsThatDoNotFit) {
  struct Case {
    const char* what;
    int control, count, start, dataType;
    bool values = true;
  };
  const Case cases[] = {
      {"odd count on two traces", 39, 3, 0, 4},
      {"no values", 39, 0, 0, 4},
      {"integer data", 38, 1, 0, 1},
      {"null array", 38, 1, 0, 4, false},
      {"negative start", 38, 1, -1, 4},
      {"not a chart", 3, 1, 0, 4},
  };
  const double values[] = {1, 2, 3, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int errors = rt->callErrors();
    EXPECT_LT(rt->PlotStripChart(main, c.control, c.values ? values : nullptr, c.count, c.start, 0, c.dataType),
              0);
    EXPECT_EQ(rt->callErrors(), errors + 1);
  }
  // A refused call plots nothing, not even the part that would fit, such as the first whole point
  // of the odd count.
  EXPECT_EQ(rt->chartPoints(main, 38), 0);
  EXPECT_EQ(rt->chartPoints(main, 39), 0);
}

TEST_F(RuntimeTest, PopupsAreRecordedAndHandedOn) {
  std::vector<std::string> shown;
  rt->onPopup = [&](const ui::Popup& p) { shown.push_back(p.title.es() + ": " + p.text.es()); };
  EXPECT_EQ(rt->MessagePopup(Text("Aviso", "Notice"), Text("Presión alta", "High pressure")), 0);
  EXPECT_THAT(shown, ElementsAre("Aviso: Presión alta"));
  ASSERT_EQ(rt->popups().size(), 1u);
  EXPECT_EQ(rt->popups().back().text, "Presión alta");
  EXPECT_EQ(rt->popups().back().text.en(), "High pressure");  // every language kept

  rt->onPopup = nullptr;
  // Exactly as many pop-ups as are kept, so the earlier "Aviso" is pushed out and "0" becomes the
  // oldest. With no hook set they are still recorded.
  for (std::size_t n = 0; n < ui::Runtime::kMaxPopupsKept; ++n) rt->MessagePopup(Text("n"), Text(std::to_string(n)));
  EXPECT_EQ(rt->popups().size(), ui::Runtime::kMaxPopupsKept);
  EXPECT_EQ(rt->popups().front().text, "0");
  EXPECT_EQ(rt->popups().back().text, std::to_string(ui::Runtime::kMaxPopupsKept - 1));
}

TEST_F(RuntimeTest, RunUserInterfaceTicksUntilACallbackQuits) {
  int ticks = 0;
  prog.during = [&](int, int, int event) {
    // The event test comes first, so the counter moves only on ticks. The later check that it
    // stayed at 3 shows the loop stops ticking once quit is requested.
    if (event == ui::EVENT_TIMER_TICK && ++ticks == 3) rt->QuitUserInterface(7);
  };
  rt->setSpeed(0.0);  // ignored
  rt->setSpeed(std::numeric_limits<double>::quiet_NaN());  // ignored
  rt->setSpeed(10.0);
  EXPECT_FALSE(rt->quitRequested());
  EXPECT_EQ(rt->RunUserInterface(), 7);
  EXPECT_TRUE(rt->quitRequested());
  EXPECT_EQ(ticks, 3);
}

TEST(RunUserInterface, RunsWhatAnotherThreadPostsWithoutATimer) {
  Program prog;
  ui::Runtime rt(ui::ParseResourceFile(kFixture, "fixture.uir"), kTable, &prog);
  prog.rt = &rt;
  // Resource 12 has no timer, so the loop must wake for the posted press alone; otherwise it would
  // never reach the quit.
  const int steam = rt.LoadPanel(0, "Fixture.uir", 12);
  ASSERT_EQ(steam, 1);
  prog.during = [&](int, int control, int) {
    if (control == 2) rt.QuitUserInterface(3);
  };
  std::optional<std::string> posted = "not posted";
  // The press may land before or after the loop starts, and both must work. `posted` is written by
  // this thread and may be read only after the join.
  std::thread operatorThread([&] { posted = rt.postCommit(steam, 2, {}); });
  const int code = rt.RunUserInterface();
  operatorThread.join();
  EXPECT_EQ(code, 3);
  EXPECT_EQ(posted, std::nullopt);
  EXPECT_THAT(prog.calls, ElementsAre(Program::Call{steam, 2, ui::EVENT_COMMIT, 0.0}));
}

}  // namespace

namespace {

// A backend's job waits its turn behind the actions posted before it, on the dispatching thread.
TEST_F(RuntimeTest, JobsRunInTurnWithTheOperatorsActions) {
  ASSERT_EQ(rt->postCommit(main, 3, 1.0), std::nullopt);
  // The join places the job between the two commits. It therefore sees 1.0, since the later 2.0 is
  // stored only when its own event runs; to_string writes six decimals, hence "1.000000".
  std::thread([&] { rt->postJob([&] { prog.log.push_back("job sees " + std::to_string(rt->value(main, 3))); }); })
      .join();
  ASSERT_EQ(rt->postCommit(main, 3, 2.0), std::nullopt);
  EXPECT_TRUE(prog.log.empty());  // nothing runs until dispatched
  // A job counts as one dispatched event, like each of the two commits.
  EXPECT_EQ(rt->dispatchPending(), 3);
  EXPECT_THAT(prog.log, ElementsAre("enter 3", "leave 3", "job sees 1.000000", "enter 3", "leave 3"));
}

}  // namespace
