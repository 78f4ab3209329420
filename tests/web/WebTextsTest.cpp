// The server's and the page's texts: what the server says of a body that describes no action, in
// both languages with the Spanish it always had; the engine's names the page shows (alarms, faults,
// sources, modes), whose English the page's table carries beside a copy of their Spanish that must
// stay the engine's; and no Spanish left in the server's or the page's code but what must be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "adaptive/AdaptiveLoop.h"
#include "core/text.h"
#include "engine/action_log.h"
#include "engine/alarms.h"
#include "engine/malfunctions.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/text_matchers.h"
#include "web/Requests.h"
#include "tests/support/spanish_text.h"

namespace {

namespace fs = std::filesystem;

using fixture::HasSpanish;

TEST(WebRequests, ABodyThatDescribesNoActionIsRefusedInBothLanguages) {
  const auto sim = fixture::LoadedSim();
  const auto commit = [&](const char* body) { return std::get<Text>(web::ReadCommit(sim->ui, web::Json::parse(body))); };
  struct Case {
    Text refused;
    const char* spanish;  // as the server always wrote it
  };
  for (const Case& c : std::initializer_list<Case>{
           {std::get<Text>(web::ReadObject("[1, 2]")), "el cuerpo no es un objeto JSON válido"},
           {commit(R"({"control": 3})"), "se requieren «panel» (número o nombre) y «control» (número entero)"},
           {commit(R"({"panel": "Nope", "control": 3})"), "no hay ningún panel \"Nope\""},
           {commit(R"({"panel": 1e12, "control": 3})"), "no hay ningún panel 1000000000000.0"},
           {commit(R"({"panel": "SteamPanel", "control": 3, "value": [1]})"), "«value» debe ser un número o un texto"},
           {std::get<Text>(web::ReadMenu(web::Json::object())),
            "se requiere «callback», el nombre de la función de la opción de menú"},
       }) {
    EXPECT_EQ(c.refused, c.spanish);
    EXPECT_FALSE(c.refused.en().empty());
    EXPECT_FALSE(HasSpanish(c.refused.en())) << c.refused.en();
  }
  EXPECT_NE(commit(R"({"panel": "Nope", "control": 3})").en().find("\"Nope\""), std::string::npos);
}

// A text of the engine's in the page's table: its Spanish the engine's, and an English of its own.
void ExpectCopy(const std::string& key, std::string_view spanish, bool sameInEnglish = false) {
  const std::optional<TextId> id = FindText(key);
  ASSERT_TRUE(id) << key;
  EXPECT_EQ(Pattern(*id, Lang::es), spanish) << key;
  EXPECT_FALSE(Pattern(*id, Lang::en).empty()) << key;
  if (!sameInEnglish) {
    EXPECT_NE(Pattern(*id, Lang::en), spanish) << key;
  }
  EXPECT_FALSE(HasSpanish(Pattern(*id, Lang::en))) << key;
}

TEST(WebTexts, TheEnginesNamesThePageWritesKeepTheEnginesSpanish) {
  std::set<std::string> units;
  for (const AlarmDef& a : kAlarms) units.insert(std::string(a.unit));
  const char* modes[] = {"identification", "adaptive", "fixed", "pid", "manual"};
  for (int m = AdaptiveMode::Identification; m <= AdaptiveMode::Manual; ++m)
    ExpectCopy(std::string("web.loop.mode.") + modes[m - 1], TrIn(Lang::es, *AdaptiveModeText(m)),
               m == AdaptiveMode::Pid || m == AdaptiveMode::Manual);
  // the units that are words: the alarms' level, the actuators' signal
  EXPECT_TRUE(units.count(std::string(Pattern(msg::web::unit::level, Lang::es))));
  EXPECT_EQ(Pattern(msg::web::unit::signal, Lang::es), "señal");
}

// The code of a file without its comments (// to the end of a line, /* */, <!-- -->), line by line.
std::vector<std::string> CodeLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = std::regex_replace(all.str(), std::regex(R"(/\*[\s\S]*?\*/|<!--[\s\S]*?-->)"), " ");
  std::vector<std::string> lines;
  std::istringstream by(text);
  for (std::string line; std::getline(by, line);) {
    // a line comment starts a line or follows a blank; "http://" and a regular expression's "\/\/"
    // are not one
    const std::size_t at = line.rfind("//", 0) == 0 ? 0 : line.find(" //");
    lines.push_back(at == std::string::npos ? line : line.substr(0, at));
  }
  return lines;
}

TEST(WebTexts, NoSpanishIsLeftInTheServersOrThePagesCode) {
  // what stays Spanish, and why
  const std::vector<std::pair<std::string, std::string>> kept = {
      // the event stream's keep-alive comment: bytes no page shows
      {"Server.cpp", "\": sigo aquí\\n\\n\""},
      // the resource file's words a control is known by, whatever the page's language
      {"controls.js", "/no v[aá]lid|estancad|peque[nñ]/i"},
      {"menu.js", "'Punto de operación'"},
      // a fault's mode is a word of the scenarios
      {"faults.js", "pérdida:"},
      {"faults.js", "'pérdida'"},
  };
  const fs::path web = fs::path(CALDA_SOURCE_DIR) / "web";
  int files = 0;
  for (const fs::path& dir : {web, web / "static"}) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h" && ext != ".js" && ext != ".html" && ext != ".css") continue;
      ++files;
      const std::string name = entry.path().filename().string();
      int n = 0;
      for (std::string line : CodeLines(entry.path())) {
        ++n;
        for (const auto& [file, words] : kept)
          if (file == name)
            for (std::size_t at; (at = line.find(words)) != std::string::npos;) line.erase(at, words.size());
        EXPECT_FALSE(HasSpanish(line)) << name << ":" << n << ": " << line;
      }
    }
  }
  EXPECT_GT(files, 20);
}

}  // namespace
