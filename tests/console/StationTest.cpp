// The controller stations as an operator drives them through the panels: tuning entries, MAN/AUTO
// before and after the start, the manual buttons, locked and warned set-points, refused entries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/Station.h"
#include "console/CaldaPl2.h"
#include "console/commands.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/text_matchers.h"

namespace {

using fixture::Tick;

// Running, without plant or laws, so that nothing but the station moves the outputs.
std::unique_ptr<Sim> Started() {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  return s;
}

std::string Callback(const Sim& s, int panel, int control) {
  const ui::ControlDef* c = s.ui.controlDef(panel, control);
  return c ? c->callback : "<no control " + std::to_string(control) + ">";
}

// Every station's controls are on its panel, bound to its callbacks, in AUTO with dimmed buttons.
TEST(Station, PanelsCarryEveryStationControl) {
  auto s = fixture::LoadedSim();
  for (const StationControls& ctl : kStationControls) {
    const StationDef& st = Station(ctl.id);
    SCOPED_TRACE(std::string(st.loop));
    const int panel = s.get()->*ctl.panel;
    const std::string loop(st.loop);
    EXPECT_EQ(Callback(*s, panel, ctl.spCtl), "ModSP_" + loop);
    if (ctl.kpCtl) {
      EXPECT_EQ(Callback(*s, panel, ctl.kpCtl), "ModKp_" + loop);
    }
    if (ctl.tiCtl) {
      EXPECT_EQ(Callback(*s, panel, ctl.tiCtl), "ModTi_" + loop);
    }
    if (ctl.tdCtl) {
      EXPECT_EQ(Callback(*s, panel, ctl.tdCtl), "ModTd_" + loop);
    }
    EXPECT_EQ(Callback(*s, panel, ctl.modeCtl), "ChangeMode_" + loop);
    EXPECT_EQ(s->ui.value(panel, ctl.modeCtl), 1.0);  // the AUTO position
    if (ctl.upCtl) {
      EXPECT_EQ(Callback(*s, panel, ctl.upCtl), "Up_" + loop);
      EXPECT_EQ(Callback(*s, panel, ctl.downCtl), "Down_" + loop);
      EXPECT_FALSE(s->ui.inputEnabled(panel, ctl.upCtl));
      EXPECT_FALSE(s->ui.inputEnabled(panel, ctl.downCtl));
    }
    // the shown tuning is the loop's own
    if (st.kp) {
      EXPECT_EQ(s->ui.value(panel, ctl.kpCtl), s->p.*st.kp);
    }
    if (st.ti) {
      EXPECT_EQ(s->ui.value(panel, ctl.tiCtl), s->p.*st.ti);
    }
  }
}

TEST(Station, ModeCannotChangeBeforeTheStart) {
  auto s = fixture::LoadedSim();
  for (const StationControls& ctl : kStationControls) {
    const StationDef& st = Station(ctl.id);
    if (!st.mode) continue;
    SCOPED_TRACE(std::string(st.loop));
    const int panel = s.get()->*ctl.panel;
    EXPECT_FALSE(s->ui.commit(panel, ctl.modeCtl, 0.0));
    EXPECT_EQ(s->p.*st.mode, 0);
    EXPECT_EQ(s->ui.value(panel, ctl.modeCtl), 1.0);  // switch back to AUTO
    EXPECT_FALSE(s->ui.inputEnabled(panel, ctl.upCtl));
  }
  EXPECT_TRUE(s->ui.popups().empty());
}

TEST(Station, TwoModeCommitsReturnToTheFirstMode) {
  auto s = Started();
  for (const StationControls& ctl : kStationControls) {
    const StationDef& st = Station(ctl.id);
    if (!st.mode) continue;
    SCOPED_TRACE(std::string(st.loop));
    const int panel = s.get()->*ctl.panel;
    EXPECT_FALSE(s->ui.commit(panel, ctl.modeCtl, 0.0));
    EXPECT_EQ(s->p.*st.mode, 1);  // MAN: the manual buttons work
    EXPECT_TRUE(s->ui.inputEnabled(panel, ctl.upCtl));
    EXPECT_TRUE(s->ui.inputEnabled(panel, ctl.downCtl));
    EXPECT_FALSE(s->ui.commit(panel, ctl.modeCtl, 1.0));
    EXPECT_EQ(s->p.*st.mode, 0);  // AUTO again, buttons dimmed
    EXPECT_FALSE(s->ui.inputEnabled(panel, ctl.upCtl));
    EXPECT_FALSE(s->ui.inputEnabled(panel, ctl.downCtl));
    const double out = s->p.*st.out;
    s->ui.commit(panel, ctl.upCtl);  // a dimmed button does nothing
    EXPECT_EQ(s->p.*st.out, out);
  }
}

// Up and Down move the output by the loop's step and stop at its limits.
TEST(Station, ManualButtonsStepAndStopAtTheLimits) {
  struct Case {
    StationId loop;
    bool up;
    double from, to;
  };
  const Case cases[] = {
      {StationId::AirCtrl, true, 4.95, 5.0},        {StationId::AirCtrl, true, 5.0, 5.0},
      {StationId::AirCtrl, false, 1.05, 1.0},       {StationId::FuelCtrl, true, 3.0, 3.1},
      {StationId::LoadCtrlUnit, false, 0.005, 0.0}, {StationId::LoadCtrlUnit, true, 4.0, 4.01},
      {StationId::SpeedCtrlUnit, true, 4.995, 5.0}, {StationId::DtrLevelCtrl, false, -4.95, -5.0},
      {StationId::CondFlowCtrl, true, 4.95, 5.0},   {StationId::FncPressCtrl, false, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    const StationDef& st = Station(c.loop);
    const StationControls& ctl = Controls(c.loop);
    SCOPED_TRACE(std::string(st.loop) + (c.up ? " up from " : " down from ") + std::to_string(c.from));
    auto s = Started();
    const int panel = s.get()->*ctl.panel;
    ASSERT_FALSE(s->ui.commit(panel, ctl.modeCtl, 0.0));
    s->p.*st.out = c.from;
    EXPECT_FALSE(s->ui.commit(panel, c.up ? ctl.upCtl : ctl.downCtl));
    EXPECT_NEAR(s->p.*st.out, c.to, 1e-12);
  }
}

TEST(Station, DrumLevelOutputGoesDownToMinusFiveInHundredths) {
  auto s = Started();
  const StationControls& ctl = Controls(StationId::DrumLevelCtrl);
  ASSERT_FALSE(s->ui.commit(s->FeedWtrPanel, ctl.modeCtl, 0.0));
  s->p.Out_DrumLevelCtrl = 0.0;
  for (int i = 1; i <= 500; ++i) {
    ASSERT_FALSE(s->ui.commit(s->FeedWtrPanel, ctl.downCtl));
    ASSERT_NEAR(s->p.Out_DrumLevelCtrl, -0.01 * i, 1e-9) << i;
  }
  ASSERT_FALSE(s->ui.commit(s->FeedWtrPanel, ctl.downCtl));
  EXPECT_EQ(s->p.Out_DrumLevelCtrl, -5.0);
}

// A set-point produced by another loop (or by the load demand) cannot be typed: before the start
// the control shows its reset value again, while running a pop-up says why.
TEST(Station, LockedSetPointsAreRefused) {
  for (StationId id : {StationId::FeedWtrCtrl, StationId::AirCtrl, StationId::FuelCtrl,
                       StationId::LoadCtrlUnit, StationId::CondFlowCtrl}) {
    const StationDef& st = Station(id);
    const StationControls& ctl = Controls(id);
    SCOPED_TRACE(std::string(st.loop));
    auto s = fixture::LoadedSim();
    s->ui.pickMenu("StdySt100");
    const int panel = s.get()->*ctl.panel;
    const auto before = fixture::Snapshot(*s);
    EXPECT_FALSE(s->ui.commit(panel, ctl.spCtl, 123.0));
    EXPECT_TRUE(fixture::Same(fixture::Snapshot(*s), before));
    EXPECT_EQ(s->ui.value(panel, ctl.spCtl), st.spReset);
    EXPECT_TRUE(s->ui.popups().empty());

    s->ui.pickMenu("StartFun");
    const std::size_t shown = s->ui.popups().size();
    const auto running = fixture::Snapshot(*s);
    EXPECT_FALSE(s->ui.commit(panel, ctl.spCtl, 123.0));
    ASSERT_EQ(s->ui.popups().size(), shown + 1);
    EXPECT_EQ(s->ui.popups().back().title, Tr(*st.title));
    EXPECT_EQ(s->ui.popups().back().text, Tr(*st.message));
    EXPECT_TRUE(fixture::Same(fixture::Snapshot(*s), running));
  }
}

TEST(Station, LockedSetPointMessagesAreTheSystemsOwn) {
  const StationDef& air = Station(StationId::AirCtrl);
  EXPECT_EQ(Tr(*air.message),
            "No es posible cambiar el punto de ajuste de este controlador\n"
            "ya que está definido como esclavo del controlador de Presión\n"
            "en una configuración cascada.");
  EXPECT_EQ(Tr(*Station(StationId::FuelCtrl).message), Tr(*air.message));
  EXPECT_EQ(Station(StationId::LoadCtrlUnit).spReset, 600.0);
  // two blanks between "y" and "(Ti)"
  EXPECT_NE(Tr(*Station(StationId::GasRecircCtrl).message).es().find("Marvane) y  (Ti) en realidad"),
            std::string_view::npos);
}

// A station's entry refused in English: what the panels refuse of what was typed, in the process's
// language; what the simulation refuses, a pop-up in every language (each page shows its own).
TEST(Station, ARefusedSettingInEnglish) {
  auto s = Started();
  const auto untouched = fixture::Snapshot(*s);
  const Lang before = CurrentLang();
  SetCurrentLang(Lang::en);
  const auto typed = s->ui.commit(s->SteamPanel, 18, std::string("2,5"));
  const auto pressed = s->ui.commit(s->SteamPanel, 21, 1.0);
  SetCurrentLang(before);
  EXPECT_EQ(typed, "panel SteamPanel (resource 1), control 18: “2,5” is not a number (use a point as the decimal "
                   "separator)");
  EXPECT_EQ(pressed, "panel SteamPanel (resource 1), control 21: it is a button; it is pressed without a value");
  EXPECT_EQ(s->ui.commit(s->SteamPanel, 18, std::string("2,5")),
            "panel SteamPanel (recurso 1), control 18: «2,5» no es un número (use el punto como separador decimal)");
  EXPECT_TRUE(fixture::Same(fixture::Snapshot(*s), untouched));

  const std::size_t shown = s->ui.popups().size();
  const std::optional<Refusal> r = Perform(*s, SetStation{StationId::AirCtrl, StationSetting::SetPoint, 123.0});
  ASSERT_TRUE(r);
  ASSERT_EQ(s->ui.popups().size(), shown + 1);
  EXPECT_EQ(s->ui.popups().back().title.en(), r->title.en());
  EXPECT_EQ(s->ui.popups().back().text.en(), r->text.en());
  EXPECT_FALSE(s->ui.popups().back().text.en().empty());
}

TEST(Station, SpeedSetPointIsAcceptedWithAWarning) {
  auto s = fixture::LoadedSim();
  const StationDef& st = Station(StationId::SpeedCtrlUnit);
  const StationControls& ctl = Controls(StationId::SpeedCtrlUnit);
  EXPECT_FALSE(s->ui.commit(s->TurbinePanel, ctl.spCtl, 380.0));  // before the start too
  EXPECT_EQ(s->p.SP_SpeedCtrlUnit, 380.0);
  ASSERT_EQ(s->ui.popups().size(), 1u);
  EXPECT_EQ(s->ui.popups().back().title, "Aviso: Control de Velocidad de la Turbina");
  EXPECT_EQ(s->ui.popups().back().text, Tr(*st.message));
}

TEST(Station, PlainEntriesAreReadAsTyped) {
  struct Case {
    int PanelHandles::*panel;
    int control;
    double value;
    double Plant::*var;
  };
  const Case cases[] = {
      {&PanelHandles::FeedWtrPanel, 18, 2.0, &Plant::SP_DrumLevelCtrl},
      {&PanelHandles::FeedWtrPanel, 26, 3.5, &Plant::Kp_DrumLevelCtrl},
      {&PanelHandles::SuperHtrPanel, 2, 16.0, &Plant::SP_FncPressCtrl},  // not limited
      {&PanelHandles::SuperHtrPanel, 9, -2.0, &Plant::Kp_FncPressCtrl},
      {&PanelHandles::CondPanel, 5, 4.0, &Plant::Td_DtrLevelCtrl},
      {&PanelHandles::CondPanel, 7, 80.0, &Plant::Ti_DtrLevelCtrl},
      {&PanelHandles::ReHtrPanel, 22, 1400.0, &Plant::SP_ReHtrTempCtrl},
      {&PanelHandles::ReHtrPanel, 2, 3.5, &Plant::SP_GasRecircCtrl},
      {&PanelHandles::TurbinePanel, 10, 2.0, &Plant::Kp_SpeedCtrlUnit},
  };
  auto s = fixture::LoadedSim();
  for (const Case& c : cases) {
    EXPECT_FALSE(s->ui.commit(s.get()->*c.panel, c.control, c.value));
    EXPECT_EQ(s->p.*c.var, c.value) << c.control;
  }
  EXPECT_TRUE(s->ui.popups().empty());
}

TEST(Station, GasRecirculationTiIsTheInverseOfItsGain) {
  auto s = fixture::LoadedSim();
  EXPECT_FALSE(s->ui.commit(s->ReHtrPanel, 6, 250.0));
  EXPECT_DOUBLE_EQ(s->p.Gain_GasRecircCtrl, 0.004);
  EXPECT_FALSE(s->ui.commit(s->ReHtrPanel, 6, 100.0));
  EXPECT_DOUBLE_EQ(s->p.Gain_GasRecircCtrl, 0.01);
}

// An integral time of zero or below would divide the law by zero or reverse it: refused, the old
// value kept and shown again.
TEST(Station, IntegralTimesAtOrBelowZeroAreRefused) {
  struct Case {
    StationId loop;
    double entry;
    double shownAfter;
  };
  const Case cases[] = {
      {StationId::AirCtrl, 0.0, 60.0},        {StationId::DrumLevelCtrl, -5.0, 50.0},
      {StationId::LoadCtrlUnit, 0.0, 10.0},   {StationId::GasRecircCtrl, 0.0, 250.0},
      {StationId::GasRecircCtrl, -1.0, 250.0},
  };
  for (const Case& c : cases) {
    const StationDef& st = Station(c.loop);
    const StationControls& ctl = Controls(c.loop);
    SCOPED_TRACE(std::string(st.loop) + " " + std::to_string(c.entry));
    auto s = fixture::LoadedSim();
    const int panel = s.get()->*ctl.panel;
    const auto before = fixture::Snapshot(*s);
    EXPECT_FALSE(s->ui.commit(panel, ctl.tiCtl, c.entry));
    EXPECT_TRUE(fixture::Same(fixture::Snapshot(*s), before));
    EXPECT_DOUBLE_EQ(s->ui.value(panel, ctl.tiCtl), c.shownAfter);
    ASSERT_EQ(s->ui.popups().size(), 1u);
    EXPECT_EQ(s->ui.popups().back().title, Tr(kTiRefusedTitle));
    EXPECT_NE(s->ui.popups().back().text.es().find("mayor que cero"), std::string::npos);
  }
}

TEST(Station, GasRecirculationHasNoManualStation) {
  auto s = fixture::LoadedSim();
  EXPECT_FALSE(s->ui.commit(s->ReHtrPanel, 8, 0.0));
  EXPECT_EQ(s->ui.value(s->ReHtrPanel, 8), 1.0);
  EXPECT_TRUE(s->ui.popups().empty());
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  const std::size_t shown = s->ui.popups().size();
  EXPECT_FALSE(s->ui.commit(s->ReHtrPanel, 8, 0.0));
  EXPECT_EQ(s->ui.value(s->ReHtrPanel, 8), 1.0);
  ASSERT_EQ(s->ui.popups().size(), shown + 1);
  EXPECT_EQ(s->ui.popups().back().title, "Aviso: Control de Recirculación de Gases");
}

// In MAN the operator's output drives the actuator; back in AUTO the integral state is held into
// its limits at the first evaluation and the output recomputed from it (the return is not bumpless).
TEST(Station, ManualOutputDrivesTheActuatorAndAutoTakesItBack) {
  auto s = fixture::LoadedSim(DefaultStageOrder());
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  const StationControls& ctl = Controls(StationId::FuelCtrl);
  Tick(*s);
  const double atRest = s->p.Out_FuelCtrl;
  ASSERT_FALSE(s->ui.commit(s->SteamPanel, ctl.modeCtl, 0.0));
  for (int i = 0; i < 3; ++i) ASSERT_FALSE(s->ui.commit(s->SteamPanel, ctl.upCtl));
  EXPECT_NEAR(s->p.Out_FuelCtrl, atRest + 0.3, 1e-12);
  Tick(*s, 50);  // 5 s: one time constant of the actuator
  EXPECT_NEAR(s->p.Out_FuelCtrl, atRest + 0.3, 1e-12);
  EXPECT_NEAR(s->p.FuelActPos, atRest + 0.3 * (1.0 - std::exp(-1.0)), 0.01);
  ASSERT_FALSE(s->ui.commit(s->SteamPanel, ctl.modeCtl, 1.0));
  Tick(*s);
  EXPECT_EQ(s->p.Mode_FuelCtrl, 0);
  EXPECT_LT(s->p.Out_FuelCtrl, atRest);  // the fuel now exceeds its demand: the law takes it back
}

}  // namespace
