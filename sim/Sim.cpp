#include "sim/Sim.h"

#include "sim/CaldaPl2.h"
#include "sim/limits.h"

Sim::Sim(std::shared_ptr<const ui::ResourceFile> uir)
    : stageOrder(DefaultStageOrder()), rangeLimits(kRangeLimits), ui(std::move(uir), CallbackTable(), this) {}

Sim::Sim() : Sim(ui::EmbeddedResourceFile()) {}
