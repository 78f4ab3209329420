// The command line as an engineer meets it: actions and variables by name with the nearest names
// suggested, the catalogue filtered, controls with the names they set, --version, the help and its
// errors in Spanish, the manual page and the completion from the same definitions, and the CSV and
// MAT files with units, the starting row and the tick column.
#include <gtest/gtest.h>
#include <matio.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/cli_main.h"

namespace {

namespace fs = std::filesystem;
using fixture::Calda;
using fixture::Lines;

class EngineersCommandLineTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("calda-cli-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Out(const std::string& name) { return (dir / name).string(); }
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// An action by the name of what it sets is the panel's control by number.
TEST_F(EngineersCommandLineTest, ActionsByNameAreThePanelsByNumber) {
  const char* vars = "Kp_AirCtrl,KREV3Mode,Mode_FuelCtrl,Out_FuelCtrl,SupHtrOutTemp";
  const auto named = Calda({"run", "--until", "60", "--vars", vars, "--csv", Out("a.csv"), "--at", "10:Kp_AirCtrl=2.5",
                            "--at", "20:KREV3Mode=1", "--at", "30:Mode_FuelCtrl=1", "--at", "31:SUBIR FuelCtrl"});
  ASSERT_EQ(named.status, 0) << named.err;
  const auto numbered = Calda({"run", "--until", "60", "--vars", vars, "--csv", Out("b.csv"), "--at",
                               "10:SteamPanel:18=2.5", "--at", "20:SuperHtrPanel:25=1", "--at", "30:SteamPanel:7=1",
                               "--at", "31:SteamPanel:11"});
  ASSERT_EQ(numbered.status, 0) << numbered.err;
  ASSERT_TRUE(Read("a.csv") == Read("b.csv"));
  EXPECT_NE(Read("a.csv").find(",2.5,1,1,"), std::string::npos);  // the settings took
}

TEST_F(EngineersCommandLineTest, AMisspeltNameGetsTheNearestSuggested) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"run", "--until", "5", "--vars", "SupHtrOutTmp"}, "--vars: la variable «SupHtrOutTmp» no está en el catálogo (¿quiso decir SupHtrOutTemp?)"},
      {{"run", "--until", "5", "--at", "2:KREV3Mod=1"}, "--at 2:KREV3Mod=1: «KREV3Mod» no es un ajuste del operador (¿quiso decir KREV3Mode"},
      {{"run", "--until", "5", "--at", "2:DrumLevel=1"}, "es una variable del modelo, no un ajuste del operador"},
      {{"run", "--until", "5", "--at", "2:SUBIR AirCtl"}, "¿quiso decir AirCtrl?"},
      {{"vars", "Xyzzy"}, "ninguna variable coincide con «Xyzzy»"},
  };
  for (const Case& c : cases) {
    const auto r = Calda(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
}

TEST_F(EngineersCommandLineTest, VarsFiltersAndControlsSayWhatTheySet) {
  const auto glob = Calda({"vars", "KREV3M*"});
  ASSERT_EQ(glob.status, 0);
  for (const std::string& line : Lines(glob.out)) EXPECT_EQ(line.rfind("KREV3M", 0), 0u) << line;
  EXPECT_NE(glob.out.find("KREV3Mode "), std::string::npos);
  const auto part = Calda({"vars", "drumlevel"});  // a part of the name, case aside
  EXPECT_NE(part.out.find("SP_DrumLevelCtrl "), std::string::npos);
  EXPECT_EQ(part.out.find("SupHtrOutTemp"), std::string::npos);

  const auto controls = Calda({"controls", "SteamPanel"});
  ASSERT_EQ(controls.status, 0);
  EXPECT_NE(controls.out.find("ModKp_AirCtrl  [Kp_AirCtrl = V]"), std::string::npos) << controls.out;
  EXPECT_NE(controls.out.find("[Mode_FuelCtrl = 0|1]"), std::string::npos);
  EXPECT_NE(controls.out.find("[SUBIR AirCtrl]"), std::string::npos);
}

// In English the catalogue's meanings are English; names, types and units are the same columns.
TEST_F(EngineersCommandLineTest, VarsInEnglishGivesTheEnglishMeanings) {
  const auto es = Calda({"vars"});
  const auto en = Calda({"--lang", "en", "vars"});
  ASSERT_EQ(en.status, 0) << en.err;
  const auto esLines = Lines(es.out), enLines = Lines(en.out);
  ASSERT_EQ(enLines.size(), esLines.size());
  const std::size_t meaning = esLines[0].find("  frecuencia angular") + 2;  // the last column, equally wide
  for (std::size_t i = 0; i < esLines.size(); ++i) {
    EXPECT_EQ(enLines[i].substr(0, meaning), esLines[i].substr(0, meaning));
    EXPECT_NE(enLines[i], esLines[i]);
  }
  EXPECT_EQ(Calda({"--lang", "en", "vars", "DrumPress"}).out, "DrumPress  double  psia      drum pressure\n");
  EXPECT_EQ(Calda({"vars", "DrumPress"}).out, "DrumPress  double  psia      presión en el domo\n");
  const auto none = Calda({"--lang", "en", "vars", "Xyzzy"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.rfind("calda vars: no variable matches “Xyzzy”", 0), 0u) << none.err;
}

TEST_F(EngineersCommandLineTest, VersionHelpAndErrorsSpeakTheProgramsLanguage) {
  const auto version = Calda({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("calda 0.1\ncompilación: ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find("\ncompilador: "), std::string::npos);

  const auto help = Calda({"run", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* english : {"Usage", "Options", "TEXT ", "Print this help"})
    EXPECT_EQ(help.out.find(english), std::string::npos) << english;
  for (const char* shown : {"Uso: calda run [OPCIONES]", "--until NÚMERO", "Obligatoria", "--op NÚMERO",
                            "--csv ARCHIVO", "--at T:ACCIÓN"})
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;

  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case errors[] = {
      {{"run", "--bogus"}, "calda: no se esperaba «--bogus»"},
      {{"sweep"}, "calda: falta --matrix, que es obligatoria"},
      {{"run", "--op"}, "calda: --op: falta su valor"},
      {{"--port", "99999"}, "calda: --port: el valor 99999 no está entre 0 y 65535"},
      // a command that needs one of its own, said in Spanish (not CLI11's "A subcommand")
      {{"ic"}, "calda: falta la orden (vea las ÓRDENES)"},
  };
  for (const Case& c : errors) {
    const auto r = Calda(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
  }
}

// The manual page and the completion come from the option definitions: every option of run is in
// both.
TEST_F(EngineersCommandLineTest, TheManualPageAndTheCompletionHaveEveryOption) {
  const auto man = Calda({"manpage"});
  ASSERT_EQ(man.status, 0);
  EXPECT_EQ(man.out.rfind(".TH CALDA 1", 0), 0u);
  const auto bash = Calda({"completion", "bash"});
  ASSERT_EQ(bash.status, 0);
  EXPECT_NE(bash.out.find("complete -o default -F _calda calda"), std::string::npos);
  for (const char* option : {"until", "vars", "at", "scenario", "header", "from-zero", "tick-time", "generator-damping"}) {
    std::string roff = "\\fB";
    for (char c : "--" + std::string(option)) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(man.out.find(roff + "\\fR"), std::string::npos) << option;
    EXPECT_NE(bash.out.find(" --" + std::string(option)), std::string::npos) << option;
  }
  EXPECT_NE(bash.out.find(" SupHtrOutTemp "), std::string::npos);  // --vars completes the catalogue
  EXPECT_EQ(Calda({"completion", "zsh"}).status, 2);
}

// Units in the header; the row at t = 0 and the tick column added; the rest of the rows unchanged.
TEST_F(EngineersCommandLineTest, UnitsTheStartingRowAndTheTickColumn) {
  const auto plain = Calda({"run", "--until", "3", "--vars", "SupHtrOutPress,KREV3Mode", "--csv", Out("a.csv")});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const auto more = Calda({"run", "--until", "3", "--vars", "SupHtrOutPress,KREV3Mode", "--csv", Out("b.csv"), "--header",
                           "units", "--from-zero", "--tick-time", "--mat", Out("b.mat")});
  ASSERT_EQ(more.status, 0) << more.err;
  const auto a = Lines(Read("a.csv")), b = Lines(Read("b.csv"));
  ASSERT_EQ(b.size(), a.size() + 1);
  EXPECT_EQ(b[0], "SimTime [s],TickTime [s],SupHtrOutPress [psia],KREV3Mode []");
  // the starting row: the 100 % point's main-steam pressure, 2415 psia within its 0.01 psi fit
  EXPECT_EQ(b[1].rfind("0,0,", 0), 0u) << b[1];
  EXPECT_NEAR(std::stod(b[1].substr(4)), 2415.0, 0.01) << b[1];
  for (std::size_t i = 1; i < a.size(); ++i) {
    // the same row with the tick column inserted after SimTime
    const std::string& row = b[i + 1];
    const auto first = row.find(','), second = row.find(',', first + 1);
    EXPECT_EQ(row.substr(0, first) + row.substr(second), a[i]);
    const double tick = std::stod(row.substr(first + 1, second - first - 1));
    EXPECT_EQ(tick * 10.0, std::round(tick * 10.0)) << row;  // a whole number of ticks
  }

  mat_t* mat = Mat_Open(Out("b.mat").c_str(), MAT_ACC_RDONLY);
  ASSERT_NE(mat, nullptr);
  matvar_t* units = Mat_VarRead(mat, "Units");
  ASSERT_NE(units, nullptr);
  matvar_t* psia = Mat_VarGetStructFieldByName(units, "SupHtrOutPress", 0);
  ASSERT_NE(psia, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(psia->data), psia->nbytes), "psia");
  Mat_VarFree(units);
  matvar_t* meanings = Mat_VarRead(mat, "Meanings");
  ASSERT_NE(meanings, nullptr);
  EXPECT_NE(Mat_VarGetStructFieldByName(meanings, "TickTime", 0), nullptr);
  Mat_VarFree(meanings);
  Mat_Close(mat);
}

}  // namespace

namespace {

// The report of a test: the user's --vars charted too, set-points with their measurements, the
// test's times and the actions marked, the program's version and the date, and the criteria in a
// table, their verdicts also on stderr.
TEST_F(EngineersCommandLineTest, TheReportShowsTheUsersVarsMarksSetPointsAndCriteria) {
  const auto r = Calda({"run", "--test", "1", "--test-start", "120", "--test-loops", "3", "--at", "20:KREV3Mode=1",
                        "--until", "300", "--vars", "CondPmpSpeed", "--csv", Out("a.csv"), "--report", Out("r.html"),
                        "--accept", "SupHtrOutTemp:1459.67±40@120", "--accept", "DrumLevel:0+-0.001"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("aceptación: SupHtrOutTemp:1459.67±40@120: cumple (desviación máxima "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("aceptación: DrumLevel:0+-0.001: no cumple"), std::string::npos) << r.err;
  const std::string html = Read("r.html");
  EXPECT_NE(html.find("<span class=\"name\">CondPmpSpeed"), std::string::npos);
  EXPECT_NE(html.find("SupHtrOutTemp · °R · consigna KREV3SP (a trazos)"), std::string::npos);
  EXPECT_NE(html.find("s: inicio de la prueba</title>"), std::string::npos);
  EXPECT_NE(html.find("s: fin de la rampa</title>"), std::string::npos);
  EXPECT_NE(html.find("<title>20.0 s: KREV3Mode=1 (línea de órdenes)</title>"), std::string::npos);
  EXPECT_NE(html.find("lazo adaptable 3: modo 4 → 1"), std::string::npos);
  EXPECT_NE(html.find("<dt>Programa</dt><dd class=\"mono\">calda 0.1 · "), std::string::npos);
  EXPECT_NE(html.find("<dt>Fecha</dt><dd>20"), std::string::npos);
  EXPECT_NE(html.find("1 de 2 se cumplen"), std::string::npos);
  EXPECT_NE(html.find("--accept SupHtrOutTemp:1459.67±40@120"), std::string::npos);  // the command line

  for (const char* bad : {"SupHtrOutTmp:1459.67±15", "SupHtrOutTemp:1459.67", "SupHtrOutTemp:x±15",
                          "SupHtrOutTemp:1459.67±-1"}) {
    const auto refused = Calda({"run", "--until", "5", "--csv", Out("b.csv"), "--accept", bad});
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_EQ(refused.err.rfind(std::string("calda run: --accept ") + bad + ": ", 0), 0u) << refused.err;
  }
}

}  // namespace
