// Whole batch runs: `calda run --until 3600` from the 100 % point with the loops in their default
// modes, reported in simulated seconds per wall second; and the sweep's throughput against the
// number of threads (runs per second; linear scaling would multiply it by the thread count).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "app/batch.h"
#include "app/simulation.h"
#include "app/sweep.h"

namespace {

void BM_WholeRun(benchmark::State& state) {
  for (auto _ : state) {
    app::RunOptions o;
    o.until = "3600";
    std::ostringstream out, err;
    if (app::RunBatch(o, out, err) != app::kExitDone) state.SkipWithError("the run did not finish");
    benchmark::DoNotOptimize(out.str().size());
  }
  state.counters["sim_s_per_s"] = benchmark::Counter(3600.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same hour stepped as the Python module steps it (app::Simulation: the panels' timer, the rows
// of calda run kept as arrays), without Python: the reference of the module's own benchmark.
void BM_SteppedRun(benchmark::State& state) {
  const std::vector<std::string> vars = app::DefaultTrendVars();
  for (auto _ : state) {
    app::Simulation sim(app::SimulationSetUp{});
    const app::Trend rows = sim.run(3600.0, vars, std::nullopt);
    benchmark::DoNotOptimize(rows.columns.front().size());
  }
  state.counters["sim_s_per_s"] = benchmark::Counter(3600.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SteppedRun)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// 120 runs of 300 s each (many more runs than threads, so that the last round does not leave
// threads idle): test 1 from t = 10 s on, the loops in their default modes.
constexpr int kRuns = 120;

void BM_Sweep(benchmark::State& state) {
  const std::filesystem::path matrix =
      std::filesystem::temp_directory_path() / ("calda-bench-sweep-" + std::to_string(::getpid()) + ".csv");
  {
    std::ofstream m(matrix);
    m << "test,test-start,until\n";
    for (int i = 0; i < kRuns; ++i) m << "1," << 10 + i << ",300\n";
  }
  for (auto _ : state) {
    app::SweepOptions o;
    o.matrix = matrix.string();
    o.jobs = static_cast<int>(state.range(0));
    std::ostringstream out, err;
    if (app::RunSweep(o, out, err) != app::kExitDone) state.SkipWithError("the sweep failed");
  }
  std::filesystem::remove(matrix);
  state.counters["runs_per_s"] = benchmark::Counter(kRuns * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
  state.counters["threads"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Sweep)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->DenseRange(1, 4, 1)
    ->Arg(8)
    ->Arg(16)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));

}  // namespace
