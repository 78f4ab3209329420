/*
 * Member pointers from the registry let one loop save, accumulate and advance each state;
 * BeginStep must come first, then stages 1 to 4 in order.
 */
#include "core/integrator.h"

void BeginStep(const Plant& p, Integrator& rk) {
  for (int i = 0; i < kStateCount; ++i) {
    rk.StateSave[i] = p.*kStateRegistry[i].x;
    rk.DerivSum[i] = 0.0;
  }
}

void FinishStage(Plant& p, Integrator& rk, int stage, double h) {
  for (int i = 0; i < kStateCount; ++i) {
    const double k = p.*kStateRegistry[i].dx;
    rk.DerivSum[i] = rk.DerivSum[i] + (k * RKWeight[stage]) * h;
    // Stage 4 has no following weight to divide by.
    if (stage <= 3) {
      p.*kStateRegistry[i].x = rk.StateSave[i] + (k * h) / RKWeight[stage + 1];
    } else {
      p.*kStateRegistry[i].x = rk.StateSave[i] + rk.DerivSum[i] / 6.0;
    }
  }
}
