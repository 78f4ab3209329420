// A simulation saved at some instant and restored into another one goes on exactly as the one that
// was never interrupted: every catalogue value at every tick, and what the panels show. A file that
// is damaged, of another version or with variables this version does not know is refused and the
// running simulation is left as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "console/CaldaPl2.h"
#include "console/backtrack.h"
#include "console/controls.h"
#include "console/saved_state.h"
#include "engine/catalogue.h"
#include "engine/state_file.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sim_fixture.h"

namespace {

using fixture::Tick;

std::unique_ptr<Sim> Plant() { return fixture::LoadedSim(DefaultStageOrder()); }

void Commit(Sim& s, int panel, int control, double v) { ASSERT_EQ(s.ui.commit(panel, control, v), std::nullopt); }
void Press(Sim& s, int panel, int control) { ASSERT_EQ(s.ui.commit(panel, control), std::nullopt); }
void Menu(Sim& s, const char* callback) { ASSERT_EQ(s.ui.pickMenu(callback), std::nullopt); }

int TicksTo(Sim& s, double t) {
  int n = 0;
  while (s.SimTime < t - 1e-9 && !s.limitStop) {
    s.ui.tick();
    ++n;
  }
  return n;
}

// Every catalogue value, bit for bit.
std::vector<std::uint64_t> Bits(Engine& e) {
  std::vector<std::uint64_t> v;
  for (const CatalogueEntry& c : Catalogue()) v.push_back(std::bit_cast<std::uint64_t>(c.read(e)));
  return v;
}

// What `s` goes through over the next n ticks, tick by tick, then what its panels show.
struct Course {
  std::vector<std::vector<std::uint64_t>> ticks;
  std::string panels;
};
Course Continue(Sim& s, int n) {
  Course c;
  for (int i = 0; i < n; ++i) {
    s.ui.tick();
    c.ticks.push_back(Bits(s));
  }
  SimState end = CaptureState(s);
  end.engine = Engine();  // the panels alone
  c.panels = StateText(end, {});
  return c;
}

struct Instant {
  const char* name;
  std::function<void(Sim&)> reach;    // from start-up to the instant saved
  std::function<void(Sim&)> isWhat;   // checks that the instant is what its name says
};

// The three adaptive loops in identification shortly after START.
void IdentifyAll(Sim& s) {
  Tick(s, 10);
  Commit(s, s.FeedWtrPanel, 35, 1);
  Commit(s, s.SteamPanel, 34, 1);
  Commit(s, s.SuperHtrPanel, 25, 1);
}

const Instant kInstants[] = {
    {"steady at full load",
     [](Sim& s) {
       Menu(s, "StdySt100");
       Menu(s, "StartFun");
       TicksTo(s, 30.0);
     },
     [](Sim& s) { EXPECT_EQ(s.SimRunning, 1); }},
    {"loop 2 in the middle of its structure search",
     [](Sim& s) {
       Menu(s, "StdySt100");
       Menu(s, "StartFun");
       Tick(s, 10);
       Commit(s, s.SteamPanel, 34, 1);
       TicksTo(s, 40.0);
     },
     [](Sim& s) {
       EXPECT_EQ(s.loop(2).Mode, AdaptiveMode::Identification);
       EXPECT_FALSE(s.loop(2).Cand.empty());
     }},
    {"in the ramp of test 1 with the three loops taking part",
     [](Sim& s) {
       Menu(s, "StdySt100");
       Menu(s, "Test1100");
       Commit(s, s.ParPanel, kTestStartControl, 300.0);
       for (int n = 0; n < 3; ++n) Commit(s, s.ParPanel, kTestMarkControl[n], 1.0);
       Press(s, s.ParPanel, 60);
       Menu(s, "StartFun");
       IdentifyAll(s);
       TicksTo(s, 350.0);
     },
     [](Sim& s) {
       EXPECT_GT(s.SimTime, s.TestStartTime);
       EXPECT_LT(s.SimTime, s.TestEndTime);
       for (int n = 1; n <= 3; ++n) {
         EXPECT_EQ(s.loop(n).InTest, 1) << n;
         EXPECT_EQ(s.loop(n).Mode, AdaptiveMode::Fixed) << n;
         // past the excitation: the RST law of the model drives the loop
         EXPECT_EQ(s.loop(n).ExcitOn, 0) << n;
         EXPECT_TRUE(s.loop(n).Design.HasLaw) << n;
       }
     }},
    {"frozen by a limit of simulation",
     [](Sim& s) {
       Menu(s, "StdySt100");
       Menu(s, "StartFun");
       Tick(s, 10);
       Commit(s, s.SteamPanel, 7, 0);
       Press(s, s.SteamPanel, 11);
       Press(s, s.SteamPanel, 11);
       TicksTo(s, 200.0);
     },
     [](Sim& s) { EXPECT_TRUE(s.limitStop.has_value()); }},
};

TEST(SavedState, ARestoredRunGoesOnExactlyAsTheRunThatWasNeverInterrupted) {
  for (const Instant& at : kInstants) {
    SCOPED_TRACE(at.name);
    auto original = Plant();
    ASSERT_TRUE(original);
    at.reach(*original);
    at.isWhat(*original);
    const StateInfo info{"prueba", "una línea\ncon \"comillas\"", "SavedStateTest", NowUtc()};
    const std::string text = StateText(CaptureState(*original), info);

    auto restored = Plant();
    ASSERT_TRUE(restored);
    LoadedState loaded = ParseStateText(text, *restored);
    EXPECT_TRUE(loaded.missing.empty()) << MissingText(loaded.missing);
    EXPECT_EQ(loaded.info.description, info.description);
    ASSERT_EQ(RestoreState(*restored, loaded.state), std::nullopt);
    // the restored state writes the same text again
    EXPECT_EQ(StateText(CaptureState(*restored), info), text);

    const Course a = Continue(*original, 600);
    const Course b = Continue(*restored, 600);
    ASSERT_EQ(a.ticks.size(), b.ticks.size());
    for (std::size_t k = 0; k < a.ticks.size(); ++k) ASSERT_EQ(a.ticks[k], b.ticks[k]) << "tick " << k + 1;
    EXPECT_EQ(a.panels, b.panels);
  }
}

// A saved full-load state with one line changed by `edit` (the checksum left as it was unless
// `resum`), and what loading it must say.
struct BadFile {
  const char* what;
  std::function<std::string(std::string)> edit;
  bool resum;
  const char* says;
};

std::string Resum(std::string text) {
  const std::size_t at = text.rfind("suma = ");
  text.erase(at);
  char sum[32];
  std::snprintf(sum, sizeof sum, "suma = crc32:%08x\n", Crc32(text));
  return text + sum;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The line of `name` with another value.
std::string Set(std::string text, const std::string& name, const std::string& value) {
  const std::size_t at = text.find("\n" + name + " = ");
  if (at == std::string::npos) return text;
  const std::size_t from = at + name.size() + 4;
  return text.replace(from, text.find('\n', from) - from, value);
}

TEST(SavedState, ADamagedOrForeignFileIsRefusedAndTheRunningSimulationKeepsItsState) {
  auto source = Plant();
  Menu(*source, "StdySt100");
  Menu(*source, "StartFun");
  Tick(*source, 50);
  const std::string good = StateText(CaptureState(*source), {"a", "", "t", NowUtc()});

  const BadFile cases[] = {
      {"truncated", [](std::string t) { return t.substr(0, t.size() / 2); }, false, "incompleto"},
      {"a value altered", [](std::string t) { return Set(t, "DrumPress", "2800"); }, false,
       "suma de comprobación no coincide"},
      {"another version", [](std::string t) { return Replace(t, "calda-estado 1", "calda-estado 7"); }, true,
       "versión 7"},
      {"not a state at all", [](std::string) { return std::string("hola\n"); }, false, "incompleto"},
      {"a variable this version does not know",
       [](std::string t) { return Replace(t, "SimTime = ", "Malfunction.DrumLeak = 1\nSimTime = "); }, true,
       "no conoce: Malfunction.DrumLeak"},
      {"a number that is not one", [](std::string t) { return Set(t, "DrumPress", "dos mil"); }, true,
       "«DrumPress» no es un número"},
      {"a model whose arrays do not fit",
       [](std::string t) { return Set(t, "KREV1.Theta", "[1, 2]"); }, true,
       "KREV1.modelo"},
      {"an impossible structure", [](std::string t) { return Set(t, "KREV3NK", "40"); }, true,
       "KREV3.NA, NB, NK"},
      {"a chart with more points than it holds",
       [](std::string t) { return Set(t, "panel.SteamPanel.52.chart.total", "1"); }, true,
       "SteamPanel, control 52"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.edit(good);
    ASSERT_TRUE(text != good) << "the edit changed nothing";
    if (c.resum) text = Resum(text);
    auto target = Plant();
    Menu(*target, "StdySt77");
    const std::vector<std::uint64_t> before = Bits(*target);
    const std::string panelsBefore = StateText(CaptureState(*target), {});
    std::string error;
    try {
      LoadedState l = ParseStateText(text, *target);
      if (auto why = RestoreState(*target, l.state)) error = *why;
    } catch (const StateError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(Bits(*target), before);
    EXPECT_EQ(StateText(CaptureState(*target), {}), panelsBefore);
  }
}

TEST(SavedState, AFileWithoutVariablesAddedSinceLoadsThemWithTheirDefaultsAndSaysWhich) {
  auto source = Plant();
  Menu(*source, "StdySt100");
  Menu(*source, "StartFun");
  Tick(*source, 20);
  std::string text = StateText(CaptureState(*source), {"a", "", "t", NowUtc()});
  // as if written before the alarms existed
  std::string older;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos) + 1;
    const std::string line = text.substr(pos, end - pos);
    if (line.rfind("Alarms", 0) != 0 && line.rfind("Alm", 0) != 0 && line.rfind("alarms.", 0) != 0) older += line;
    pos = end;
  }
  auto target = Plant();
  const LoadedState l = ParseStateText(Resum(older), *target);
  EXPECT_EQ(l.missing.size(), 2 * kAlarmCount + 4);  // AlmX and raisedAt.X, the two counts, events, history
  EXPECT_NE(MissingText(l.missing).find("toman su valor inicial: AlmMainStmPressHH"), std::string::npos)
      << MissingText(l.missing);
  EXPECT_DOUBLE_EQ(l.state.engine.SimTime, source->SimTime);
  EXPECT_EQ(l.state.engine.alarms.events, 0u);
}

class SavedStateFile : public fixture::ScratchDirTest {
 protected:
  SavedStateFile() : ScratchDirTest("estado") {}
};

TEST_F(SavedStateFile, IsWrittenWholeOrNotAtAll) {
  const std::string dir = dir_.string();
  auto s = Plant();
  Menu(*s, "StdySt100");
  const std::string path = dir + "/punto.calda";
  ASSERT_EQ(WriteStateFile(path, CaptureState(*s), {"p", "", "t", NowUtc()}), std::nullopt);
  const auto read = ReadStateFile(path, *s);
  ASSERT_TRUE(std::holds_alternative<LoadedState>(read)) << std::get<std::string>(read);
  // a directory that does not exist: a clear reason, and nothing left behind
  const auto why = WriteStateFile(dir + "/no/hay/tal.calda", CaptureState(*s), {});
  ASSERT_TRUE(why.has_value());
  EXPECT_NE(why->find("no/hay/tal.calda"), std::string::npos) << *why;
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir)) ++files;
  EXPECT_EQ(files, 1u);
  // the disk full halfway through the file (a file-size limit stands in for it): the reason, and
  // neither a partial file nor the temporary one left behind; the old file is untouched
  {
    const std::string before = [&] {
      std::ifstream in(path);
      std::ostringstream t;
      t << in.rdbuf();
      return t.str();
    }();
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto full = WriteStateFile(path, CaptureState(*s), {"p", "", "t", NowUtc()});
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(full.has_value());
    EXPECT_NE(full->find("no se pudo escribir"), std::string::npos) << *full;
    std::ifstream in(path);
    std::ostringstream after;
    after << in.rdbuf();
    EXPECT_TRUE(after.str() == before);
    std::size_t now = 0;
    for ([[maybe_unused]] const auto& f : std::filesystem::directory_iterator(dir)) ++now;
    EXPECT_EQ(now, 1u);
  }
  const auto missing = ReadStateFile(dir + "/otro.calda", *s);
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_NE(std::get<std::string>(missing).find("no se puede abrir"), std::string::npos);
}

}  // namespace

namespace {

// Snapshots every 20 s, the last three kept; going back to one pauses the run there, and resumed it
// goes on exactly as the run did the first time from that instant.
TEST(Backtrack, GoesBackToASnapshotThatThenRunsAsTheFirstTime) {
  auto s = Plant();
  Backtrack bt;
  ASSERT_EQ(bt.setPeriod(20.0), std::nullopt);
  ASSERT_EQ(bt.setKeep(3), std::nullopt);
  EXPECT_NE(bt.setPeriod(0.0), std::nullopt);
  EXPECT_NE(bt.setKeep(0), std::nullopt);
  Menu(*s, "StdySt100");
  Menu(*s, "StartFun");
  bt.observe(*s);
  std::vector<std::vector<std::uint64_t>> first;  // every tick from 40 s to 100 s
  while (s->SimTime < 100.0 - 1e-9) {
    s->ui.tick();
    bt.observe(*s);
    if (s->SimTime > 40.0 + 1e-6) first.push_back(Bits(*s));
  }
  ASSERT_EQ(bt.points().size(), 3u);  // 60, 80 and 100 s: the oldest went
  EXPECT_NEAR(bt.points()[0].time, 60.0, 1e-6);
  EXPECT_NEAR(bt.points()[2].time, 100.0, 1e-6);
  // and 40 s is gone for good: back to 60 s
  ASSERT_EQ(bt.goBack(*s, 0), std::nullopt);
  EXPECT_NEAR(s->SimTime, 60.0, 1e-6);
  EXPECT_EQ(s->SimPaused, 1);
  EXPECT_EQ(bt.points().size(), 1u);
  Menu(*s, "PauseFun");  // resumes
  std::size_t k = 0;
  while (s->SimTime < 100.0 - 1e-9) {
    s->ui.tick();
    // the tick of the first run at the same time: everything as then (the pause set and cleared)
    const std::size_t at = static_cast<std::size_t>(std::lround((s->SimTime - 40.0) / 0.1)) - 1;
    ASSERT_LT(at, first.size());
    ASSERT_EQ(Bits(*s), first[at]) << "t = " << s->SimTime;
    ++k;
  }
  EXPECT_EQ(k, 400u);
  EXPECT_NE(bt.goBack(*s, 5), std::nullopt);
}

}  // namespace
