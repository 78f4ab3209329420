// The panels' texts in English: every text of the resource file has its entry in the English table
// and every entry names a text of the file; a text in either language; the command line's list of
// controls in English.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "core/text.h"
#include "tests/support/cli_main.h"
#include "ui/PanelText.h"
#include "tests/support/spanish_text.h"

namespace {

using ui::TextPart;

// The units and trace names that are symbols or the catalogue's names, the same in every language:
// they have no entry of their own. Every other text of the file has one.
const std::set<std::string, std::less<>> kSymbols = {
    "s", "rad/s", "MW", "ft³", "°R", "psia", "psi", "lb/s", "Btu/lb",        // units
    "5·b1", "3·a1", "5·P00/P0", "PresCtrlOut", "SupHtrTempCtrlOut",          // trace names
};

bool HasSymbolPart(TextPart p) { return p == TextPart::Unit || p == TextPart::Trace; }

using fixture::HasSpanish;

TEST(PanelTexts, EveryTextOfTheResourceFileHasItsEnglishEntryAndEveryEntryNamesOne) {
  std::set<std::string, std::less<>> keys;
  for (const ui::PanelText& t : ui::PanelTexts(*ui::EmbeddedResourceFile())) {
    keys.insert(t.key);
    const bool symbol = HasSymbolPart(t.part) && kSymbols.count(t.text);
    const std::optional<TextId> id = FindText(t.key);
    if (symbol) {
      EXPECT_FALSE(id) << t.key << " (" << t.text << ") is a symbol: it needs no entry";
      continue;
    }
    if (!id) {
      ADD_FAILURE() << "lang/en.txt lacks " << t.key << " = (English of «" << t.text << "»)";
      continue;
    }
    const std::string_view english = Pattern(*id, Lang::en);
    EXPECT_FALSE(english.empty()) << t.key;
    EXPECT_FALSE(HasSpanish(english)) << t.key << " = " << english;
  }
  ASSERT_GT(keys.size(), 500u);  // the file's texts were all seen (some 600, the symbols among them)
  for (std::size_t i = 0; i < TextCount(); ++i) {
    const std::string_view key = KeyOf(TextId{static_cast<std::uint16_t>(i)});
    if (key.starts_with("uir.")) {
      EXPECT_TRUE(keys.count(key)) << key << " names no text of ui/Calda2Tst.uir";
    }
  }
}

TEST(PanelTexts, ATextInEitherLanguage) {
  const auto file = ui::EmbeddedResourceFile();
  const ui::PanelDef& steam = *file->findName("SteamPanel");
  const ui::PanelDef& krev = *file->findName("KREV1Panel");
  struct Case {
    const ui::PanelDef* panel;
    int control;
    TextPart part;
    int n;
    std::string es, en;
  };
  const Case cases[] = {
      {&steam, 18, TextPart::Label, 0, "Ganancia proporcional Kp del controlador de aire",
       "Air controller proportional gain Kp"},
      {&steam, 21, TextPart::Text, 0, "SUBIR", "RAISE"},
      {&steam, 17, TextPart::Text, 0, "MAN | AUTO", "MAN | AUTO"},  // the system's words
      {&steam, 25, TextPart::Unit, 0, "señal", "signal"},
      {&steam, 24, TextPart::Unit, 0, "psia", "psia"},  // a symbol: the file's own
      {&steam, 34, TextPart::Item, 1, "Identificación", "Identification"},
      {&steam, 34, TextPart::Item, 5, "Manual", "Manual"},
      {&steam, 34, TextPart::Item, 6, "", ""},  // no sixth item
      {&steam, 55, TextPart::Trace, 2, "Aire", "Air"},
      {&krev, 33, TextPart::Trace, 1, "5·b1", "5·b1"},
      {&krev, 9, TextPart::Unit, 0, "muestras", "samples"},
  };
  for (const Case& c : cases) {
    const ui::ControlDef& control = *c.panel->find(c.control);
    SCOPED_TRACE(c.panel->name + "." + std::to_string(c.control));
    EXPECT_EQ(ui::ControlText(*c.panel, control, c.part, Lang::es, c.n), c.es);
    EXPECT_EQ(ui::ControlText(*c.panel, control, c.part, Lang::en, c.n), c.en);
  }
  EXPECT_EQ(ui::PanelTitle(steam, Lang::en), "Steam: main steam pressure, air and fuel");
  EXPECT_EQ(ui::PanelTitle(steam, Lang::es), "Vapor: presión del vapor principal, aire y combustible");
  const ui::MenuItemDef& test1 = *file->findMenuCallback("Test1100");
  EXPECT_EQ(ui::MenuText(test1, TextPart::MenuName, Lang::en), "Tests");
  EXPECT_EQ(ui::MenuText(test1, TextPart::MenuLabel, Lang::en), "Test 1: 100 % to 77.5 %");
  EXPECT_EQ(ui::MenuText(test1, TextPart::MenuLabel, Lang::es), "Prueba 1: 100 % a 77.5 %");

  // another resource file (--ui) with other words where the table has an entry keeps its own: the
  // table translates ui/Calda2Tst.uir's words, not whatever sits at that place
  ui::PanelDef other = steam;
  for (ui::ControlDef& c : other.controls)
    if (c.id == 18) c.label = "Kp del aire";
  EXPECT_EQ(ui::ControlText(other, *other.find(18), TextPart::Label, Lang::en), "Kp del aire");
  EXPECT_EQ(ui::ControlText(other, *other.find(21), TextPart::Text, Lang::en), "RAISE");  // the rest as it was
  other.title = "Otro";
  EXPECT_EQ(ui::PanelTitle(other, Lang::en), "Otro");
}

TEST(PanelTexts, TheListOfControlsInEnglish) {
  const auto r = fixture::Calda({"--lang", "en", "controls", "SteamPanel"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = fixture::Lines(r.out);
  ASSERT_EQ(lines.size(), 1 + ui::EmbeddedResourceFile()->findName("SteamPanel")->controls.size());
  EXPECT_EQ(lines[0], "SteamPanel (resource 1): Steam: main steam pressure, air and fuel");
  for (const char* shown : {
           "   18  input       Air controller proportional gain Kp  -> ModKp_AirCtrl  [Kp_AirCtrl = V]",
           "   21  button      Raise the air controller output in manual (+0.1)  -> Up_AirCtrl  [SUBIR AirCtrl]",
           "   25  indicator   Output of adaptive loop 2 (firing demand) [signal]",
           "   35  indicator   Main steam pressure [psia]",
       })
    EXPECT_NE(r.out.find(std::string(shown) + "\n"), std::string::npos) << shown << "\n" << r.out;
  for (const std::string& line : lines) EXPECT_FALSE(HasSpanish(line)) << line;

  const auto menu = fixture::Calda({"controls", "--lang", "en"});
  ASSERT_EQ(menu.status, 0) << menu.err;
  EXPECT_NE(menu.out.find("\nmenu (on MainPanel)\n    1  Simulation > START  -> StartFun\n"), std::string::npos);
  EXPECT_NE(menu.out.find("\n   11  Help > Help  -> HelpFun\n"), std::string::npos);
  for (const std::string& line : fixture::Lines(menu.out)) EXPECT_FALSE(HasSpanish(line)) << line;

  const auto none = fixture::Calda({"--lang", "en", "controls", "NoPanel"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err, "calda controls: there is no panel “NoPanel”\n");
  // and the system's own words without --lang
  const auto es = fixture::Calda({"controls", "SteamPanel"});
  EXPECT_EQ(fixture::Lines(es.out)[0], "SteamPanel (recurso 1): Vapor: presión del vapor principal, aire y combustible");
}

}  // namespace
