// One tick of the simulation (test actions, one RK4 step through the modules built so far, the
// adaptive sample counters, the display cadence) from the 100 % operating point; reported as a
// rate in simulated seconds per wall-clock second. A second benchmark checks that stepping makes
// no heap allocation.
#include <benchmark/benchmark.h>

#include "sim/CaldaPl2.h"
#include "tests/support/alloc_counter.h"

namespace {

std::unique_ptr<Sim> StartedSim() {
  auto s = std::make_unique<Sim>();
  ProgramSetUp(*s);
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  return s;
}

void BM_Tick(benchmark::State& state) {
  auto s = StartedSim();
  for (int i = 0; i < 100; ++i) PowerPlantEvolution(*s, s->MainPanel, 70, ui::EVENT_TIMER_TICK);  // warm-up
  for (auto _ : state) {
    PowerPlantEvolution(*s, s->MainPanel, 70, ui::EVENT_TIMER_TICK);
    benchmark::DoNotOptimize(s->p.DrumPress);
  }
  state.counters["sim_s_per_s"] =
      benchmark::Counter(0.1 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tick);

void BM_TickAllocations(benchmark::State& state) {
  auto s = StartedSim();
  PowerPlantEvolution(*s, s->MainPanel, 70, ui::EVENT_TIMER_TICK);
  std::size_t allocations = 0;
  for (auto _ : state) {
    const std::size_t before = alloc_counter::Count();
    for (int i = 0; i < 1000; ++i) PowerPlantEvolution(*s, s->MainPanel, 70, ui::EVENT_TIMER_TICK);
    allocations += alloc_counter::Count() - before;
  }
  state.counters["allocs_per_tick"] =
      static_cast<double>(allocations) / (1000.0 * static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("a tick allocated on the heap");
}
BENCHMARK(BM_TickAllocations)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
