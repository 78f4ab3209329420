// From the 100 % operating point: one tick of the engine (test actions, one RK4 step through the
// plant modules, the conventional loops and the actuator stages, the adaptive sample counters, the
// display cadence), the same tick with the panels shown by the console, and one integration step
// alone, each reported as a rate in simulated seconds per wall-clock second; and one stage of the
// modules alone. The plant is put back at the operating point every simulated minute (outside the
// timing), so a run that drifts towards a limit of simulation is never measured frozen. One more
// benchmark checks that none makes a heap allocation.
#include <benchmark/benchmark.h>

#include "console/CaldaPl2.h"
#include "core/integrator.h"
#include "engine/commands.h"
#include "engine/tick.h"
#include "plant/faults.h"
#include "tests/support/alloc_counter.h"

namespace {

constexpr int kResetTicks = 600;

// The engine alone, set up by commands.
struct Bench {
  std::unique_ptr<Engine> s = std::make_unique<Engine>();
  Plant initial;

  Bench() {
    Apply(*s, ChooseOperatingPoint{OperatingPointId::Load100});
    Apply(*s, StartRun{});
    initial = s->p;
  }
  void reset() {
    s->p = initial;
    s->limitStop.reset();
    s->SimPaused = 0;
    s->notices.clear();
  }
  void tick() { Tick(*s); }
  void stage() { EvaluateStage(s->stageOrder, s->p, AnyActuatorFault(s->p)); }
  void step() {
    BeginStep(s->p, s->rk);
    for (int k = 1; k <= 4; ++k) {
      stage();
      FinishStage(s->p, s->rk, k, s->SimDt);
    }
  }
};

// Puts the plant back every simulated minute, outside the timing.
template <class B, class F>
void Timed(benchmark::State& state, B& b, F&& f) {
  int n = 0;
  for (auto _ : state) {
    if (++n == kResetTicks) {
      state.PauseTiming();
      b.reset();
      n = 0;
      state.ResumeTiming();
    }
    f();
    benchmark::DoNotOptimize(b.s->p.DrumPress);
  }
  state.counters["sim_s_per_s"] =
      benchmark::Counter(0.1 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Tick(benchmark::State& state) {
  Bench b;
  Timed(state, b, [&] { b.tick(); });
}
BENCHMARK(BM_Tick);

// The engine with its 18 panels, ticked by the panels' timer event: the tick and what it shows.
struct ConsoleBench {
  std::unique_ptr<Sim> s = std::make_unique<Sim>();
  Plant initial;

  ConsoleBench() {
    ProgramSetUp(*s);
    s->ui.pickMenu("StdySt100");
    s->ui.pickMenu("StartFun");
    initial = s->p;
  }
  void reset() {
    s->p = initial;
    s->limitStop.reset();
    s->SimPaused = 0;
  }
  // the real path: the runtime's timer event, delivered to the timer's callback
  void tick() { s->ui.tick(); }
};

void BM_ConsoleTick(benchmark::State& state) {
  ConsoleBench b;
  Timed(state, b, [&] { b.tick(); });
}
BENCHMARK(BM_ConsoleTick);

void BM_IntegrationStep(benchmark::State& state) {
  Bench b;
  Timed(state, b, [&] { b.step(); });
  state.counters["modules"] = static_cast<double>(b.s->stageOrder.size());
}
BENCHMARK(BM_IntegrationStep);

void BM_Stage(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.stage();
    benchmark::DoNotOptimize(b.s->p.DrumPress);
  }
  state.counters["modules"] = static_cast<double>(b.s->stageOrder.size());
}
BENCHMARK(BM_Stage);

void BM_Allocations(benchmark::State& state) {
  Bench b;
  b.tick();
  std::size_t allocations = 0;
  for (auto _ : state) {
    b.reset();
    const std::size_t before = alloc_counter::Count();
    for (int i = 0; i < 100; ++i) b.stage();
    for (int i = 0; i < 100; ++i) b.step();
    for (int i = 0; i < 100 && !b.s->limitStop; ++i) b.tick();
    allocations += alloc_counter::Count() - before;
  }
  ConsoleBench c;
  c.tick();
  for (int round = 0; round < 10; ++round) {
    c.reset();
    const std::size_t before = alloc_counter::Count();
    for (int i = 0; i < 100 && !c.s->limitStop; ++i) c.tick();
    allocations += alloc_counter::Count() - before;
  }
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("stepping allocated on the heap");
}
BENCHMARK(BM_Allocations)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
