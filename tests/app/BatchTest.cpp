// `calda run`: set-up order, time base, actions, CSV and exit statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/batch.h"
#include "tests/support/cli_main.h"

#include <matio.h>

namespace {

namespace fs = std::filesystem;
using app::RunOptions;

struct Result {
  int status;
  std::string out, err;
};

void NoPlant(Plant&) {}
constexpr StepFn kNoPlant[] = {NoPlant};

// Runs the batch; unless the options name a plant of their own, with none, so that these tests
// see the command line and the executive only.
Result RunCalda(RunOptions o) {
  if (o.stageOrder.empty()) o.stageOrder = kNoPlant;
  std::ostringstream out, err;
  const int status = app::RunBatch(o, out, err);
  return {status, out.str(), err.str()};
}

using fixture::Lines;

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::istringstream in(line);
  for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
  return cells;
}

TEST(Batch, BadInputIsRefusedBeforeAnythingRuns) {
  struct Case {
    const char* what;
    RunOptions o;
  };
  auto with = [](auto edit) {
    RunOptions o;
    o.until = "5";
    edit(o);
    return o;
  };
  const Case cases[] = {
      {"missing --until", RunOptions{}},
      {"negative --until", with([](RunOptions& o) { o.until = "-1"; })},
      {"--until not a number", with([](RunOptions& o) { o.until = "abc"; })},
      {"unknown variable", with([](RunOptions& o) { o.vars = "SimTime,NoSuchVariable"; })},
      {"unknown panel", with([](RunOptions& o) { o.at = {"1:NoPanel:3=1"}; })},
      {"unknown control", with([](RunOptions& o) { o.at = {"1:ParPanel:77=1"}; })},
      {"unknown menu callback", with([](RunOptions& o) { o.at = {"1:NoSuchCallback"}; })},
      {"value not finite", with([](RunOptions& o) { o.at = {"1:ParPanel:3=nan"}; })},
      {"value overflowing", with([](RunOptions& o) { o.at = {"1:ParPanel:3=1e999"}; })},
      {"value on a button", with([](RunOptions& o) { o.at = {"1:ParPanel:60=1"}; })},
      {"switch value not 0 or 1", with([](RunOptions& o) { o.at = {"1:ParPanel:6=0.5"}; })},
      {"time not finite", with([](RunOptions& o) { o.at = {"inf:StartFun"}; })},
      {"action after --until", with([](RunOptions& o) { o.at = {"6:HelpFun"}; })},
      {"PauseFun in a batch run", with([](RunOptions& o) { o.at = {"1:PauseFun"}; })},
      {"--op contradicts test 1", with([](RunOptions& o) { o.test = "1", o.op = "77.5"; })},
      {"--op contradicts test 2", with([](RunOptions& o) { o.test = "2", o.op = "100"; })},
      {"--op unknown", with([](RunOptions& o) { o.op = "50"; })},
      {"--test unknown", with([](RunOptions& o) { o.test = "3"; })},
      {"--test-start without --test", with([](RunOptions& o) { o.testStart = "5"; })},
      {"--test-loops with a loop 4", with([](RunOptions& o) { o.test = "1", o.testLoops = "1,4"; })},
      {"--every not a multiple of the step", with([](RunOptions& o) { o.every = "0.15"; })},
      {"--every zero", with([](RunOptions& o) { o.every = "0"; })},
      {"--until beyond the longest run", with([](RunOptions& o) { o.until = "1e300"; })},
      {"--at beyond the longest run", with([](RunOptions& o) { o.at = {"1e300:HelpFun"}; })},
      {"--every beyond the longest run", with([](RunOptions& o) { o.every = "1e300"; })},
      {"--test-start below the panel's 0", with([](RunOptions& o) { o.test = "1", o.testStart = "-5"; })},
      {"--test-loops with a loop twice", with([](RunOptions& o) { o.test = "1", o.testLoops = "1,1"; })},
      {"--report that is not a web page", with([](RunOptions& o) { o.report = "informe.pdf"; })},
      {"a mode that is not an item of the selector", with([](RunOptions& o) { o.at = {"1:SteamPanel:34=99"}; })},
      {"negative generator damping", with([](RunOptions& o) { o.generatorDamping = "-0.5"; })},
      {"generator damping past its range", with([](RunOptions& o) { o.generatorDamping = "1000"; })},
      {"generator damping not a number", with([](RunOptions& o) { o.generatorDamping = "poco"; })},
  };
  const fs::path csv = fs::temp_directory_path() / "calda-bad-input.csv";
  for (Case c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(csv);
    c.o.csv = csv.string();
    const Result r = RunCalda(c.o);
    EXPECT_EQ(r.status, app::kExitBadInput);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("calda run: ", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(csv));
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path())) {
      EXPECT_EQ(entry.path().filename().string().rfind("calda-bad-input.csv.tmp", 0), std::string::npos);
    }
  }
}

TEST(Batch, RowsAtEachDisplayRefreshWithSimTimeFirst) {
  RunOptions o;
  o.until = "3";
  o.vars = "SimTime,KREV2Mode,SP_LoadCtrlUnit";
  const Result r = RunCalda(o);
  ASSERT_EQ(r.status, app::kExitDone) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);  // header and the refreshes of steps 11, 20 and 30; none at time 0
  EXPECT_EQ(lines[0], "SimTime,KREV2Mode,SP_LoadCtrlUnit");
  const auto first = Cells(lines[1]);
  double sum = 0.0;
  for (int i = 0; i < 11; ++i) sum += 0.1;
  EXPECT_EQ(std::stod(first[0]), sum);  // shortest form that reads back to the same double
  EXPECT_EQ(first[1], "4");             // integers as integers
  EXPECT_EQ(first[2], "5");
}

TEST(Batch, UntilGivesTheRefreshDueAtTheEndTime) {
  RunOptions o;
  o.until = "1";  // ten ticks leave SimTime a hair below 1: one more tick gives the refresh
  o.vars = "NextDisplayTime";
  const Result r = RunCalda(o);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Cells(lines[1])[1], "2");
}

TEST(Batch, EveryGivesARowAfterEachGroupOfTicks) {
  RunOptions o;
  o.until = "2";
  o.every = "0.5";
  o.vars = "SimTime";
  const auto lines = Lines(RunCalda(o).out);
  ASSERT_EQ(lines.size(), 5u);  // after 5, 10, 15 and 20 ticks
  EXPECT_NEAR(std::stod(lines[4]), 2.0, 1e-12);
}

TEST(Batch, ActionsRunAfterTheirTickCountInCommandLineOrder) {
  RunOptions o;
  o.until = "2.5";
  o.every = "0.1";
  o.vars = "SteamPanelShown,EvalPanelShown";
  // two actions at the same time, in order: shown then hidden again; one later
  o.at = {"2:MainPanel:60", "2:SteamPanel:60", "2.1:EvalFun", "0:MainPanel:61"};
  const Result r = RunCalda(o);
  ASSERT_EQ(r.status, app::kExitDone) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(Cells(lines[20])[1], "0");  // after 20 ticks (the row comes before the actions)
  EXPECT_EQ(Cells(lines[21])[1], "0");  // shown and hidden again between ticks 20 and 21
  EXPECT_EQ(Cells(lines[21])[2], "0");
  EXPECT_EQ(Cells(lines[22])[2], "1");  // EvalFun after 21 ticks
}

TEST(Batch, TestIsArmedWithItsStartAndLoops) {
  RunOptions o;
  o.test = "1";
  o.testStart = "5";
  o.testLoops = "1";
  o.until = "7";
  o.vars = "TestEndTime,KREV1InTest,KREV1Mode,SP_LoadCtrlUnit,KREV2EvalOn";
  const Result r = RunCalda(o);
  ASSERT_EQ(r.status, app::kExitDone) << r.err;
  const auto lines = Lines(r.out);
  const auto last = Cells(lines.back());
  EXPECT_EQ(last[1], "95");  // ramp length 90 plus the confirmed start time
  EXPECT_EQ(last[2], "0");   // loop 1 has no identified model: left out of the test
  EXPECT_EQ(last[3], "4");
  EXPECT_LT(std::stod(last[4]), 5.0);
  EXPECT_EQ(last[5], "1");
  EXPECT_NE(r.err.find("popup: Aviso: Prueba de rampa: El lazo adaptable 1"), std::string::npos) << r.err;
}

// Without operator actions a run needs no panels: the engine alone is set up by commands, and gives
// the output and the messages of the same run through the panels (here with an action that does
// nothing, the 50 % point, which does not exist).
TEST(Batch, ARunWithoutActionsLoadsNoPanelsAndRunsAsWithThem) {
  RunOptions o;
  o.test = "1";
  o.testStart = "30";
  o.testLoops = "1,3";
  o.until = "200";
  o.every = "0.1";
  o.vars = "SupHtrOutPress,SupHtrOutTemp,DrumLevel,KREV1Mode,KREV3Mode,KREV1InTest,PresCtrlOut";
  o.stageOrder = DefaultStageOrder();
  auto prepared = app::PrepareRun(o);
  ASSERT_TRUE(std::holds_alternative<app::PreparedRun>(prepared)) << std::get<std::string>(prepared);
  EXPECT_FALSE(std::get<app::PreparedRun>(prepared).console);
  const Result bare = RunCalda(o);
  o.at = {"150:StdySt50"};
  const Result panels = RunCalda(o);
  ASSERT_EQ(bare.status, app::kExitDone) << bare.err;
  EXPECT_EQ(bare.out, panels.out);
  EXPECT_EQ(bare.err, panels.err);
  EXPECT_NE(bare.err.find("popup: Aviso: Prueba de rampa"), std::string::npos);
}

TEST(Batch, QuitEndsTheRunWithCompleteOutput) {
  RunOptions o;
  o.until = "10";
  o.at = {"3.2:QuitFun"};
  o.vars = "SimPaused";
  const Result r = RunCalda(o);
  EXPECT_EQ(r.status, app::kExitDone);
  EXPECT_EQ(Lines(r.out).size(), 4u);  // the refreshes at steps 11, 20 and 30
}

TEST(Batch, SameArgumentsGiveIdenticalFilesWrittenUnderTheirName) {
  const fs::path dir = fs::temp_directory_path() / "calda-batch-test";
  fs::create_directories(dir);
  std::string texts[2];
  for (int i = 0; i < 2; ++i) {
    RunOptions o;
    o.test = "2";
    o.testStart = "1.5";
    o.until = "20";
    o.vars = "SP_LoadCtrlUnit,KREV3EvalOn";
    o.csv = (dir / ("run" + std::to_string(i) + ".csv")).string();
    ASSERT_EQ(RunCalda(o).status, app::kExitDone);
    std::ifstream in(o.csv, std::ios::binary);
    texts[i].assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_EQ(Lines(texts[0]).size(), 21u);
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 2);  // no temporary left behind
  fs::remove_all(dir);
}

// A stand-in plant whose drum volume blows up after 2.5 s of simulated time: its 101st stage is the
// first of the 26th tick (four stages a tick). The count restarts with each run of the test.
int g_blowsUpStages = 0;
void BlowsUp(Plant& p) { p.dDrumWtrVol = ++g_blowsUpStages > 100 ? INFINITY : 0.0; }

TEST(Batch, GeneratorDampingIsSaidOnStderrNotInTheCsvAndHoldsTheRotorInStep) {
  // Undamped, the 77.5 % point's rotor swing grows until it falls out of step at t = 4578.5 s. With
  // 1 p.u. of damping it dies out: a run past that time ends at the bus frequency.
  RunOptions o;
  o.op = "77.5";
  o.until = "4700";
  o.every = "100";
  o.vars = "GenRotorSpeed";
  o.generatorDamping = "1";
  o.stageOrder = DefaultStageOrder();
  const Result r = RunCalda(o);
  ASSERT_EQ(r.status, app::kExitDone) << r.err;
  EXPECT_NE(r.err.find("aviso: el generador tiene un amortiguamiento de 1 p.u."), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("amortiguamiento"), std::string::npos);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 48u);
  EXPECT_NEAR(std::stod(Cells(lines.back())[1]), 376.991, 1e-3);  // 3 ppm of synchronous speed

  o.generatorDamping.reset();
  const Result undamped = RunCalda(o);
  EXPECT_EQ(undamped.status, app::kExitLimit);
  EXPECT_EQ(undamped.err.find("amortiguamiento"), std::string::npos);
}

TEST(Batch, LimitOfSimulationStopsTheRunWithStatusThree) {
  g_blowsUpStages = 0;
  static constexpr StepFn order[] = {BlowsUp};
  RunOptions o;
  o.until = "10";
  o.vars = "DrumWtrVol";
  o.stageOrder = order;
  const Result r = RunCalda(o);
  EXPECT_EQ(r.status, app::kExitLimit);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);  // the rows of steps 11 and 20; the freeze came at step 26
  EXPECT_EQ(Cells(lines[2])[1], "1170.406499444");
  const auto errLines = Lines(r.err);
  ASSERT_FALSE(errLines.empty());
  EXPECT_EQ(errLines.back().rfind("calda run: detenida por un límite de simulación: DrumWtrVol = inf en t = 2.6 s", 0), 0u)
      << r.err;
}

TEST(Batch, NumbersInTheirShortestExactForm) {
  EXPECT_EQ(app::FormatNumber(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(app::FormatNumber(2415.0), "2415");
  EXPECT_EQ(app::FormatNumber(-0.0125), "-0.0125");
  EXPECT_EQ(app::FormatNumber(std::nan("")), "nan");
  EXPECT_EQ(app::FormatNumber(-std::nan("")), "nan");
  EXPECT_EQ(app::FormatNumber(-INFINITY), "-inf");
}

}  // namespace

namespace {

// --mat holds the same series as the CSV, column by column.
TEST(Batch, MatFileHoldsTheCsvSeries) {
  const fs::path dir = fs::temp_directory_path() / "calda-batch-mat";
  fs::create_directories(dir);
  RunOptions o;
  o.until = "5";
  o.every = "0.5";
  o.vars = "SP_LoadCtrlUnit,KREV1Mode";
  o.mat = (dir / "corrida.mat").string();
  const Result r = RunCalda(o);
  ASSERT_EQ(r.status, app::kExitDone) << r.err;
  mat_t* f = Mat_Open(o.mat->c_str(), MAT_ACC_RDONLY);
  ASSERT_NE(f, nullptr);
  const auto lines = Lines(r.out);
  const char* names[] = {"SimTime", "SP_LoadCtrlUnit", "KREV1Mode"};
  for (int col = 0; col < 3; ++col) {
    matvar_t* v = Mat_VarRead(f, names[col]);
    ASSERT_NE(v, nullptr) << names[col];
    ASSERT_EQ(v->dims[0], lines.size() - 1);
    const double* data = static_cast<const double*>(v->data);
    for (std::size_t row = 1; row < lines.size(); ++row)
      EXPECT_EQ(app::FormatNumber(data[row - 1]), Cells(lines[row])[col]) << names[col];
    Mat_VarFree(v);
  }
  Mat_Close(f);
  fs::remove_all(dir);
}

TEST(Batch, UnwritableOutputsAreRefusedBeforeTheRun) {
  for (auto set : {+[](RunOptions& o) { o.csv = "/no/existe/x.csv"; },
                   +[](RunOptions& o) { o.mat = "/no/existe/x.mat"; }}) {
    RunOptions o;
    o.until = "5";
    set(o);
    const Result r = RunCalda(o);
    EXPECT_EQ(r.status, app::kExitBadInput);
    EXPECT_NE(r.err.find("/no/existe/"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

}  // namespace

namespace {

// --report: a page for the run with its series and the loops' indices.
TEST(Batch, ReportOfATestRun) {
  const fs::path dir = fs::temp_directory_path() / "calda-batch-report";
  fs::create_directories(dir);
  RunOptions o;
  o.test = "1";
  o.testStart = "2";
  o.until = "10";
  o.report = (dir / "prueba.html").string();
  o.commandLine = "calda run --test 1 --report prueba.html";
  ASSERT_EQ(RunCalda(o).status, app::kExitDone);
  std::ifstream in(*o.report);
  const std::string html((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(html.find("Prueba 1: 100 % a 77.5 %"), std::string::npos);
  EXPECT_NE(html.find("SupHtrOutPress"), std::string::npos);
  EXPECT_NE(html.find("KREV3Mode"), std::string::npos);
  EXPECT_NE(html.find("calda run --test 1 --report prueba.html"), std::string::npos);
  EXPECT_EQ(html.find("<script"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
