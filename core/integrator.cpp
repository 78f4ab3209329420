#include "core/integrator.h"

#include <utility>

namespace {

// The step's formulas written out for one stage and every state, the member pointers and weights
// known at compile time. Each rewriting is exact in IEEE arithmetic, so the results are the same
// bits as the formulas in the header: k * 1.0 is k; k * 2.0 is exact (a power of two); dividing by
// 2.0 is multiplying by 0.5 (the same real quotient, rounded once); dividing by 1.0 is nothing. The
// final DerivSum / 6 stays a division: multiplying by a rounded 1/6 would round differently.
template <int S, std::size_t... I>
inline void RunStage(Plant& p, Integrator& rk, double h, std::index_sequence<I...>) {
  static_assert(S >= 1 && S <= 4);
  constexpr double w = RKWeight[S];
  (
      [&] {
        constexpr StateEntry e = kStateRegistry[I];
        const double k = p.*e.dx;
        const double kw = w == 1.0 ? k : k * 2.0;  // k * RKWeight[S]
        rk.DerivSum[I] = rk.DerivSum[I] + kw * h;
        if constexpr (S <= 2) {
          p.*e.x = rk.StateSave[I] + (k * h) * 0.5;  // / RKWeight[S + 1] == 2
        } else if constexpr (S == 3) {
          p.*e.x = rk.StateSave[I] + k * h;  // / RKWeight[4] == 1
        } else {
          p.*e.x = rk.StateSave[I] + rk.DerivSum[I] / 6.0;
        }
      }(),
      ...);
}

template <std::size_t... I>
inline void Begin(const Plant& p, Integrator& rk, std::index_sequence<I...>) {
  ((rk.StateSave[I] = p.*kStateRegistry[I].x), ...);
  rk.DerivSum.fill(0.0);
}

using AllStates = std::make_index_sequence<kStateCount>;

}  // namespace

static_assert(RKWeight[1] == 1.0 && RKWeight[2] == 2.0 && RKWeight[3] == 2.0 && RKWeight[4] == 1.0,
              "the unrolled stages assume the classical weights");

void BeginStep(const Plant& p, Integrator& rk) { Begin(p, rk, AllStates{}); }

void FinishStage(Plant& p, Integrator& rk, int stage, double h) {
  switch (stage) {
    case 1: RunStage<1>(p, rk, h, AllStates{}); break;
    case 2: RunStage<2>(p, rk, h, AllStates{}); break;
    case 3: RunStage<3>(p, rk, h, AllStates{}); break;
    case 4: RunStage<4>(p, rk, h, AllStates{}); break;
    default: break;
  }
}
