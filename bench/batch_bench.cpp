// Whole batch runs: `calda run --until 3600` from the 100 % point with the loops in their default
// modes, reported in simulated seconds per wall second; and the sweep's throughput and parallel
// efficiency against the number of threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>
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

// The sweep's parallel efficiency: the same matrix on 1, 2, 4, 8, 15 and 16 threads and on one per
// core, each time against the 1-thread time measured in the same process, so that one run of the
// benchmark gives the figure. Efficiency = (1-thread time / N-thread time) / N, with N the threads
// capped to the cores there are (hardware_concurrency): more threads than cores cannot run faster
// than one per core, so 16 threads on a machine of 2 cores are judged against 2.
//
// BM_Sweep: 128 runs of 300 s (8 full rounds on 16 threads, so that the last round leaves no thread
// idle), test 1 from t = 10 s + row on, the loops in their default modes: runs of equal cost.
// BM_SweepMixed: 128 runs of unequal lengths, the 8 longest (1600 s) last in the matrix, the rest
// 100 s to 300 s: the order in which the rows are taken decides how long the last threads run alone
// (taken in row order, the long runs would start once the short ones are done).
constexpr int kRows = 128;

std::string SweepMatrix(bool mixed) {
  std::ostringstream m;
  m << "test,test-start,until\n";
  for (int i = 0; i < kRows; ++i) {
    const int until = !mixed ? 300 : i >= kRows - 8 ? 1600 : 100 + 100 * (i % 3);
    m << "1," << 10 + i % 64 << "," << until << "\n";
  }
  return m.str();
}

// Wall seconds of one sweep of `matrix` on `jobs` threads.
double SweepSeconds(const std::filesystem::path& matrix, int jobs) {
  app::SweepOptions o;
  o.matrix = matrix.string();
  o.jobs = jobs;
  std::ostringstream out, err;
  const auto start = std::chrono::steady_clock::now();
  const int status = app::RunSweep(o, out, err);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (status != app::kExitDone) return -1.0;
  benchmark::DoNotOptimize(out.str().size());
  return took.count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

constexpr int kSweepIterations = 3;

// The 1-thread time of each matrix in this process: the median of BM_Sweep*/1's iterations, or
// measured here (as many times) when a filter left that benchmark out.
std::map<bool, double>& OneThreadSeconds() {
  static std::map<bool, double> seconds;
  return seconds;
}

void Sweep(benchmark::State& state, bool mixed) {
  const std::filesystem::path matrix =
      std::filesystem::temp_directory_path() /
      ("calda-bench-sweep-" + std::to_string(::getpid()) + (mixed ? "-mixed" : "") + ".csv");
  std::ofstream(matrix) << SweepMatrix(mixed);
  const int jobs = static_cast<int>(state.range(0));
  auto& one = OneThreadSeconds();
  if (jobs > 1 && !one.count(mixed)) {
    std::vector<double> t;
    for (int i = 0; i < kSweepIterations; ++i) t.push_back(SweepSeconds(matrix, 1));
    one[mixed] = Median(t);
  }
  std::vector<double> times;
  for (auto _ : state) {
    const double t = SweepSeconds(matrix, jobs);
    if (t < 0) {
      state.SkipWithError("the sweep failed");
      break;
    }
    state.SetIterationTime(t);
    times.push_back(t);
  }
  std::filesystem::remove(matrix);
  if (times.empty()) return;
  const double median = Median(times);
  if (jobs == 1) one[mixed] = median;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const double used = std::min<double>(jobs, cores);
  state.counters["runs_per_s"] = kRows / median;  // at the median iteration
  state.counters["threads"] = jobs;
  state.counters["cores_used"] = used;  // the threads, capped to hardware_concurrency
  state.counters["efficiency"] = one[mixed] / median / used;
}

void BM_Sweep(benchmark::State& state) { Sweep(state, false); }
void BM_SweepMixed(benchmark::State& state) { Sweep(state, true); }

// 1, 2, 4, 8, 15, 16 threads and one per core, each once, in increasing order (1 first: the others
// are judged against it).
void SweepThreads(benchmark::internal::Benchmark* b) {
  std::vector<int> threads = {1, 2, 4, 8, 15, 16, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))};
  std::sort(threads.begin(), threads.end());
  threads.erase(std::unique(threads.begin(), threads.end()), threads.end());
  for (int n : threads) b->Arg(n);
}
BENCHMARK(BM_Sweep)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kSweepIterations)
    ->Apply(SweepThreads);
BENCHMARK(BM_SweepMixed)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kSweepIterations)
    ->Apply(SweepThreads);

}  // namespace
