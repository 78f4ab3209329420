/*
 * Sets up a simulation with the default stage order and its range limits, which can be replaced
 * together afterwards.
 */
#include "sim/Sim.h"

#include "sim/CaldaPl2.h"
#include "sim/limits.h"

Sim::Sim(std::shared_ptr<const ui::ResourceFile> uir)
    : stageOrder(DefaultStageOrder()), rangeLimits(kRangeLimits), ui(std::move(uir), CallbackTable(), this) {}

Sim::Sim() : Sim(ui::EmbeddedResourceFile()) {}

void UsePlant(Sim& s, std::span<const StepFn> order) {
  s.stageOrder = order;
  // Compares addresses, not contents: a copy of the default order gets no range limits.
  if (order.data() == DefaultStageOrder().data()) {
    s.rangeLimits = kRangeLimits;
  } else {
    s.rangeLimits = {};
  }
}
