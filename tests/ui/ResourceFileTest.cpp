// Reading the resource file: what ends up in the definitions, and every way a broken file is caught
// with a message that says where.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/uir_fixture.h"
#include "ui/ResourceFile.h"

namespace {

using nlohmann::json;
using testing::HasSubstr;
using ui::ControlKind;
using ui::DataType;

// The valid file that the tests read or break. The indicator carries just id, kind and type, so
// what is read for its other fields shows the defaults. The switch and the selector give no type,
// which shows that it follows from the kind. The text control of the second panel has an unknown
// member, "notOurs", which must not make the file fail.
const std::string kBase = fixture::UirText("Test.uir", R"(, "title": "Central", "w": 1200, "h": 800)", R"(
      {"id": 3, "kind": "input", "type": "double", "label": "Tiempo", "unit": "s", "min": 0, "max": 100,
       "precision": 3, "value": 5, "callback": "ModTstart", "x": 1, "y": 2, "w": 3, "h": 4},
      {"id": 10, "kind": "indicator", "type": "int"},
      {"id": 6, "kind": "switch", "callback": "ModKREV1"},
      {"id": 35, "kind": "selector", "items": [{"label": "Uno", "value": 1}, {"label": "Dos", "value": 2}],
       "value": 2},
      {"id": 60, "kind": "button", "text": "VAPOR", "shortcut": "Alt+V", "dimmed": true, "callback": "Show"},
      {"id": 38, "kind": "stripchart", "traces": 2, "history": 5,
       "traceNames": [{"name": "a", "color": "#1f77b4"}, {"name": "b"}]},
      {"id": 70, "kind": "timer", "interval": 0.1, "callback": "PowerPlantEvolution"})",
                                           R"(
      {"id": 1, "kind": "text", "text": "Vapor", "notOurs": [1, 2]})");

// Positions in MainPanel's control list of kBase.
enum { kInput, kIndicator, kSwitch, kSelector, kButton, kChart, kTimer };

// Gives a reference into the document, so assigning or erasing through it edits j itself. The
// index is the place in the list, not the control's id: kIndicator is 1, and the control there has
// id 10.
json& Ctl(json& j, int i) { return j["panels"][0]["controls"][i]; }

// Parses kBase once and checks what was written, what was left out and what the lookups return.
// Lookups are asserted non-null before the first use of the main panel and the input.
TEST(ResourceFile, ReadsControlsMenuAndDefaults) {
  auto f = ui::ParseResourceFile(kBase, "test.uir");
  // The file's name comes from its "file" member; the source is the name the caller passes, which
  // error messages begin with.
  EXPECT_EQ(f->fileName, "Test.uir");
  EXPECT_EQ(f->source, "test.uir");
  EXPECT_EQ(f->menuBarPanel, 11);
  ASSERT_EQ(f->panels.size(), 2u);

  const ui::PanelDef* main = f->findResource(11);
  ASSERT_NE(main, nullptr);
  // Compares addresses: looking up by name and by resource must give the same definition, not an
  // equal copy.
  EXPECT_EQ(f->findName("MainPanel"), main);
  EXPECT_EQ(main->title, "Central");
  EXPECT_EQ(main->w, 1200);

  const ui::ControlDef* input = main->find(3);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->kind, ControlKind::NumericInput);
  EXPECT_EQ(input->type, DataType::Double);
  EXPECT_EQ(input->unit, "s");
  EXPECT_EQ(input->min, 0.0);
  EXPECT_EQ(input->max, 100.0);
  EXPECT_EQ(input->initial, 5.0);
  EXPECT_EQ(input->precision, 3);
  EXPECT_EQ(input->callback, "ModTstart");
  EXPECT_EQ(input->h, 4);

  const ui::ControlDef* indicator = main->find(10);
  EXPECT_EQ(indicator->type, DataType::Int);
  // An absent limit stays an empty optional, so it can be told from a limit of 0 such as the
  // input's minimum.
  EXPECT_FALSE(indicator->min.has_value());
  EXPECT_EQ(indicator->precision, 2);
  EXPECT_EQ(indicator->initial, 0.0);

  // Int although the JSON names no type: a switch holds an integer by its kind, as does the
  // selector below.
  EXPECT_EQ(main->find(6)->type, DataType::Int);
  const ui::ControlDef* selector = main->find(35);
  EXPECT_EQ(selector->type, DataType::Int);
  ASSERT_EQ(selector->items.size(), 2u);
  EXPECT_EQ(selector->items[1].label, "Dos");
  EXPECT_EQ(selector->items[1].value, 2);

  const ui::ControlDef* button = main->find(60);
  // Buttons, and the strip chart further down, hold no value, so their type is None.
  EXPECT_EQ(button->type, DataType::None);
  EXPECT_TRUE(button->dimmed);
  EXPECT_EQ(button->text, "VAPOR");
  EXPECT_EQ(button->shortcut, "Alt+V");
  EXPECT_FALSE(main->find(3)->dimmed);

  const ui::ControlDef* chart = main->find(38);
  EXPECT_EQ(chart->type, DataType::None);
  EXPECT_EQ(chart->traces, 2);
  EXPECT_EQ(chart->history, 5);
  ASSERT_EQ(chart->traceDefs.size(), 2u);
  EXPECT_EQ(chart->traceDefs[0].color, "#1f77b4");
  EXPECT_EQ(chart->traceDefs[1].name, "b");
  // The second trace names no colour; the entry is still made, with an empty string.
  EXPECT_EQ(chart->traceDefs[1].color, "");

  EXPECT_EQ(main->find(70)->interval, 0.1);
  // An id that is not on the panel gives null, not an error.
  EXPECT_EQ(main->find(99), nullptr);
  EXPECT_EQ(f->findName("SteamPanel")->find(1)->kind, ControlKind::Text);

  ASSERT_NE(f->findMenuCallback("StopFun"), nullptr);
  EXPECT_EQ(f->findMenuCallback("StopFun")->id, 2);
  EXPECT_EQ(f->findMenuItem(1)->label, "START");
  EXPECT_EQ(f->findMenuItem(3), nullptr);
  // An empty name must match no menu item, just as an unknown resource number matches no panel.
  EXPECT_EQ(f->findMenuCallback(""), nullptr);
  EXPECT_EQ(f->findResource(13), nullptr);
}

// One way of breaking a file. A row either edits a parsed copy of kBase through change or gives
// its whole text; when change is set it wins, so a row with text leaves change empty.
struct BadFile {
  const char* what;
  std::function<void(json&)> change;  // applied to kBase
  // Each of these must appear somewhere in the message, in no particular order.
  std::vector<std::string> mentions;  // besides the source name
  const char* text = nullptr;         // replaces kBase entirely
};

// The pieces expected in a message show how the place is told: by panel name, resource number and
// control id where these can be read. A control whose id is unusable is given by its position
// counted from 1, so kIndicator, index 1, is "posición 2". A panel without a name is given by its
// resource alone. In the malformed row the parser wants a comma or a brace after the format's
// value but meets the string "file", whose closing quote is the 31st byte of the text, hence "byte
// 31".
const BadFile kBadFiles[] = {
    {"malformed JSON", {}, {"byte 31"}, R"({"format": "calda-uir-1" "file": 1})"},
    {"not an object", {}, {"objeto"}, "[1, 2]"},
    {"wrong format tag", [](json& j) { j["format"] = "calda-uir-2"; }, {"calda-uir-2"}},
    {"missing file name", [](json& j) { j.erase("file"); }, {"«file»"}},
    {"panels not a list", [](json& j) { j["panels"] = 3; }, {"«panels»", "lista"}},
    {"panel without name", [](json& j) { j["panels"][1].erase("name"); }, {"recurso 12", "«name»"}},
    {"control id not an integer", [](json& j) { Ctl(j, kIndicator)["id"] = "10"; },
     {"MainPanel", "recurso 11", "posición 2", "«id»"}},
    {"input without type", [](json& j) { Ctl(j, kInput).erase("type"); },
     {"MainPanel", "recurso 11", "control 3", "«type»"}},
    {"unknown kind", [](json& j) { Ctl(j, kIndicator)["kind"] = "gauge"; },
     {"MainPanel", "recurso 11", "control 10", "gauge"}},
    {"unknown type", [](json& j) { Ctl(j, kIndicator)["type"] = "float"; },
     {"MainPanel", "recurso 11", "control 10", "float"}},
    {"switch declared double", [](json& j) { Ctl(j, kSwitch)["type"] = "double"; },
     {"MainPanel", "recurso 11", "control 6", "«type»"}},
    {"ill-typed optional field", [](json& j) { Ctl(j, kInput)["min"] = "cero"; },
     {"MainPanel", "recurso 11", "control 3", "«min»"}},
    {"non-integral initial value of an int control", [](json& j) { Ctl(j, kIndicator)["value"] = 1.5; },
     {"MainPanel", "recurso 11", "control 10", "1.5"}},
    {"duplicate panel resource", [](json& j) { j["panels"][1]["resource"] = 11; },
     {"SteamPanel", "recurso 11", "MainPanel"}},
    {"duplicate panel name", [](json& j) { j["panels"][1]["name"] = "MainPanel"; },
     {"MainPanel", "recurso 12", "recurso 11"}},
    {"duplicate control id", [](json& j) { Ctl(j, kIndicator)["id"] = 3; },
     {"MainPanel", "recurso 11", "control 3", "repetido"}},
    {"duplicate menu item id", [](json& j) { j["menuBar"]["items"][1]["id"] = 1; },
     {"barra de menús", "opción 1", "repetido"}},
    {"menu bar on a panel not in the file", [](json& j) { j["menuBar"]["panel"] = 99; },
     {"barra de menús", "99"}},
    {"strip chart without traces", [](json& j) { Ctl(j, kChart)["traces"] = 0; },
     {"MainPanel", "recurso 11", "control 38", "«traces»"}},
    {"strip chart without history", [](json& j) { Ctl(j, kChart).erase("history"); },
     {"MainPanel", "recurso 11", "control 38", "«history»"}},
    {"trace names do not match traces", [](json& j) { Ctl(j, kChart)["traceNames"].erase(1); },
     {"MainPanel", "recurso 11", "control 38", "«traceNames»"}},
    {"timer with zero interval", [](json& j) { Ctl(j, kTimer)["interval"] = 0; },
     {"MainPanel", "recurso 11", "control 70", "intervalo"}},
    {"timer without callback", [](json& j) { Ctl(j, kTimer).erase("callback"); },
     {"MainPanel", "recurso 11", "control 70", "«callback»"}},
    {"selector without items", [](json& j) { Ctl(j, kSelector).erase("items"); },
     {"MainPanel", "recurso 11", "control 35", "«items»"}},
    {"selector with an empty item list", [](json& j) { Ctl(j, kSelector)["items"] = json::array(); },
     {"MainPanel", "recurso 11", "control 35", "«items»"}},
    {"selector item without value", [](json& j) { Ctl(j, kSelector)["items"][0].erase("value"); },
     {"MainPanel", "recurso 11", "control 35", "«value»"}},
};

// Each row must end in a ResourceError. The failures recorded here are not fatal, so one bad row
// does not hide the rows after it.
TEST(ResourceFile, BrokenFilesAreRefusedSayingWhere) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.what);
    std::string text = bad.text ? bad.text : kBase;
    if (bad.change) {
      // Parsed afresh for each row, so that one row's damage does not carry over to the next.
      json j = json::parse(kBase);
      bad.change(j);
      text = j.dump();
    }
    try {
      ui::ParseResourceFile(text, "test.uir");
      // Reached when the parser did not throw. An exception of another type is not caught below
      // and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const ui::ResourceError& e) {
      const std::string message = e.what();
      // rfind from position 0 can match just at the start, so this checks that the message begins
      // with the source name.
      EXPECT_EQ(message.rfind("test.uir: ", 0), 0u) << message;
      for (const std::string& m : bad.mentions) EXPECT_THAT(message, HasSubstr(m));
    }
  }
}

// Covers what loading adds to parsing: a missing file is reported with its path, and a file that
// is read takes that path as its source.
TEST(ResourceFile, LoadsFromDiskNamingThePath) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string missing = (dir / "calda-no-such-file.uir").string();
  try {
    ui::LoadResourceFile(missing);
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const ui::ResourceError& e) {
    EXPECT_THAT(e.what(), HasSubstr(missing));
  }

  // The process id keeps test programs running at the same time from writing the same file.
  const std::string path = (dir / ("calda-resource-test-" + std::to_string(::getpid()) + ".uir")).string();
  {
    // The inner block closes the stream, which flushes the text to disk before it is loaded.
    std::ofstream out(path, std::ios::binary);
    out << kBase;
  }
  auto f = ui::LoadResourceFile(path);
  // The definitions are already in memory, so the file can go before the checks, and a failed
  // check leaves nothing behind.
  std::filesystem::remove(path);
  EXPECT_EQ(f->source, path);
  EXPECT_EQ(f->panels.size(), 2u);
}

// The program's panels are compiled from their JSON at build time: what it starts with is what
// parsing the same text gives, every field of every panel, control and menu item.
TEST(ResourceFile, CompiledPanelsAreTheParsedText) {
  const auto compiled = ui::EmbeddedResourceFile();
  const auto parsed = ui::ParseResourceFile(ui::EmbeddedResourceText(), "Calda2Tst.uir (incorporado)");
  // Fatal on a mismatch, as are the control counts below, because the loops index both lists with
  // the same number.
  ASSERT_EQ(compiled->panels.size(), parsed->panels.size());
  for (std::size_t i = 0; i < parsed->panels.size(); ++i) {
    const ui::PanelDef& a = compiled->panels[i];
    const ui::PanelDef& b = parsed->panels[i];
    ASSERT_EQ(a.controls.size(), b.controls.size()) << b.name;
    for (std::size_t c = 0; c < b.controls.size(); ++c)
      EXPECT_TRUE(a.controls[c] == b.controls[c]) << b.name << " control " << b.controls[c].id;
  }
  // The loop above names the control that differs; this comparison of the whole files also reaches
  // what the loop does not look at, such as the menu items.
  EXPECT_TRUE(*compiled == *parsed);
  // Keeps two files that both lost their menu from passing as equal.
  EXPECT_GT(parsed->menu.size(), 0u);
}

}  // namespace
