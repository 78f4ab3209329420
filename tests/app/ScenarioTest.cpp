// Scenario files through the command line: actions by name are the panels' actions, the set-up
// lines stand for the options, `op ninguno` leaves the set-up to the lines, and every error names
// its file, line and column before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/malfunctions.h"
#include "tests/support/cli_main.h"

namespace {

namespace fs = std::filesystem;

using fixture::Calda;
using fixture::Lines;

class ScenarioTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("calda-scenario-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string File(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p.string();
  }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Out(const std::string& name) { return (dir / name).string(); }
};

constexpr const char* kVars = "Kp_AirCtrl,Mode_FuelCtrl,Out_FuelCtrl,KREV3Mode,SupHtrOutTemp,FuelActPos";

TEST_F(ScenarioTest, ActionsByNameAreThePanelsActions) {
  // the names of what the controls set, and the same controls by panel and number: SteamPanel 18 is
  // the air controller's Kp, 7 the fuel station's MAN/AUTO switch, 11 its SUBIR, SuperHtrPanel 25
  // adaptive loop 3's mode selector
  const std::string named = File("nombres.txt",
                                 "# the same run, by name\n"
                                 "until 40\n"
                                 "\n"
                                 "5   Kp_AirCtrl = 3      # air controller gain\n"
                                 "6   Mode_FuelCtrl = 1\n"
                                 "6.5 Mode_FuelCtrl = 1   # already in MAN: no press\n"
                                 "8   SUBIR FuelCtrl\n"
                                 "8   SUBIR FuelCtrl\n"
                                 "10  KREV3Mode = 1\n");
  const auto byName = Calda({"run", "--scenario", named, "--vars", kVars, "--csv", Out("a.csv")});
  ASSERT_EQ(byName.status, 0) << byName.err;
  const auto byNumber = Calda({"run", "--until", "40", "--vars", kVars, "--csv", Out("b.csv"), "--at",
                               "5:SteamPanel:18=3", "--at", "6:SteamPanel:7=0", "--at", "8:SteamPanel:11", "--at",
                               "8:SteamPanel:11", "--at", "10:SuperHtrPanel:25=1"});
  ASSERT_EQ(byNumber.status, 0) << byNumber.err;
  const std::string a = Read("a.csv");
  EXPECT_TRUE(a == Read("b.csv"));
  // and they did what they say: MAN from t = 6 s, two steps of the fuel output, loop 3 identifying
  const auto lines = Lines(a);
  ASSERT_GT(lines.size(), 30u);
  EXPECT_EQ(lines.back().substr(0, lines.back().find(',')).substr(0, 2), "40");
  EXPECT_NE(lines.back().find(",3,1,"), std::string::npos) << lines.back();
}

TEST_F(ScenarioTest, NoSetUpLeavesThePointAndTheStartToTheLines) {
  const std::string sc = File("libre.txt",
                              "op ninguno\n"
                              "until 20\n"
                              "0 StdySt77\n"
                              "0 StartFun\n");
  const auto lines = Calda({"run", "--scenario", sc, "--csv", Out("a.csv"), "--log", Out("a.log")});
  ASSERT_EQ(lines.status, 0) << lines.err;
  const auto option = Calda({"run", "--op", "77.5", "--until", "20", "--csv", Out("b.csv")});
  ASSERT_EQ(option.status, 0) << option.err;
  EXPECT_TRUE(Read("a.csv") == Read("b.csv"));
  // the log has the scenario's two picks, and nothing of the command line's own set-up
  const auto log = Lines(Read("a.log"));
  ASSERT_EQ(log.size(), 3u) << Read("a.log");
  EXPECT_EQ(log[1], "0,0,escenario,StdySt77,");
  EXPECT_EQ(log[2], "0,0,escenario,StartFun,");
}

TEST_F(ScenarioTest, TheCommandLineComesBeforeTheSetUpLines) {
  const std::string sc = File("op.txt", "op 77.5\nuntil 50\n");
  const auto shorter = Calda({"run", "--scenario", sc, "--until", "5", "--csv", Out("a.csv")});
  ASSERT_EQ(shorter.status, 0) << shorter.err;
  const auto plain = Calda({"run", "--op", "77.5", "--until", "5", "--csv", Out("b.csv")});
  EXPECT_TRUE(Read("a.csv") == Read("b.csv"));
  const auto other = Calda({"run", "--scenario", sc, "--op", "100", "--csv", Out("c.csv")});
  ASSERT_EQ(other.status, 0) << other.err;
  const auto full = Calda({"run", "--until", "50", "--csv", Out("d.csv")});
  EXPECT_TRUE(Read("c.csv") == Read("d.csv"));
}

TEST_F(ScenarioTest, ErrorsNameFileLineAndColumnAndNothingRuns) {
  struct Case {
    const char* line;       // the third line of the file
    const char* where;      // what the message starts with, after the path
    const char* mentions;   // and a part of what it says
  };
  const Case cases[] = {
      {"10 Kp_AirCrtl = 2", ":3:4: ", "¿quiso decir Kp_AirCtrl?"},
      {"10 DrumLevel = 3", ":3:4: ", "es una variable del modelo"},
      {"x StartFun", ":3:1: ", "se esperaba el tiempo"},
      {"-5 StartFun", ":3:1: ", "negativo"},
      {"10   SUBIR AirCtl", ":3:12: ", "¿quiso decir AirCtrl?"},
      {"10 SteamPanel:abc = 3", ":3:15: ", "no es un número de control"},
      {"10 SteamPanel:18 =", ":3:19: ", "falta el valor"},
      {"10 NoSuchCallback", ":3:4: ", "NoSuchCallback"},
      {"10 StartFun extra", ":3:13: ", "una sola acción"},
      {"10 SteamPanel:99 = 1", ":3:4: ", "no tiene el control 99"},
      {"10 Mode_FuelCtrl = 3", ":3:20: ", "0 (AUTO) o 1 (MAN)"},
      {"10 GenDamping = -1", ":3:17: ", "mínimo"},
      {"10 PauseFun", ":3:4: ", "reloj de pared"},
      {"200 StartFun", ":3:5: ", "después de until"},
      {"op 50", ":3:4: ", "puntos de operación"},
      {"test-loops 1,4", ":3:14: ", "no es un lazo adaptable"},
      {"until 20", ":3:1: ", "más de una vez"},
      {"ic no-existe", ":3:4: ", "no-existe"},
      {"10 falla FwVlvPoz atascada", ":3:10: ", "¿quiso decir FwVlvPos?"},
      {"10 falla FwVlvPos sesgo 2", ":3:10: ", "es un actuador"},
      {"10 falla FDFan pérdida 100 rampa", ":3:34: ", "falta la rampa"},
      {"10 falla TxDrumLevel sesgo 1 durante 5 durante 6", ":3:40: ", "más de una vez"},
      {"10 falla TxDrumLevel congelada ya", ":3:32: ", "sobra «ya»"},
      {"10 falla CondPmp pérdida 100", ":3:10: ", "no numéricos"},
      {"10 quitar-falla", ":3:4: ", "quitar-falla todas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string path = File("mal.txt", std::string("until 100\n# a comment\n") + c.line + "\n");
    const auto r = Calda({"run", "--scenario", path, "--csv", Out("mal.csv"), "--ic-dir", dir.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("calda run: " + path + c.where, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "mal.csv"));
  }
}

// A malfunction inserted and cleared by its lines: its catalogue variables show it in the CSV for
// the time between, and the log keeps the lines' words.
TEST_F(ScenarioTest, MalfunctionLinesInsertAndClearTheirFaults) {
  const std::string sc = File("falla.txt", "op 100\nuntil 30\n10 falla TxDrumLevel sesgo 2 rampa 5\n"
                                           "20 quitar-falla todas\n");
  const auto r = Calda({"run", "--scenario", sc, "--vars", "TxMode_DrumLevel,TxValue_DrumLevel", "--csv", Out("a.csv"),
                        "--log", Out("a.log")});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& row : Lines(Read("a.csv"))) {
    if (row.rfind("SimTime", 0) == 0) continue;
    const double t = std::stod(row);
    const std::string mode = row.substr(row.find(',') + 1, 1);
    EXPECT_EQ(mode, t > 10.05 && t < 20.05 ? "1" : "0") << row;
    if (t > 16 && t < 20) {
      EXPECT_EQ(row.substr(row.rfind(',') + 1), "2") << row;  // the ramp is over
    }
  }
  const std::string log = Read("a.log");
  EXPECT_NE(log.find("falla TxDrumLevel sesgo 2 rampa 5"), std::string::npos) << log;
  EXPECT_NE(log.find("quitar-falla todas"), std::string::npos) << log;
}

// The README's exercise: with the feedwater valve stuck, a level transmitter that reads high winds
// the level controller's output down to its minimum while the true level stays put; freed, the
// valve follows it shut and the drum empties.
TEST_F(ScenarioTest, AStuckValveFreedAfterAFalseLevelEmptiesTheDrum) {
  const std::string sc = File("valvula.txt", "op 100\nuntil 1800\n60 falla FwVlvPos atascada\n"
                                             "120 falla TxDrumLevel sesgo 2 rampa 30\n600 quitar-falla FwVlvPos\n");
  const auto r = Calda({"run", "--scenario", sc, "--vars", "DrumLevel,Out_FeedWtrCtrl", "--every", "100", "--csv",
                        Out("a.csv")});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("DrumWtrVol = -0.22"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("en t = 682.6 s"), std::string::npos) << r.err;
  const auto rows = Lines(Read("a.csv"));
  ASSERT_GE(rows.size(), 7u);
  EXPECT_EQ(rows[6].rfind("600", 0), 0u) << rows[6];  // just before the valve is freed
  const double level = std::stod(rows[6].substr(rows[6].find(',') + 1));
  EXPECT_NEAR(level, 0.0, 0.01) << rows[6];
  EXPECT_EQ(rows[6].substr(rows[6].rfind(',') + 1), "1") << rows[6];
}

// calda faults lists every name a malfunction line takes, under its system.
TEST_F(ScenarioTest, TheFaultListNamesEveryFaultUnderItsSystem) {
  const auto r = Calda({"faults"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const FaultDef& f : kFaults) {
    const auto at = r.out.find("\n  " + std::string(f.id) + " ");
    ASSERT_NE(at, std::string::npos) << f.id;
    const auto head = r.out.rfind("\n\n", at);
    const std::size_t start = head == std::string::npos ? 0 : head + 2;
    const std::string system = TrIn(Lang::es, f.system);
    EXPECT_EQ(r.out.substr(start, system.size()), system) << f.id;
  }
}

TEST_F(ScenarioTest, AnActionBeforeTheStartingStateIsRefused) {
  // the shipped 50 % state is at t = 900 s
  const std::string sc = File("antes.txt", "ic carga-50\nuntil 1000\n100 SteamPanel:18 = 2\n950 Kp_AirCtrl = 2\n");
  const auto r = Calda({"run", "--scenario", sc, "--csv", Out("a.csv"), "--ic-dir", dir.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("calda run: " + sc + ":3:5: «100 SteamPanel:18 = 2»: el estado de partida ya está en t = 900.0 s", 0),
            0u)
      << r.err;
}

TEST_F(ScenarioTest, ASweepRowRunsItsScenario) {
  File("ej.txt", "op 77.5\n5 Kp_AirCtrl = 3\n");
  const std::string matrix = File("m.csv", "scenario,until\nej.txt,20\n,20\n");
  const auto sweep = Calda({"sweep", "--matrix", matrix});
  ASSERT_EQ(sweep.status, 0) << sweep.err;
  const auto rows = Lines(sweep.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rfind("row,scenario,until,", 0), 0u);
  EXPECT_EQ(rows[1].rfind("1,ej.txt,20,", 0), 0u);
  // the scenario's point is not the default one: the summaries differ
  EXPECT_NE(rows[1].substr(rows[1].find(",20,")), rows[2].substr(rows[2].find(",20,")));
}

}  // namespace
