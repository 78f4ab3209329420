// Saved states: taking a snapshot of a whole simulation in memory (the backtrack's) and putting it
// back, and writing and reading the file of one initial condition. The simulation is a full one:
// 400 s after START with loop 3 identified, every strip chart full, the candidates released.
// Counters: the bytes of the values a snapshot holds, and the size of the file.
#include <benchmark/benchmark.h>

#include "console/CaldaPl2.h"
#include "console/saved_state.h"
#include "engine/engine_state.h"

namespace {

// The values a state holds, as their in-memory size.
class ByteCount : public StateVisitor {
 public:
  std::size_t bytes = 0;
  void real(std::string_view, double&) override { bytes += sizeof(double); }
  void integer(std::string_view, int&) override { bytes += sizeof(int); }
  void counter(std::string_view, std::uint64_t&) override { bytes += sizeof(std::uint64_t); }
  void text(std::string_view, std::string& v) override { bytes += v.size(); }
  void reals(std::string_view, std::vector<double>& v) override { bytes += v.size() * sizeof(double); }
  void fixedReals(std::string_view, std::span<double> v) override { bytes += v.size() * sizeof(double); }
  void size(std::string_view, std::size_t&, std::size_t) override {}
  bool reading() const override { return false; }
};

std::unique_ptr<Sim> FullSim() {
  auto s = std::make_unique<Sim>();
  ProgramSetUp(*s);
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  for (int i = 0; i < 200; ++i) s->ui.tick();
  s->ui.commit(s->SuperHtrPanel, 25, 1.0);
  while (s->SimTime < 1300.0) s->ui.tick();
  return s;
}

std::size_t SnapshotBytes(const SimState& st) {
  SimState copy = st;
  ByteCount count;
  VisitEngineState(copy.engine, count);
  for (const auto& p : copy.panels)
    for (const auto& c : p.controls)
      count.bytes += sizeof c.value + (c.chart.size() + c.stamps.size() + c.refs.size()) * sizeof(double);
  return count.bytes;
}

void BM_TakeSnapshot(benchmark::State& state) {
  auto s = FullSim();
  for (auto _ : state) {
    SimState st = CaptureState(*s);
    benchmark::DoNotOptimize(st.engine.SimTime);
  }
  const std::size_t bytes = SnapshotBytes(CaptureState(*s));
  state.counters["snapshot_bytes"] = static_cast<double>(bytes);
  state.counters["ring_of_60_MB"] = 60.0 * static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMicrosecond);

void BM_RestoreSnapshot(benchmark::State& state) {
  auto s = FullSim();
  const SimState st = CaptureState(*s);
  for (auto _ : state) {
    if (RestoreState(*s, st)) state.SkipWithError("the snapshot did not fit");
    benchmark::DoNotOptimize(s->SimTime);
  }
}
BENCHMARK(BM_RestoreSnapshot)->Unit(benchmark::kMicrosecond);

void BM_WriteInitialCondition(benchmark::State& state) {
  auto s = FullSim();
  const SimState st = CaptureState(*s);
  std::size_t size = 0;
  for (auto _ : state) size = StateText(st, {"bench", "", "state_bench", "2026-01-01T00:00:00Z"}).size();
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_WriteInitialCondition)->Unit(benchmark::kMillisecond);

void BM_ReadInitialCondition(benchmark::State& state) {
  auto s = FullSim();
  const std::string text = StateText(CaptureState(*s), {"bench", "", "state_bench", "2026-01-01T00:00:00Z"});
  for (auto _ : state) {
    LoadedState l = ParseStateText(text, *s);
    benchmark::DoNotOptimize(l.state.engine.SimTime);
  }
}
BENCHMARK(BM_ReadInitialCondition)->Unit(benchmark::kMillisecond);

}  // namespace
