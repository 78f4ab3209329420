// Fixed-step classical Runge-Kutta integration of the 44 registered states.
//
// One step of h: begin (save x0, clear the sum), then four stages. After the model and controller
// functions of stage s have written the derivatives k_s:
//   DerivSum += (k_s * RKWeight[s]) * h
//   s <= 3:  x = x0 + (k_s * h) / RKWeight[s+1]     stage inputs x0 + h k1/2, x0 + h k2/2, x0 + h k3
//   s == 4:  x = x0 + DerivSum / 6                  x0 + h (k1 + 2 k2 + 2 k3 + k4) / 6
// Writes made to a state by a limiting module during a stage affect only the functions after it in
// that stage: the next input is built from StateSave, not from the written value.
#pragma once

#include <array>

#include "core/registry.h"

// Stage weights; element 0 is never read.
inline constexpr std::array<double, 5> RKWeight = {0.0, 1.0, 2.0, 2.0, 1.0};

struct Integrator {
  std::array<double, kStateCount> StateSave{};  // states at the start of the step
  std::array<double, kStateCount> DerivSum{};   // running sum of weighted stage increments
};

void BeginStep(const Plant& p, Integrator& rk);
void FinishStage(Plant& p, Integrator& rk, int stage, double h);
