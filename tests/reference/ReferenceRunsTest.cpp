// Fixed runs whose outputs were recorded once and must never change by a rework: every variable of
// the catalogue at every tick (as a SHA-256 of the CSV), the pop-ups on standard error, a dozen key
// variables every 10 s (to show where two runs part), and the summary of a sweep of 20 rows.
//
// The recorded outputs are the truth of these tests: a change of the program that is not meant to
// change results must pass them untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cli_main.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sha256.h"

namespace {

const std::string kDir = std::string(CALDA_SOURCE_DIR) + "/tests/reference/";

// The dozen variables of the small CSVs.
const char* kKeyVars =
    "SupHtrOutPress,SupHtrOutTemp,DrumLevel,DrumPress,ReHtrOutTemp,GenElecPower,FwFlow,"
    "SP_LoadCtrlUnit,PresCtrlOut,SupHtrTempCtrlOut,FeedPmpTurbCtrlOut,KREV1Mode,KREV2Mode,KREV3Mode";

struct ReferenceRun {
  const char* name;  // names the files NAME.csv (key variables) and NAME.err (standard error)
  std::vector<std::string> args;
  int status;
  const char* sha256;  // of the CSV of every catalogue name in names.txt at every tick
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "no se puede leer " << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using fixture::Lines;

// The variables of the full output: the catalogue as it was when the runs were recorded, so that
// variables added later do not change the fingerprint.
std::string AllNames() {
  std::string names;
  for (const std::string& n : Lines(ReadFile(kDir + "names.txt"))) {
    if (!names.empty()) names += ',';
    names += n;
  }
  return names;
}

std::string FileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  fixture::Sha256 sha;
  std::vector<char> buf(1 << 16);
  while (in) {
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    sha.Update(std::string_view(buf.data(), static_cast<std::size_t>(in.gcount())));
  }
  return sha.HexDigest();
}

// Line-by-line comparison that names the first line where two outputs part.
void ExpectSameLines(const std::string& want, const std::string& got, const std::string& what) {
  const auto w = Lines(want), g = Lines(got);
  for (std::size_t i = 0; i < std::min(w.size(), g.size()); ++i) {
    if (w[i] != g[i]) {
      ADD_FAILURE() << what << ": first difference at line " << i + 1 << "\n  recorded: " << w[i]
                    << "\n  now:      " << g[i];
      return;
    }
  }
  EXPECT_EQ(w.size(), g.size()) << what << ": number of lines";
}

const std::vector<ReferenceRun>& Runs() {
  static const std::vector<ReferenceRun> runs = {
      {"hold100", {"--op", "100", "--until", "3000"}, 0,
       "82ec04c3d81c885848471f530804844cc1b6e61ab1b3300b35cfd09ec0a974a2"},
      {"test1", {"--test", "1", "--test-start", "10", "--until", "600"}, 0,
       "e20eae8a90babc05e67a84b6c50b77626aaeea2eee15559c461d15f6bc274fe8"},
      {"test2", {"--test", "2", "--test-start", "10", "--until", "600"}, 0,
       "d20771ec17f9279f0e43b155996b532adc9b9910b68c906b45ada6ab50614070"},
      // loop 3 identified from 20 s, then test 1 with it from 300 s
      {"loop3test1",
       {"--test", "1", "--test-start", "300", "--test-loops", "3", "--at", "20:SuperHtrPanel:25=1",
        "--until", "1500"},
       0, "b88def4fd7d59488959799de665a6d2c9b0789ba4db3d204eaa5dbc7cec48e76"},
      // each adaptive loop to manual, raised and lowered, back to PID
      {"adaptivemanual",
       {"--until", "600",
        "--at", "20:FeedWtrPanel:35=5", "--at", "30:FeedWtrPanel:5", "--at", "31:FeedWtrPanel:5",
        "--at", "40:FeedWtrPanel:3", "--at", "80:FeedWtrPanel:35=4",
        "--at", "100:SteamPanel:34=5", "--at", "110:SteamPanel:5", "--at", "120:SteamPanel:3",
        "--at", "121:SteamPanel:3", "--at", "160:SteamPanel:34=4",
        "--at", "200:SuperHtrPanel:25=5", "--at", "210:SuperHtrPanel:5",
        "--at", "220:SuperHtrPanel:3", "--at", "260:SuperHtrPanel:25=4"},
       0, "04849f47ea541e774b466f0744512fca6bdffee68be1637bb3d544c067ae5946"},
      // the air station in MAN raised twice and back; the drum level set-point changed; a gain
      // changed; an integral time of zero refused; a locked set-point refused
      {"stations",
       {"--until", "600",
        "--at", "10:SteamPanel:17=1", "--at", "20:SteamPanel:21", "--at", "21:SteamPanel:21",
        "--at", "60:SteamPanel:17=0", "--at", "100:FeedWtrPanel:18=1.5",
        "--at", "150:SteamPanel:18=2.5", "--at", "200:SteamPanel:16=0",
        "--at", "250:SteamPanel:14=3"},
       0, "86494ae9678035dcbdc31fd5c3022d91420c64d3e3df7c5874d80141af9e6997"},
      // every other conventional station in MAN, its output moved, and back to AUTO
      {"allmanual",
       {"--until", "400",
        "--at", "10:TurbinePanel:9=1", "--at", "20:TurbinePanel:17", "--at", "60:TurbinePanel:9=0",
        "--at", "70:ReHtrPanel:9=1", "--at", "80:ReHtrPanel:13", "--at", "120:ReHtrPanel:9=0",
        "--at", "130:CondPanel:9=1", "--at", "140:CondPanel:17", "--at", "150:CondPanel:8=1",
        "--at", "160:CondPanel:12", "--at", "200:CondPanel:9=0", "--at", "210:CondPanel:8=0",
        "--at", "220:SuperHtrPanel:8=1", "--at", "230:SuperHtrPanel:10",
        "--at", "260:SuperHtrPanel:8=0", "--at", "270:FeedWtrPanel:25=1",
        "--at", "280:FeedWtrPanel:27", "--at", "300:FeedWtrPanel:11=1",
        "--at", "310:FeedWtrPanel:13", "--at", "330:FeedWtrPanel:25=0",
        "--at", "340:FeedWtrPanel:11=0", "--at", "350:TurbinePanel:8=1",
        "--at", "360:TurbinePanel:12", "--at", "380:TurbinePanel:8=0"},
       0, "c909682c74cb8f1f5e0f4cc00cefbb07fced31be6fff88c34284451280e4d33f"},
      // the fuel station in MAN, SUBIR pressed twice: the drum pressure climbs towards the critical
      // pressure of water and the run stops at a limit (at 125.0 s, 3150 psia; recorded before the
      // drum had that limit, it ran on to 128.4 s, 3205 psia, where its water volume leapt 355 ft³
      // in 0.2 s as the fits' water and steam densities met, and stopped on a full drum)
      {"limit",
       {"--until", "300", "--at", "0:SteamPanel:18=2.5", "--at", "60:SteamPanel:7=0",
        "--at", "61:SteamPanel:11", "--at", "61:SteamPanel:11"},
       3, "dfff14169f02b127c48029870350c6a5f5fa28e93b1e12fd44dd2878eefda31e"},
  };
  return runs;
}

class ReferenceRunsTest : public fixture::ScratchDirTest,
                          public ::testing::WithParamInterface<std::size_t> {
 protected:
  ReferenceRunsTest() : ScratchDirTest("reference") {}
};

TEST_P(ReferenceRunsTest, OutputIsAsRecorded) {
  const ReferenceRun& run = Runs()[GetParam()];

  std::vector<std::string> keyArgs = {"run"};
  keyArgs.insert(keyArgs.end(), run.args.begin(), run.args.end());
  for (const char* a : {"--vars", kKeyVars, "--every", "10"}) keyArgs.push_back(a);
  const fixture::CliResult key = fixture::Calda(keyArgs);
  EXPECT_EQ(key.status, run.status) << key.err;
  ExpectSameLines(ReadFile(kDir + run.name + ".csv"), key.out, std::string(run.name) + ".csv");
  EXPECT_EQ(key.err, ReadFile(kDir + run.name + ".err"));

  const std::string csv = (dir_ / "full.csv").string();
  std::vector<std::string> fullArgs = {"run"};
  fullArgs.insert(fullArgs.end(), run.args.begin(), run.args.end());
  for (std::string a : {std::string("--vars"), AllNames(), std::string("--every"),
                        std::string("0.1"), std::string("--csv"), csv})
    fullArgs.push_back(a);
  const fixture::CliResult full = fixture::Calda(fullArgs);
  EXPECT_EQ(full.status, run.status) << full.err;
  EXPECT_EQ(FileSha256(csv), run.sha256) << run.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, ReferenceRunsTest, ::testing::Range<std::size_t>(0, 8),
                         [](const auto& p) { return std::string(Runs()[p.param].name); });

// The summary of the sweep: every recorded column of every row, matched by the column's name, so
// that columns added later leave the recorded ones to compare.
TEST(ReferenceSweepTest, SummaryIsAsRecorded) {
  const fixture::CliResult r =
      fixture::Calda({"sweep", "--matrix", kDir + "sweep-matrix.csv", "--jobs", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto cells = [](const std::string& line) {
    // the cells of one summary line; a quoted cell may hold commas
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted)
        out.emplace_back();
      else
        out.back() += c;
    }
    return out;
  };
  const auto want = Lines(ReadFile(kDir + "sweep-summary.csv"));
  const auto got = Lines(r.out);
  ASSERT_EQ(got.size(), want.size());
  const auto wantHeader = cells(want[0]), gotHeader = cells(got[0]);
  std::map<std::string, std::size_t> column;
  for (std::size_t c = 0; c < gotHeader.size(); ++c) column[gotHeader[c]] = c;
  for (std::size_t row = 1; row < want.size(); ++row) {
    const auto w = cells(want[row]), g = cells(got[row]);
    for (std::size_t c = 0; c < wantHeader.size(); ++c) {
      ASSERT_TRUE(column.count(wantHeader[c])) << "column " << wantHeader[c] << " is gone";
      const std::size_t gc = column[wantHeader[c]];
      ASSERT_LT(gc, g.size()) << "row " << row;
      EXPECT_EQ(g[gc], w[c]) << "row " << row << ", column " << wantHeader[c];
    }
  }
}

TEST(Sha256Test, KnownDigests) {
  // FIPS 180-4 examples; the second spans two blocks
  const std::pair<std::string, const char*> cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
  };
  for (const auto& [text, digest] : cases) {
    fixture::Sha256 sha;
    sha.Update(text);
    EXPECT_EQ(sha.HexDigest(), digest) << text;
  }
  // fed in uneven pieces: the same digest as at once
  fixture::Sha256 a, b;
  const std::string text(1000, 'x');
  a.Update(text);
  for (std::size_t i = 0; i < text.size(); i += 7) b.Update(std::string_view(text).substr(i, 7));
  EXPECT_EQ(a.HexDigest(), b.HexDigest());
}

}  // namespace
