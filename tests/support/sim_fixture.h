// Helpers for tests that drive a whole simulation through its panels.
#pragma once

#include <memory>
#include <vector>

#include "console/CaldaPl2.h"

namespace fixture {

// A stage order with no plant at all: the executive's tests see states that only the integrator and
// the operating points move, whatever part of the plant is built.
void NoPlant(Plant& p);
inline constexpr StepFn kNoPlant[] = {NoPlant};

// A simulation with its 18 panels loaded and the main panel shown, as after start-up, stepping
// `order` (by default no plant). The physical ranges are watched only for the program's own order.
std::unique_ptr<Sim> LoadedSim(std::span<const StepFn> order = kNoPlant);

// n timer ticks through the runtime, as the timer delivers them.
void Tick(Sim& s, int n = 1);

// Gives loop `L` an identified model of NA = NB = 1 (parameters, regressor, covariance), as the end
// of a structure search would.
void GiveModel(AdaptiveLoop& L);

// Every catalogue variable's value (NaN compared equal to NaN by Same).
std::vector<double> Snapshot(Engine& s);
bool Same(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace fixture
