// Start-up, run control and panel navigation, as an operator drives them through the panels.
#include <gtest/gtest.h>

#include <sstream>

#include "console/CaldaPl2.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/text_matchers.h"
#include "tests/support/spanish_text.h"

namespace {

using fixture::Tick;

// Checks the handles in loading order: loadedPanels gives them in that order, so position i must
// carry the i-th resource number of the table below. A panel added, removed or moved in the
// start-up needs both the count of 18 and the table changed.
TEST(StartUp, LoadsTheEighteenPanelsAndShowsOnlyTheMainPanel) {
  auto s = fixture::LoadedSim();
  ASSERT_TRUE(s);
  const std::vector<int> handles = s->ui.loadedPanels();
  ASSERT_EQ(handles.size(), 18u);
  // loaded in this order of resources, each handle stored
  const int order[] = {11, 1, 17, 12, 18, 5, 7, 2, 3, 4, 6, 16, 13, 14, 15, 8, 9, 10};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(s->ui.panelDef(handles[i])->resource, order[i]);
  EXPECT_EQ(s->ui.panelDef(s->ParPanel)->name, "ParPanel");
  EXPECT_EQ(s->ui.panelDef(s->KREV3Panel)->name, "KREV3Panel");
  // Comparing visibility with "is it the main panel" checks both halves at once: the main panel
  // must be shown and the other 17 must stay hidden.
  for (int h : handles) EXPECT_EQ(s->ui.visible(h), h == s->MainPanel);
}

// The set-up gives up at the first failure, so the handles tell how far it got: positive for a
// loaded panel, negative for the one that failed, and still 0 for one it never reached.
TEST(StartUp, StopsAtTheFirstPanelThatFailsToLoad) {
  // a resource file without the reheater panel (resource 12)
  std::string text(ui::EmbeddedResourceText());
  const auto at = text.find("\"resource\": 12,");
  ASSERT_NE(at, std::string::npos);
  // The 15 characters are the whole searched text, comma included, and the replacement is as long,
  // so the rest of the resource file keeps its layout and only this resource number changes.
  text.replace(at, 15, "\"resource\": 99,");
  Sim s(ui::ParseResourceFile(text, "sin-recalentador.uir"));
  EXPECT_EQ(ProgramSetUp(s), -1);
  EXPECT_GT(s.SteamPanel, 0);
  EXPECT_GT(s.SuperHtrPanel, 0);
  EXPECT_LT(s.ReHtrPanel, 0);
  EXPECT_EQ(s.TurbinePanel, 0);
  EXPECT_FALSE(s.ui.visible(s.MainPanel));
}

// PauseFun is a toggle, and START does not clear a pause set before it: the first five ticks leave
// SimTime at 0. After the second pick, five ticks of 0.1 s give 0.5 s, so the held ticks are not
// made up later.
TEST(RunControl, PauseBeforeStartHoldsTheFirstTicks) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("PauseFun");
  s->ui.pickMenu("StartFun");
  Tick(*s, 5);
  EXPECT_EQ(s->SimTime, 0.0);
  s->ui.pickMenu("PauseFun");
  Tick(*s, 5);
  EXPECT_NEAR(s->SimTime, 0.5, 1e-12);
}

// A second START clears the filters of the adaptive loops but neither resets the time nor stops
// the run: 3 ticks before it and 2 after it give 0.5 s.
TEST(RunControl, StartAgainRepeatsItsPreparationAndKeepsRunning) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  Tick(*s, 3);
  // A mark that only a repeated preparation can wipe out, since no tick runs between here and the
  // check.
  s->loop(2).YFilt[0] = 1.0;
  s->ui.pickMenu("StartFun");
  EXPECT_EQ(s->loop(2).YFilt, std::vector<double>(20, 0.0));
  Tick(*s, 2);
  EXPECT_NEAR(s->SimTime, 0.5, 1e-12);
  EXPECT_TRUE(s->ui.popups().empty());
}

TEST(RunControl, StartWithoutOperatingPointStartsFromFullLoadAndSaysSo) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StartFun");
  EXPECT_EQ(s->SimRunning, 1);
  EXPECT_EQ(s->p.SP_LoadCtrlUnit, 5.0);
  // The histories must be sized too: setting the operating point alone would leave the adaptive
  // loops unprepared.
  EXPECT_EQ(s->loop(1).UHist.size(), 20u);
  ASSERT_EQ(s->ui.popups().size(), 1u);
  EXPECT_EQ(s->ui.popups()[0].title, "Aviso: Punto de operación");
}

// QUIT must leave the same end state whether or not a run was ever prepared: quit requested,
// simulation paused and the histories empty. Cov is checked on loop 2, the one given a model.
TEST(RunControl, QuitWithAndWithoutAnOperatingPoint) {
  for (bool withPoint : {false, true}) {
    SCOPED_TRACE(withPoint);
    auto s = fixture::LoadedSim();
    if (withPoint) {
      s->ui.pickMenu("StdySt77");
      fixture::GiveModel(s->loop(2));
      s->ui.pickMenu("StartFun");
    }
    s->ui.pickMenu("QuitFun");
    EXPECT_TRUE(s->ui.quitRequested());
    EXPECT_EQ(s->SimPaused, 1);
    for (const AdaptiveLoop& L : s->KREV) EXPECT_TRUE(L.UHist.empty() && L.YHist.empty() && L.RHist.empty());
    EXPECT_TRUE(s->loop(2).Cov.empty());
  }
}

// The button takes no value, so commit is called without one; an empty result means that the press
// was not refused.
TEST(RunControl, TurnOffButtonEndsTheProgramAsQuitDoes) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  EXPECT_FALSE(s->ui.commit(s->MainPanel, 66));
  EXPECT_TRUE(s->ui.quitRequested());
  EXPECT_EQ(s->SimPaused, 1);
  EXPECT_TRUE(s->loop(1).UHist.empty());
}

// RunUserInterface returns only once quit is requested, so the three picks are queued beforehand
// and taken from inside the loop. Without the last one the test would hang.
TEST(RunControl, EventLoopRunsUntilQuit) {
  auto s = fixture::LoadedSim();
  s->ui.setSpeed(1000.0);  // ticks far faster than real time
  s->ui.postMenu("StdySt100");
  s->ui.postMenu("StartFun");
  s->ui.postMenu("QuitFun");
  EXPECT_EQ(s->ui.RunUserInterface(), 0);
  EXPECT_TRUE(s->ui.quitRequested());
}

// Each panel has a shown flag beside its real visibility, and the two must change together
// whichever control is used.
TEST(Navigation, ShowButtonsToggleAndBackHides) {
  struct Case {
    int showButton;
    int PanelHandles::*panel;
    int ExecVars::*flag;
  };
  const Case cases[] = {
      {60, &PanelHandles::SteamPanel, &ExecVars::SteamPanelShown},
      {61, &PanelHandles::SuperHtrPanel, &ExecVars::SuperHtrPanelShown},
      {62, &PanelHandles::ReHtrPanel, &ExecVars::ReHtrPanelShown},
      {63, &PanelHandles::TurbinePanel, &ExecVars::TurbinePanelShown},
      {64, &PanelHandles::CondPanel, &ExecVars::CondPanelShown},
      {65, &PanelHandles::FeedWtrPanel, &ExecVars::FeedWtrPanelShown},
  };
  for (const Case& c : cases) {
    // A fresh simulation for each case, so that the panel starts hidden and the first press shows
    // it.
    auto s = fixture::LoadedSim();
    const int panel = (*s).*c.panel;
    SCOPED_TRACE(s->ui.panelDef(panel)->name);
    s->ui.commit(s->MainPanel, c.showButton);
    EXPECT_TRUE(s->ui.visible(panel));
    EXPECT_EQ((*s).*c.flag, 1);
    s->ui.commit(s->MainPanel, c.showButton);  // pressed twice: hidden again
    EXPECT_FALSE(s->ui.visible(panel));
    EXPECT_EQ((*s).*c.flag, 0);
    s->ui.commit(s->MainPanel, c.showButton);
    // Control numbers belong to their panel: 60 is BACK here, while on the main panel 60 is the
    // button that shows the steam panel.
    s->ui.commit(panel, 60);  // BACK
    EXPECT_FALSE(s->ui.visible(panel));
    // If BACK hid the panel but left the flag at 1, the next press of the show button would take
    // it for shown and hide it again, and the operator would need two presses.
    EXPECT_EQ((*s).*c.flag, 0);
    s->ui.commit(s->MainPanel, c.showButton);  // one press shows it again after BACK
    EXPECT_TRUE(s->ui.visible(panel));
  }
}

// The same agreement of flag and visibility for the panel opened from the menu: its button closes
// it and must also clear the flag.
TEST(Navigation, EvaluationPanelTogglesFromTheMenuAndClosesFromItsButton) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("EvalFun");
  EXPECT_TRUE(s->ui.visible(s->EvalPanel));
  s->ui.pickMenu("EvalFun");
  EXPECT_FALSE(s->ui.visible(s->EvalPanel));
  s->ui.pickMenu("EvalFun");
  s->ui.commit(s->EvalPanel, 60);
  EXPECT_FALSE(s->ui.visible(s->EvalPanel));
  EXPECT_EQ(s->EvalPanelShown, 0);
}

// The text is compared character by character, including the blanks at the ends of some lines, so
// any edit of the help must be repeated here.
TEST(Help, TextAndTitleAsWritten) {
  const std::vector<std::string> lines = {
      "   Este programa simula la operación de una planta termoeléctrica de",
      "600MW, cuyo modelo fue propuesto por Tobiel Marvane en 1977. de momento",
      "se tiene programada la simulación de la prueba 1 propuesta por Marvane",
      "(Rampa de descenso de carga desde el 100% al 77.5% a 15% por minuto),",
      "aunque es posible modificar el código fuente para simular otras condiciones",
      "de operación.",
      "   La interfaz gráfica está formada por un panel principal y seis paneles",
      "de control. En el panel principal se tiene un diagrama esquemático",
      "de la planta y diversos indicadores numéricos, así como seis botones que",
      "se utilizan para desplegar cada uno de los paneles de control. Para esto",
      "es necesario hacer click con el mouse sobre el botón deseado o teclear la",
      "combinación ALT+TECLA SUBRAYADA SOBRE EL BOTON.",
      "   Cada panel de control se relaciona con un sistema de la planta termoeléctrica",
      "y despliega 4 variables de la simulación, así como algunos controladores ",
      "asociados con el sistema respectivo. En la mayoría de los controladores ",
      "es posible realizar modificaciones tanto en la sintonización, como en el ",
      "punto de ajuste. En los casos en que esto no es posible se desplegará un ",
      "anuncio indicándolo.Además, en la mayoría de dichos controladores se tiene ",
      "implementada una estación MAN/AUTO sencilla, la cual aún no cuenta con ",
      "transferencia sin saltos.",
      "   Para volver al panel principal se debe orpimir el botón BACK.",
      "   La simulación se inicia al elegir la opción START del menú principal",
      "y se realiza en forma continua. Para deternerla momentáneamente, elija la",
      "opción PAUSE y repita la operación para activarla de nuevo.",
      "   La simulación termina al elegirse la opción QUIT del menú.",
      "   El estado de la simulación se puede guardar y retomar después: vea",
      "«calda run --save» y «calda run --ic», y «calda ic list».",
      "",
      "",
      std::string(48, ' ') + "Quimbarra Inc.",
      std::string(48, ' ') + "4-Mayo-2000",
  };
  std::string expected;
  // The line break goes before each line but the first, so the text has none at its end. The two
  // empty lines thus put three breaks in a row before the signature.
  for (std::size_t i = 0; i < lines.size(); ++i) expected += (i ? "\n" : "") + lines[i];

  auto s = fixture::LoadedSim();
  s->ui.pickMenu("HelpFun");
  ASSERT_EQ(s->ui.popups().size(), 1u);
  EXPECT_EQ(s->ui.popups()[0].title, "Ayuda del Programa CaldaPlanta KREV");
  EXPECT_EQ(s->ui.popups()[0].text, expected);
}

// The help in English: the same text, its paragraphs line by line, with the system's names as they
// are; the pop-up holds both languages.
TEST(Help, InEnglish) {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("HelpFun");
  ASSERT_EQ(s->ui.popups().size(), 1u);
  const ui::Popup& help = s->ui.popups()[0];
  EXPECT_EQ(help.title.en(), "Help for the CaldaPlanta KREV Program");
  const std::string& en = help.text.en();
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // of the prefix.
  EXPECT_EQ(en.rfind("   This program simulates the operation of a 600 MW thermal power plant,\n", 0), 0u) << en;
  EXPECT_TRUE(en.ends_with("\n\n\n" + std::string(48, ' ') + "Quimbarra Inc.\n" + std::string(48, ' ') + "4-May-2000"));
  // Names, figures and labels that the translation must carry over; the menu and button names have
  // to match what the operator sees on the panels.
  for (const char* kept : {"Tobiel Marvane", "1977", "77.5%", "15% per minute", "ALT+", "MAN/AUTO", "BACK button",
                           "START option", "PAUSE option", "QUIT option", "“calda run --save” and “calda run --ic”, "
                           "and “calda ic list”."})
    EXPECT_NE(en.find(kept), std::string::npos) << kept;
  EXPECT_FALSE(fixture::HasSpanish(en));
  // paragraphs begin with three blanks, as the Spanish ones do
  auto paragraphs = [](const std::string& t) {
    int n = 0;
    // Counts the lines that begin with three blanks. After a hit the search moves on to the next
    // line break, so a signature line with its 48 blanks counts once; with no break left, the
    // search ends. The Spanish text gives 9: seven paragraphs and the two signature lines. Testing
    // for position 0 first avoids reading before the start of the text.
    for (std::size_t at = 0; (at = t.find("   ", at)) != std::string::npos; at = t.find('\n', at))
      if (at == 0 || t[at - 1] == '\n') ++n;
    return n;
  };
  EXPECT_EQ(paragraphs(en), paragraphs(help.text.es()));
}

}  // namespace
