// Helpers for tests that drive a whole simulation through its panels.
#pragma once

#include <memory>
#include <vector>

#include "sim/CaldaPl2.h"

namespace fixture {

// A simulation with its 18 panels loaded and the main panel shown, as after start-up.
std::unique_ptr<Sim> LoadedSim();

// n timer ticks through the runtime, as the timer delivers them.
void Tick(Sim& s, int n = 1);

// Gives loop `L` an identified model of NA = NB = 1 (parameters, regressor, covariance), as the end
// of a structure search would.
void GiveModel(AdaptiveLoop& L);

// Every catalogue variable's value (NaN compared equal to NaN by Same).
std::vector<double> Snapshot(Sim& s);
bool Same(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace fixture
