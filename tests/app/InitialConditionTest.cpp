// `calda run --save T:FILE` and `--ic FILE`: a run started from a state saved at T gives the rows
// the uninterrupted run gives after T, byte for byte; a test can be armed on the restored plant;
// what cannot be done is refused before anything runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/batch.h"
#include "tests/support/cli_main.h"
#include "tests/support/scratch_dir.h"

namespace {

using fixture::Calda;
using fixture::Lines;

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class InitialCondition : public fixture::ScratchDirTest {
 protected:
  InitialCondition() : ScratchDirTest("ic") {}
  std::string at(const char* name) const { return (dir_ / name).string(); }
};

// The three adaptive loops identified from t = 1 s: a state worth starting later runs from.
const std::vector<std::string> kIdentify = {"--at", "1:FeedWtrPanel:35=1", "--at", "1:SteamPanel:34=1",
                                            "--at", "1:SuperHtrPanel:25=1"};
const char* const kVars = "SupHtrOutPress,TurbPowerMW,DrumLevel,KREV1Mode,KREV2Mode,KREV3Mode,KREV2Perf,AlarmsActive";

TEST_F(InitialCondition, ARunFromASavedStateGivesTheRowsOfTheUninterruptedRun) {
  std::vector<std::string> whole = {"run", "--until", "260", "--vars", kVars, "--csv", at("whole.csv"),
                                    "--save", "150:" + at("t150.calda"), "--save", "90:" + at("t90.calda")};
  whole.insert(whole.end(), kIdentify.begin(), kIdentify.end());
  const auto a = Calda(whole);
  ASSERT_EQ(a.status, app::kExitDone) << a.err;
  for (const char* save : {"t90", "t150"}) {
    SCOPED_TRACE(save);
    const double t = save == std::string("t90") ? 90.0 : 150.0;
    const auto b = Calda({"run", "--ic", at((std::string(save) + ".calda").c_str()), "--until", "260", "--vars",
                          kVars, "--csv", at("part.csv")});
    ASSERT_EQ(b.status, app::kExitDone) << b.err;
    // the rows after t, and the header
    std::string expected;
    for (const std::string& line : Lines(Read(dir_ / "whole.csv"))) {
      if (expected.empty() || std::stod(line) > t + 0.05) expected += line + "\n";
    }
    EXPECT_EQ(Read(dir_ / "part.csv"), expected);
  }
  // the saved file says what it is
  const std::string text = Read(dir_ / "t150.calda");
  EXPECT_EQ(text.rfind("calda-estado 1\n", 0), 0u);
  EXPECT_NE(text.find("info.origin = \"calda run --save 150:"), std::string::npos);
}

TEST_F(InitialCondition, ATestIsArmedOnTheRestoredPlantOnItsClock) {
  std::vector<std::string> first = {"run", "--until", "200", "--csv", at("a.csv"), "--save", "200:" + at("id.calda")};
  first.insert(first.end(), kIdentify.begin(), kIdentify.end());
  ASSERT_EQ(Calda(first).status, app::kExitDone);
  const auto r = Calda({"run", "--ic", at("id.calda"), "--test", "1", "--test-start", "250", "--test-loops",
                        "1,2,3", "--until", "345", "--every", "5", "--vars",
                        "SP_LoadCtrlUnit,KREV1InTest,KREV2InTest,KREV3InTest,KREV2Mode", "--csv", at("t.csv")});
  ASSERT_EQ(r.status, app::kExitDone) << r.err;
  // the load demand holds 5.0 until 250 s, then falls at 15 %/min: 0.0125 per second
  for (const std::string& line : Lines(Read(dir_ / "t.csv"))) {
    if (line.rfind("SimTime", 0) == 0) continue;
    std::istringstream cells(line);
    double t = 0, demand = 0, in1 = 0, in2 = 0, in3 = 0, mode2 = 0;
    char c;
    cells >> t >> c >> demand >> c >> in1 >> c >> in2 >> c >> in3 >> c >> mode2;
    const double expected = t < 250.0 ? 5.0 : 5.0 - 0.0125 * std::min(90.0, std::round(t - 250.0));
    EXPECT_NEAR(demand, expected, 0.0125 + 1e-9) << line;
    EXPECT_EQ(in1 + in2 + in3, 3) << line;
    if (t > 251 && t < 340) {
      EXPECT_EQ(mode2, 3) << "the fixed controller during the ramp: " << line;
    }
  }
}

TEST_F(InitialCondition, WhatCannotBeDoneIsRefusedBeforeAnythingRuns) {
  ASSERT_EQ(Calda({"run", "--until", "30", "--csv", at("a.csv"), "--save", "30:" + at("s.calda")}).status,
            app::kExitDone);
  std::ofstream(dir_ / "broken.calda") << "calda-estado 1\nSimTime = 3\n";
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"--ic", at("s.calda"), "--op", "100", "--until", "60"}, "--ic y --op no van juntos"},
      {{"--ic", at("s.calda"), "--until", "20"}, "ya está en t = 30.0 s"},
      {{"--ic", at("s.calda"), "--until", "60", "--at", "10:StartFun"}, "--at 10:StartFun: el estado de partida"},
      {{"--ic", at("nada.calda"), "--until", "60"}, "no se puede abrir"},
      {{"--ic", at("broken.calda"), "--until", "60"}, "incompleto"},
      {{"--ic", at("s.calda"), "--test", "2", "--until", "60"}, "La prueba 2 parte de una demanda de carga de 3.875"},
      {{"--ic", at("s.calda"), "--test", "1", "--test-start", "5", "--until", "60"}, "ya pasó"},
      {{"--until", "20", "--save", "30:" + at("x.calda")}, "ocurre después de --until"},
      {{"--until", "20", "--save", "nada"}, "se esperaba T:ARCHIVO"},
      {{"--until", "20", "--save", "10:/no/existe/x.calda"}, "/no/existe"},
      {{"--until", "20", "--save", "10:" + at("a.csv"), "--csv", at("a.csv")}, "es el mismo archivo"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"run"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (std::find(c.args.begin(), c.args.end(), "--csv") == c.args.end()) {
      args.push_back("--csv");
      args.push_back(at("out.csv"));
    }
    const auto r = Calda(args);
    EXPECT_EQ(r.status, app::kExitBadInput) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.calda"));
}

TEST_F(InitialCondition, TheLibraryListsItsStatesAndShowsOne) {
  const std::string lib = at("lib");
  std::filesystem::create_directories(lib);
  ASSERT_EQ(Calda({"run", "--until", "40", "--csv", at("a.csv"), "--save", "20:" + lib + "/plena.calda"}).status,
            app::kExitDone);
  std::ofstream(lib + "/rota.calda") << "calda-estado 1\n";
  std::ofstream(lib + "/notas.txt") << "no es un estado\n";
  const auto list = Calda({"ic", "list", "--ic-dir", lib});
  ASSERT_EQ(list.status, app::kExitDone) << list.err;
  EXPECT_NE(list.out.find("plena  t = 20.0 s  calda run --save 20:"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("rota  no se puede usar"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("notas"), std::string::npos) << list.out;

  // by its name in the library: the full-load point it was saved from
  const auto show = Calda({"ic", "show", "plena", "--ic-dir", lib});
  ASSERT_EQ(show.status, app::kExitDone) << show.err;
  EXPECT_NE(show.out.find("Tiempo:          t = 20.0 s"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("Potencia:        600.0 MW (demanda 600.0 MW)"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("Lazo 2:          PID, sin modelo"), std::string::npos) << show.out;
  // and a run starts from it by that name
  const auto run = Calda({"run", "--ic", "plena", "--ic-dir", lib, "--until", "30", "--csv", at("b.csv")});
  EXPECT_EQ(run.status, app::kExitDone) << run.err;

  const auto none = Calda({"ic", "list", "--ic-dir", at("no-existe")});
  EXPECT_EQ(none.status, app::kExitDone);
  EXPECT_NE(none.out.find("está vacía"), std::string::npos);
  EXPECT_EQ(Calda({"ic", "show", "rota", "--ic-dir", lib}).status, app::kExitBadInput);
}

TEST_F(InitialCondition, ASweepRowStartsFromTheStateInItsIcColumn) {
  ASSERT_EQ(Calda({"run", "--until", "40", "--csv", at("a.csv"), "--save", "20:" + at("s.calda")}).status,
            app::kExitDone);
  std::ofstream(dir_ / "m.csv") << "ic,until\n" << at("s.calda") << ",60\n,60\n";
  const auto ok = Calda({"sweep", "--matrix", at("m.csv"), "--out", at("sum.csv")});
  ASSERT_EQ(ok.status, app::kExitDone) << ok.err;
  EXPECT_EQ(Lines(Read(dir_ / "sum.csv")).size(), 3u);
  std::ofstream(dir_ / "bad.csv") << "ic,until\n" << at("nada.calda") << ",60\n";
  const auto bad = Calda({"sweep", "--matrix", at("bad.csv"), "--out", at("sum2.csv")});
  EXPECT_EQ(bad.status, app::kExitBadInput);
  EXPECT_NE(bad.err.find("fila 1: --ic: no se puede abrir"), std::string::npos) << bad.err;
}

// The 50 % initial condition shipped with the program is the state tools/make-ic makes with this
// program: test 2 from t = 10 s, saved at 900 s. Everything but what the file says of itself must
// agree, or the model changed under it and it has to be made again.
TEST_F(InitialCondition, TheShippedFiftyPercentStateIsWhatTestTwoLeavesAtNineHundredSeconds) {
  const auto made = Calda({"run", "--test", "2", "--test-start", "10", "--until", "900", "--csv", at("t2.csv"),
                           "--save", "900:" + at("c50.calda")});
  ASSERT_EQ(made.status, app::kExitDone) << made.err;
  auto state = [](const std::string& text) {
    std::string out;
    for (const std::string& line : Lines(text))
      if (line.rfind("info.", 0) != 0 && line.rfind("suma = ", 0) != 0) out += line + "\n";
    return out;
  };
  const std::string shipped = Read(std::filesystem::path(CALDA_SOURCE_DIR) / "ic" / "carga-50.calda");
  ASSERT_FALSE(shipped.empty());
  EXPECT_TRUE(state(shipped) == state(Read(dir_ / "c50.calda"))) << "run tools/make-ic to make ic/carga-50.calda again";

  // the plant it holds: 300 MW on a demand of 2.5 (50 %), steam at its set-points
  const auto show = Calda({"ic", "show", "carga-50", "--ic-dir", at("vacía")});
  ASSERT_EQ(show.status, app::kExitDone) << show.err;
  EXPECT_NE(show.out.find("(demanda 300.0 MW)"), std::string::npos) << show.out;
  const auto run = Calda({"run", "--ic", "carga-50", "--ic-dir", at("vacía"), "--until", "960", "--every", "60",
                          "--vars", "TurbPowerMW,SupHtrOutPress", "--csv", at("r.csv")});
  ASSERT_EQ(run.status, app::kExitDone) << run.err;
  const std::vector<std::string> rows = Lines(Read(dir_ / "r.csv"));
  ASSERT_EQ(rows.size(), 2u);
  std::istringstream row(rows[1]);
  double t = 0, mw = 0, psia = 0;
  char c;
  row >> t >> c >> mw >> c >> psia;
  EXPECT_NEAR(t, 960.0, 1e-6);
  EXPECT_NEAR(mw, 300.0, 3.0);      // within 1 % of half of 600 MW
  EXPECT_NEAR(psia, 2415.0, 10.0);  // the pressure loop holds its set-point
}

// --log: every action of the run, the set-up included, with its tick, time, source and the refusal
// when refused; a saved state keeps the log, and a run from it goes on adding to it.
TEST_F(InitialCondition, TheActionLogHoldsEveryActionAndTravelsWithASavedState) {
  const auto a = Calda({"run", "--test", "1", "--test-start", "5", "--test-loops", "2", "--at", "10:SteamPanel:7=0",
                        "--at", "20:SteamPanel:2=2300", "--until", "30", "--csv", at("a.csv"), "--log",
                        at("a-log.csv"), "--save", "25:" + at("s.calda")});
  ASSERT_EQ(a.status, app::kExitDone) << a.err;
  const std::vector<std::string> log = Lines(Read(dir_ / "a-log.csv"));
  // the header, six actions of the set-up, two of the run (the second's refusal spans three lines)
  ASSERT_EQ(log.size(), 11u) << Read(dir_ / "a-log.csv");
  EXPECT_EQ(log[0], "tick,SimTime,source,action,refusal");
  // the set-up as an operator makes it, before START at t = 0
  const char* const setUp[] = {"StdySt100", "Test1100", "ParPanel:3=5", "ParPanel:5=1", "ParPanel:60", "StartFun"};
  for (std::size_t i = 0; i < std::size(setUp); ++i)
    EXPECT_EQ(log[1 + i], std::string("0,0,línea de órdenes,") + setUp[i] + ",") << i;
  // an applied action after 100 ticks; a locked set-point refused with the simulation's reason (a
  // quoted field over three lines)
  EXPECT_EQ(log[7].substr(0, log[7].find(',')), "100");
  EXPECT_NE(log[7].find(",línea de órdenes,SteamPanel:7=0,"), std::string::npos) << log[7];
  EXPECT_NE(log[8].find(",SteamPanel:2=2300,\"No es posible cambiar el punto de ajuste"), std::string::npos) << log[8];

  const auto b = Calda({"run", "--ic", at("s.calda"), "--at", "28:SteamPanel:7=1", "--until", "30", "--csv",
                        at("b.csv"), "--log", at("b-log.csv")});
  ASSERT_EQ(b.status, app::kExitDone) << b.err;
  const std::vector<std::string> again = Lines(Read(dir_ / "b-log.csv"));
  // the first run's records up to 25 s, then this run's own
  ASSERT_EQ(again.size(), 12u) << Read(dir_ / "b-log.csv");
  for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(again[i], log[i]) << i;
  EXPECT_NE(again[11].find(",SteamPanel:7=1,"), std::string::npos) << again[11];
}

}  // namespace
