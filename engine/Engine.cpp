#include "engine/Engine.h"

#include <utility>

#include "adaptive/C_sh2.h"
#include "adaptive/c_ft.h"
#include "control/C_br2.h"
#include "control/C_rh2.h"
#include "control/C_tr2.h"
#include "control/c_cn.h"
#include "control/c_fn.h"
#include "control/c_fw.h"
#include "engine/limits.h"
#include "plant/Air2.h"
#include "plant/Boil2.h"
#include "plant/Cndr2.h"
#include "plant/Fwtr2.h"
#include "plant/Genr2.h"
#include "plant/Hpt2.h"
#include "plant/Ilpt2.h"
#include "plant/Rhtr2.h"
#include "plant/Shtr2.h"
#include "plant/faults.h"

namespace {

// The fixed order of one stage: plant models first, then continuous controllers and actuator
// stages. A variable read before its writer has run in a stage holds the previous stage's value.
constexpr auto kStageOrder = std::to_array<StepFn>({
    Air2, Shtr2, Hpt2, Rhtr2, Ilpt2, Genr2, Cndr2, Boil2, Fwtr2,  // plant
    C_sh2, C_br2, C_tr2, C_rh2, c_cn, c_fw, c_ft, c_fn,           // control
    FaultedActuators,                                              // the instructor's malfunctions
});

}  // namespace

Engine::Engine() : stageOrder(kStageOrder), rangeLimits(kRangeLimits), holdupLimits(kHoldupLimits) {}

void Notify(Engine& e, Text title, Text text) { e.notices.push_back({std::move(title), std::move(text)}); }

std::span<const StepFn> DefaultStageOrder() { return kStageOrder; }

namespace {

// The modules before FaultedActuators, which is last.
template <std::size_t... I>
void RunDefaultStage(Plant& p, std::index_sequence<I...>) {
  (kStageOrder[I](p), ...);
}
static_assert(kStageOrder.back() == &FaultedActuators);

}  // namespace

void EvaluateStage(std::span<const StepFn> order, Plant& p, bool actuatorFaults) {
  if (order.data() == kStageOrder.data() && order.size() == kStageOrder.size()) {
    RunDefaultStage(p, std::make_index_sequence<kStageOrder.size() - 1>());
    if (actuatorFaults) FaultedActuators(p);
    return;
  }
  for (StepFn module : order) module(p);
}

void UsePlant(Engine& e, std::span<const StepFn> order) {
  e.stageOrder = order;
  const bool ours = order.data() == kStageOrder.data();
  e.rangeLimits = ours ? std::span<const RangeLimit>(kRangeLimits) : std::span<const RangeLimit>();
  e.holdupLimits = ours ? std::span<const HoldupLimit>(kHoldupLimits) : std::span<const HoldupLimit>();
}
