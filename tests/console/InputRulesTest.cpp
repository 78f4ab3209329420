// The panels' resource file and the engine's input rules describe every operator value alike: a
// control that sends a command with its value has the kind, type, items and range of the value's
// rule, and every input of the file sends such a command (or is a MAN/AUTO switch, whose position
// is never read).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/AdaptiveStation.h"
#include "console/Station.h"
#include "console/commands.h"
#include "engine/input_rules.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/text_matchers.h"

namespace {

using Kind = ValueRule::Kind;

TEST(InputRules, EveryValueControlOfThePanelsHasItsSettingsRule) {
  auto s = fixture::LoadedSim();
  std::set<std::pair<int, int>> covered;
  for (const ValueInput& in : ValueInputs()) {
    const int panel = s.get()->*in.panel;
    const ui::ControlDef* c = s->ui.controlDef(panel, in.control);
    ASSERT_TRUE(c) << "panel " << panel << " control " << in.control;
    SCOPED_TRACE(c->callback);
    EXPECT_TRUE(covered.insert({panel, in.control}).second) << "listed twice";
    const std::optional<ValueRule> rule = RuleOf(in.command);
    ASSERT_TRUE(rule);
    switch (rule->kind) {
      case Kind::Real:
        EXPECT_EQ(c->kind, ui::ControlKind::NumericInput);
        EXPECT_EQ(c->type, ui::DataType::Double);
        break;
      case Kind::Integer:
        EXPECT_EQ(c->kind, ui::ControlKind::NumericInput);
        EXPECT_EQ(c->type, ui::DataType::Int);
        break;
      case Kind::Switch: EXPECT_EQ(c->kind, ui::ControlKind::Switch); break;
      case Kind::Selector: {
        EXPECT_EQ(c->kind, ui::ControlKind::Selector);
        std::vector<int> items;
        for (const ui::SelectorItem& i : c->items) items.push_back(i.value);
        EXPECT_EQ(items, std::vector<int>(rule->items.begin(), rule->items.end()));
        break;
      }
    }
    EXPECT_EQ(c->min, rule->min);
  }
  // the conventional stations' MAN/AUTO switches toggle the mode without reading the switch
  for (const StationControls& st : kStationControls) covered.insert({s.get()->*st.panel, st.modeCtl});
  for (int panel : s->ui.loadedPanels()) {
    for (const ui::ControlDef& c : s->ui.panelDef(panel)->controls) {
      const bool input = c.kind == ui::ControlKind::NumericInput || c.kind == ui::ControlKind::Switch ||
                         c.kind == ui::ControlKind::Selector;
      if (input && !c.callback.empty()) {
        EXPECT_TRUE(covered.count({panel, c.id})) << s->ui.panelDef(panel)->name << " " << c.id << " "
                                                  << c.callback << " sends no value command";
      }
    }
  }
}

}  // namespace

namespace {

// A value its rule refuses, typed into a panel: a selector takes only its items (the runtime
// refuses the others at once); a value the runtime passes but the engine's rule refuses is put back
// into its control with a pop-up that says why. Either way the engine keeps its value.
TEST(InputRules, ARefusedPanelValueIsPutBackWithItsReason) {
  struct Case {
    const char* what;
    int PanelHandles::*panel;
    int control;
    double value;
    double shownAfter;
    bool atTheBoundary;  // refused by the runtime, before any callback
    const char* says;
  };
  const AdaptiveLoopView& loop3 = LoopView(3);
  const Case cases[] = {
      {"modo inexistente", loop3.plantPanel, loop3.modeCtl, 7.0, 4.0, true, "solo admite 1, 2, 3, 4, 5"},
      {"respuesta inexistente", &PanelHandles::KREV3Panel, kDesRespCtl, 3.0, 1.0, true, "solo admite 1, 0"},
      {"inicio negativo", &PanelHandles::ParPanel, kTestStartControl, -5.0, 0.0, false, "mínimo es 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = fixture::LoadedSim();
    ASSERT_FALSE(s->ui.pickMenu("StdySt100"));
    const auto before = fixture::Snapshot(*s);
    const int panel = s.get()->*c.panel;
    const auto refused = s->ui.commit(panel, c.control, c.value);
    EXPECT_TRUE(fixture::Same(fixture::Snapshot(*s), before));
    EXPECT_EQ(s->ui.value(panel, c.control), c.shownAfter);
    if (c.atTheBoundary) {
      ASSERT_TRUE(refused);
      EXPECT_NE(refused->find(c.says), std::string::npos) << *refused;
      EXPECT_TRUE(s->ui.popups().empty());
    } else {
      EXPECT_FALSE(refused);
      ASSERT_EQ(s->ui.popups().size(), 1u);
      EXPECT_EQ(s->ui.popups().back().title, Tr(kValueRefusedTitle));
      EXPECT_NE(s->ui.popups().back().text.es().find(c.says), std::string::npos);
    }
  }
}

}  // namespace
