// The adaptive loops: one estimation step at the parameter counts of the structure search's
// candidates (n = 2, 4, 6), one pole-placement synthesis at the largest degree the search can
// produce (NA = NB = 3, NK = 10: nd = 13), one controller sample in adaptive mode at that structure
// and one identification sample with its 33 candidates. Each also counts heap allocations, which
// must be zero.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "adaptive/AdaptiveLoop.h"
#include "adaptive/AdaptiveStep.h"
#include "adaptive/Analysis.h"
#include "adaptive/FuncGlob.h"
#include "adaptive/PolePlacement.h"
#include "engine/commands.h"
#include "tests/support/alloc_counter.h"

namespace {

void CountAllocations(benchmark::State& state, std::size_t before) {
  const std::size_t used = alloc_counter::Count() - before;
  state.counters["allocations"] = static_cast<double>(used);
  if (used != 0) state.SkipWithError("allocated on the heap");
}

void BM_RlsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<double> theta, phi, P;
  RlsWork work;
  RlsAlloc(n, theta, phi, P, 10.0, work);
  // the program's excitation as the filtered input, a first-order response as the output
  std::vector<double> noise(kExcitationLength), u(kHistoryLength, 0.0), y(kHistoryLength, 0.0);
  WhiteNoise(kExcitationLength, 1.0, 3, noise.data());
  BinarySequence(noise, noise, 0.01);
  int k = 0;
  const std::size_t before = alloc_counter::Count();
  for (auto _ : state) {
    u[0] = noise[k];
    y[0] = 0.8 * y[1] + 0.5 * u[3];
    benchmark::DoNotOptimize(RlsStep(theta, P, phi, 10.0, n / 2, n / 2, 2, u, y, 0.9, work));
    Shift(u.data(), kHistoryLength, 1, u.data());
    Shift(y.data(), kHistoryLength, 1, y.data());
    if (++k == kExcitationLength) k = 0;
  }
  CountAllocations(state, before);
}
BENCHMARK(BM_RlsStep)->Arg(2)->Arg(4)->Arg(6);

void BM_PolePlacement(benchmark::State& state) {
  RstDesign d;
  int resp = 1;
  DesignSetup(d, 3, 3, 10, resp, 1.0 / 15.0, 0.0424, 0.7071, 1.0);
  // A = (1 - 0.7 q^-1)(1 - 0.5 q^-1)(1 + 0.3 q^-1), B = 0.4 (1 - 0.3 q^-1)(1 + 0.25 q^-1)
  const std::vector<double> theta = {0.4, -0.02, -0.03, -0.9, -0.01, 0.105};
  if (PolePlacement(d, theta) != SynthesisResult::Ok) state.SkipWithError("synthesis failed");
  const std::size_t before = alloc_counter::Count();
  for (auto _ : state) benchmark::DoNotOptimize(PolePlacement(d, theta));
  CountAllocations(state, before);
  state.counters["nd"] = d.nd;
}
BENCHMARK(BM_PolePlacement);

// A started engine (100 %) whose loop 3 samples without the plant moving.
std::unique_ptr<Engine> StartedSim() {
  auto s = std::make_unique<Engine>();
  Apply(*s, ChooseOperatingPoint{OperatingPointId::Load100});
  Apply(*s, StartRun{});
  return s;
}

// Loop 3 with a model of the largest structure the search gives, NA = NB = 3, NK = 10:
// A = (1 - 0.7 q^-1)(1 - 0.5 q^-1)(1 + 0.3 q^-1), B = 0.4 (1 - 0.3 q^-1)(1 + 0.25 q^-1).
void GiveLargestModel(AdaptiveLoop& L) {
  RlsAlloc(6, L.Theta, L.Phi, L.Cov, 1.0, L.Work);
  L.Theta = {0.4, -0.02, -0.03, -0.9, -0.01, 0.105};
  L.NA = L.NB = 3;
  L.NK = 10;
  DesignSetup(L.Design, 3, 3, 10, L.RespOrder, L.Pole, L.Wn, L.Z, L.h);
  PolePlacement(L.Design, L.Theta);
  L.NoModel = 0;
}

// Controller samples of loop 3 with a square wave of 16 samples on its measurement, counting
// allocations; `prepare` runs before each sample.
template <class F>
void Samples(benchmark::State& state, Engine& s, F&& prepare) {
  int k = 0;
  const std::size_t before = alloc_counter::Count();
  for (auto _ : state) {
    prepare();
    s.p.SupHtrOutTemp = 1459.67 + 2.0 * ((++k & 8) ? 1.0 : -1.0);
    AdaptiveStep(s, 3);
    TakeStructureChange(s.loop(3));  // as the tick does after a sample
  }
  CountAllocations(state, before);
}

// One controller sample in adaptive mode (estimation, synthesis, supervision) at the largest
// structure the search gives: NA = NB = 3, NK = 10.
void BM_AdaptiveSample(benchmark::State& state) {
  auto s = StartedSim();
  AdaptiveLoop& L = s->loop(3);
  GiveLargestModel(L);
  L.ActSup = 0;
  L.Mode = 2;
  Samples(state, *s, [] {});
}
BENCHMARK(BM_AdaptiveSample);

// One controller sample in fixed (3), PID (4) and manual (5) mode, at the largest structure.
void BM_ControllerSample(benchmark::State& state) {
  auto s = StartedSim();
  AdaptiveLoop& L = s->loop(3);
  GiveLargestModel(L);
  const int mode = static_cast<int>(state.range(0));
  Samples(state, *s, [&] { L.Mode = mode; });
  state.counters["mode"] = mode;
}
BENCHMARK(BM_ControllerSample)->Arg(3)->Arg(4)->Arg(5);

// One identification sample: PID with excitation, data filter and the 33 candidates' estimators.
void BM_IdentificationSample(benchmark::State& state) {
  auto s = StartedSim();
  AdaptiveLoop& L = s->loop(3);
  L.Mode = 1;
  L.IdentLen = 1 << 30;  // never selects
  AdaptiveStep(*s, 3);   // the first sample builds the candidates
  Samples(state, *s, [] {});
  state.counters["candidates"] = static_cast<double>(L.Cand.size());
}
BENCHMARK(BM_IdentificationSample);

}  // namespace
