// `calda sweep` through the command line: a summary row per run in row order whatever the threads,
// shards that partition the rows, a limit of simulation recorded in its row, and bad input refused
// before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/cli_main.h"

namespace {

namespace fs = std::filesystem;

using Result = fixture::CliResult;
using fixture::Calda;

class SweepTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("calda-sweep-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }
  std::string Matrix(const std::string& text) {
    const fs::path p = dir / "matriz.csv";
    std::ofstream(p) << text;
    return p.string();
  }
};

using fixture::Lines;

const char* kMatrix =
    "op,test,test-start,test-loops,until,at\n"
    ",1,5,\"1,3\",60,\n"
    "77.5,,,,30,10:FeedWtrPanel:18=1;20:CondPanel:22=1\n"
    "100,,,,20,\n"
    ",2,3,2,40,\n"
    "100,,,,10,5:SteamPanel:18=2.5\n";

// The rows are of unequal lengths, with and without panels: the sweep starts the costliest first,
// not in row order, and on several threads they finish in yet another order.
TEST_F(SweepTest, SameSummaryOnOneThreadOrManyInRowOrder) {
  const std::string m = Matrix(kMatrix);
  const Result one = Calda({"sweep", "--matrix", m, "--jobs", "1"});
  ASSERT_EQ(one.status, 0) << one.err;
  for (const char* jobs : {"2", "3", "5"}) {
    const Result many = Calda({"sweep", "--matrix", m, "--jobs", jobs});
    EXPECT_EQ(one.out, many.out) << "--jobs " << jobs;  // byte for byte
  }
  const auto lines = Lines(one.out);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("row,op,test,test-start,test-loops,until,at,KREV1Perf,", 0), 0u);
  EXPECT_NE(lines[0].find(",SupHtrOutPressMaxDev,SupHtrOutTempMaxDev,DrumLevelMaxDev,participation,status"),
            std::string::npos);
  // the marked loops had no model when their test started: none took part, and the rows say so
  EXPECT_NE(lines[1].find(",1 no (sin modelo identificado al inicio de la prueba); 3 no (sin modelo identificado al "
                          "inicio de la prueba),ok"),
            std::string::npos)
      << lines[1];
  EXPECT_NE(lines[4].find(",2 no (sin modelo identificado al inicio de la prueba),ok"), std::string::npos) << lines[4];
  EXPECT_NE(lines[3].find(",,ok"), std::string::npos) << lines[3];  // no test, nothing marked
  for (int r = 1; r <= 5; ++r) {
    EXPECT_EQ(lines[r].rfind(std::to_string(r) + ",", 0), 0u) << lines[r];
    EXPECT_EQ(lines[r].substr(lines[r].size() - 3), ",ok");
  }
  EXPECT_NE(lines[1].find(",\"1,3\","), std::string::npos);  // the cell given back as it was
}

TEST_F(SweepTest, ShardsPartitionTheRows) {
  const std::string m = Matrix(kMatrix);
  const auto all = Lines(Calda({"sweep", "--matrix", m}).out);
  std::vector<std::string> joined;
  for (const char* shard : {"1/2", "2/2"}) {
    const auto part = Lines(Calda({"sweep", "--matrix", m, "--shard", shard}).out);
    ASSERT_FALSE(part.empty());
    joined.insert(joined.end(), part.begin() + 1, part.end());
  }
  std::sort(joined.begin(), joined.end());
  std::vector<std::string> rows(all.begin() + 1, all.end());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(joined, rows);
}

// The throttle-pressure loop in manual at full load leaves the firing fixed: after about 20 minutes
// (the model's slow mode with that loop open) the drum runs dry while its pressure climbs towards
// the critical pressure of water, a limit of simulation.
TEST_F(SweepTest, ARunStoppedByALimitIsRecordedInItsRow) {
  const std::string m = Matrix(
      "until,at\n"
      "2500,1:SteamPanel:34=5;1:FeedWtrPanel:35=5;1:SuperHtrPanel:25=5\n"
      "10,\n");
  const Result r = Calda({"sweep", "--matrix", m});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u);
  const std::size_t stop = lines[1].find(",stopped: DrumPress=");
  ASSERT_NE(stop, std::string::npos) << lines[1];
  const std::size_t at = lines[1].find(" at ", stop);
  ASSERT_NE(at, std::string::npos) << lines[1];
  EXPECT_NEAR(std::stod(lines[1].substr(at + 4)), 1200.0, 60.0) << lines[1];
  EXPECT_EQ(lines[2].substr(lines[2].size() - 3), ",ok");
}

TEST_F(SweepTest, BadInputIsRefusedBeforeAnyRun) {
  struct Case {
    std::string matrix;
    std::vector<std::string> extra;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"op,speed\n100,2\n", {}, "«speed» no es una opción"},
      {"op,until\n100\n", {}, "línea 2: tiene 1 campos"},
      {"op,until\n100,60\n100,\n", {}, "fila 2: falta --until"},
      {"until,at\n60,5:NoPanel:3=1\n", {}, "fila 1: --at 5:NoPanel:3=1"},
      // rows checked on several threads: the first bad one in row order is the one named
      {"until,at\n60,\n60,5:NoPanel:3=1\n60,\n,\n60,7:OtroPanel:1=1\n", {"--jobs", "5"}, "fila 2: --at 5:NoPanel:3=1"},
      {"until\n60\n", {"--shard", "3/2"}, "--shard 3/2"},
      {"until\n60\n", {"--shard", "dos"}, "--shard"},
      {"until,at\n60,\"5:HelpFun\n", {}, "línea 2: una comilla sin cerrar"},
  };
  for (const Case& c : cases) {
    const std::string out = (dir / "resumen.csv").string();
    std::vector<std::string> args = {"sweep", "--matrix", Matrix(c.matrix), "--out", out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result r = Calda(args);
    EXPECT_EQ(r.status, 2) << c.matrix;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out)) << c.matrix;
  }
  EXPECT_EQ(Calda({"sweep", "--matrix", (dir / "no-existe.csv").string()}).status, 2);
  const Result directory = Calda({"sweep", "--matrix", dir.string()});
  EXPECT_EQ(directory.status, 2);
  EXPECT_NE(directory.err.find("es un directorio"), std::string::npos) << directory.err;
}

// A row whose actions were refused while it ran says so in its status, with the first refusal:
// by the simulation (the air loop's set-point, produced by the pressure loop) or by the panels
// (SUBIR of a station in AUTO, dimmed).
TEST_F(SweepTest, ARowWithRefusedActionsSaysSo) {
  const Result r = Calda({"sweep", "--matrix",
                          Matrix("until,at\n20,10:SteamPanel:14=3\n20,10:SteamPanel:21;11:SteamPanel:21\n20,\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find("refused: --at 10:SteamPanel:14=3: No es posible cambiar el punto de ajuste"),
            std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("refused: --at 10:SteamPanel:21: "), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("desactivado"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("(y 1 más)"), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3].substr(lines[3].size() - 3), ",ok");
}

// A matrix saved with a byte-order mark reads as without one.
TEST_F(SweepTest, AByteOrderMarkIsSkipped) {
  const Result r = Calda({"sweep", "--matrix", Matrix("\xEF\xBB\xBFuntil\n2\n")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out)[0].rfind("row,until,", 0), 0u);
}

}  // namespace
