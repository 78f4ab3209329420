// A simulation stepped by another program: the rows calda run writes, in one call or in pieces; an
// action refused changes nothing and is the error's; a restored snapshot goes on as before.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/simulation.h"
#include "core/number_text.h"

namespace {

// Same names in the same order as `o.vars` below, because the comparison covers the header line
// too.
const std::vector<std::string> kVars = {"SupHtrOutTemp", "DrumLevel", "KREV3Mode"};

// The rows as calda run writes them.
std::string Csv(const app::Trend& t) {
  std::string out;
  for (std::size_t i = 0; i < t.names.size(); ++i) out += (i ? "," : "") + t.names[i];
  out += "\n";
  // The first column sets the row count, so the trend needs at least one column, and no column may
  // be shorter than it.
  for (std::size_t r = 0; r < t.columns.front().size(); ++r) {
    for (std::size_t i = 0; i < t.columns.size(); ++i) out += (i ? "," : "") + ShortestText(t.columns[i][r]);
    out += "\n";
  }
  return out;
}

TEST(Simulation, RunsWriteTheRowsOfCalda) {
  app::RunOptions o;
  o.op = "77.5";
  o.until = "200";
  o.vars = "SupHtrOutTemp,DrumLevel,KREV3Mode";
  std::ostringstream out, err;
  ASSERT_EQ(app::RunBatch(o, out, err), app::kExitDone) << err.str();

  app::SimulationSetUp u;
  u.op = "77.5";
  app::Simulation whole(u);
  ASSERT_TRUE(Csv(whole.run(200, kVars, std::nullopt)) == out.str());

  app::Simulation pieces(u);
  app::Trend a = pieces.run(80, kVars, std::nullopt);
  // The first argument is the time to stop at, not a duration: 80 and then 200 must give the rows
  // of one run to 200.
  const app::Trend b = pieces.run(200, kVars, std::nullopt);
  // The join must neither repeat nor drop the row at the seam, or the texts differ.
  for (std::size_t i = 0; i < a.columns.size(); ++i)
    a.columns[i].insert(a.columns[i].end(), b.columns[i].begin(), b.columns[i].end());
  ASSERT_TRUE(Csv(a) == out.str());
}

TEST(Simulation, ARefusedActionIsTheErrorsAndChangesNothing) {
  // With `()` instead of `{}` this would declare a function.
  app::Simulation sim(app::SimulationSetUp{});
  sim.step(5);
  const double ti = sim.get("Ti_AirCtrl");
  EXPECT_THROW(sim.apply("Ti_AirCtrl = 0"), app::SimulationError);
  EXPECT_EQ(sim.get("Ti_AirCtrl"), ti);
  // The refusal reaches the caller through the exception alone, with no notice left behind.
  EXPECT_TRUE(sim.notices().empty());
  try {
    sim.set("DrumWtrVol", 1000.0);
    ADD_FAILURE() << "a plant state was set";
  } catch (const app::SimulationError& e) {
    EXPECT_NE(std::string(e.what()).find("es una variable del modelo"), std::string::npos) << e.what();
  }
  app::SimulationSetUp bad;
  bad.op = "50";
  // The braces matter: `app::Simulation(bad);` would declare a new variable named `bad`.
  EXPECT_THROW(app::Simulation{bad}, app::SimulationError);
}

TEST(Simulation, ARestoredSnapshotGoesOnAsBefore) {
  app::Simulation sim(app::SimulationSetUp{});
  sim.apply("falla TxDrumLevel sesgo 1 rampa 20");
  sim.step(300);
  const SimState snap = sim.snapshot();
  const std::string first = Csv(sim.run(120, kVars, std::nullopt));
  // Made after the snapshot, so `restore` has to undo this gain as well as the time run, while
  // keeping the malfunction inserted before it.
  sim.apply("Kp_AirCtrl = 5");
  sim.restore(snap);
  EXPECT_EQ(sim.ticks(), 300);
  ASSERT_TRUE(Csv(sim.run(120, kVars, std::nullopt)) == first);
}

}  // namespace
