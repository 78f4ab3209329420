// The adaptive loops' numerics: one estimation step at the parameter counts of the structure
// search's candidates (n = 2, 4, 6), and one pole-placement synthesis at the largest degree the
// search can produce (NA = NB = 3, NK = 10: nd = 13). Each also counts heap allocations, which must
// be zero.
#include <benchmark/benchmark.h>

#include <vector>

#include "adaptive/AdaptiveLoop.h"
#include "adaptive/Analysis.h"
#include "adaptive/FuncGlob.h"
#include "adaptive/PolePlacement.h"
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

}  // namespace
