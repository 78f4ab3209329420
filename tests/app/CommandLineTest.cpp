// The calda program as a user runs it: subcommands, exit statuses, messages.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

// What one run left: the exit status, or -1 when the process did not exit normally, and both
// output streams in one string.
struct Result {
  int status;
  std::string out;
};

// Runs calda with the arguments through the shell, its messages in Spanish whatever the shell's
// language; stderr is folded into the output.
Result Calda(const std::string& args) {
  // The arguments go to the shell unquoted, so it splits them at spaces; a value holding a space
  // or a shell character needs its own quotes.
  const std::string command = std::string(CALDA_BINARY) + " --lang es " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf;
  while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  // pclose waits for the process and returns a wait status, not the exit code, so it has to be
  // decoded: an exit with 2 comes out as 2 only through WEXITSTATUS.
  const int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CommandLine, RunWritesCsvToStandardOutput) {
  const Result r = Calda("run --until 2 --vars SP_LoadCtrlUnit");
  EXPECT_EQ(r.status, 0);
  // The header must be the very first output, so a message on stderr ahead of it would fail here
  // as well. SimTime comes first without being asked for in --vars.
  EXPECT_EQ(r.out.rfind("SimTime,SP_LoadCtrlUnit\n", 0), 0u) << r.out;
}

TEST(CommandLine, FullLoadMinuteShowsTheDesignValues) {
  const Result r = Calda(
      "run --op 100 --until 60 --vars SupHtrOutPress,SupHtrOutTemp,ReHtrOutTemp,TurbPowerMW,DrumLevel,CondPress "
      "--csv -");
  ASSERT_EQ(r.status, 0) << r.out;
  // Starting at size - 2 steps over the final newline: in "a\nb\n" the search from index 2 finds
  // the newline at 1, and the last row begins at 2.
  const std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
  double t, p, ts, trh, mw, level, pc;
  // Seven values: the time, then the six variables in the order given to --vars.
  ASSERT_EQ(std::sscanf(last.c_str(), "%lf,%lf,%lf,%lf,%lf,%lf,%lf", &t, &p, &ts, &trh, &mw, &level, &pc), 7) << last;
  EXPECT_NEAR(t, 60.0, 1e-9);
  EXPECT_NEAR(p, 2415.0, 1.0);      // main-steam pressure, psia
  EXPECT_NEAR(ts, 1459.67, 0.5);    // main-steam temperature, °R (1000 °F)
  EXPECT_NEAR(trh, 1459.67, 0.5);   // hot reheat, °R
  EXPECT_NEAR(mw, 600.0, 1.0);      // rated power
  EXPECT_NEAR(level, 0.0, 0.01);    // drum level
  EXPECT_NEAR(pc, 0.68, 0.01);      // condenser pressure, psia
}

TEST(CommandLine, BadInputGivesOneLineAndStatusTwo) {
  // In turn an unknown variable, an unknown option, a run without its required options and an
  // unknown command.
  for (const char* args : {"run --until 5 --vars Nope", "run --until 5 --frobnicate", "run", "nosuchcommand"}) {
    SCOPED_TRACE(args);
    const Result r = Calda(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}

TEST(CommandLine, VarsAndControlsList) {
  const Result vars = Calda("vars");
  EXPECT_EQ(vars.status, 0);
  EXPECT_NE(vars.out.find("DrumPress"), std::string::npos);
  EXPECT_NE(vars.out.find("KREV3Mode"), std::string::npos);
  const Result controls = Calda("controls ParPanel");
  EXPECT_EQ(controls.status, 0);
  EXPECT_NE(controls.out.find("HideParPanel"), std::string::npos);
  EXPECT_EQ(controls.out.find("MainPanel"), std::string::npos);
  EXPECT_EQ(Calda("controls NoPanel").status, 2);
}

// A resource file must be a regular file: a device would be read without end.
TEST(CommandLine, ResourceFileThatIsNotARegularFileIsRefused) {
  const Result r = Calda("--ui /dev/zero run --until 1");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("no es un archivo regular"), std::string::npos) << r.out;
}

TEST(CommandLine, ResourceFileWithAnUnknownCallbackStopsStartUp) {
  std::ifstream in(std::string(CALDA_SOURCE_DIR) + "/ui/Calda2Tst.uir");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const auto at = text.find("\"HideCondPanel\"");
  // Without this stop, replace would throw on npos if the resource file no longer named the
  // callback.
  ASSERT_NE(at, std::string::npos);
  // 15 is the length of the name's 13 letters plus its two quotes.
  text.replace(at, 15, "\"HideCondPanl\"");
  const auto path = std::filesystem::temp_directory_path() / "calda-bad-callback.uir";
  std::ofstream(path) << text;
  const Result r = Calda("--ui " + path.string() + " run --until 1");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("HideCondPanl"), std::string::npos) << r.out;
  // "HideCondPanl" does not contain "CondPanel", so this needs the panel to be named as well.
  EXPECT_NE(r.out.find("CondPanel"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("60"), std::string::npos) << r.out;
  std::filesystem::remove(path);
}

}  // namespace
