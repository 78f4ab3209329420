/*
 * Sets up a simulation with a chosen stage order, advances it by timer ticks, gives a loop a fixed
 * model, and reads the catalogue into a vector so that two states can be compared.
 */
#include "tests/support/sim_fixture.h"

#include <cmath>

#include "engine/catalogue.h"

namespace fixture {

void NoPlant(Plant&) {}

std::unique_ptr<Sim> LoadedSim(std::span<const StepFn> order) {
  auto s = std::make_unique<Sim>();
  UsePlant(*s, order);
  // The stage order is in place before set-up runs; a nonzero result gives null, so callers check
  // the pointer.
  if (ProgramSetUp(*s) != 0) return nullptr;
  return s;
}

void Tick(Sim& s, int n) {
  for (int i = 0; i < n; ++i) s.ui.tick();
}

void GiveModel(AdaptiveLoop& L) {
  L.NA = 1;
  L.NB = 1;
  RlsAlloc(2, L.Theta, L.Phi, L.Cov, 5.0, L.Work);
  L.Cov = {5.0, 0.5, 0.5, 5.0};
  L.Theta = {0.5, -0.8};  // b1, a1: a stable first-order model with a positive gain
  DesignSetup(L.Design, 1, 1, L.NK, L.RespOrder, L.Pole, L.Wn, L.Z, L.h);
  // Takes both the design and Theta, so they are filled in first.
  PolePlacement(L.Design, L.Theta);
  L.NoModel = 0;
}

std::vector<double> Snapshot(Engine& s) {
  std::vector<double> v;
  for (const CatalogueEntry& e : Catalogue()) v.push_back(e.read(s));
  return v;
}

bool Same(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // NaN differs from itself, so without the second test two equal states holding a NaN would
    // count as different.
    if (a[i] != b[i] && !(std::isnan(a[i]) && std::isnan(b[i]))) return false;
  }
  return true;
}

}  // namespace fixture
