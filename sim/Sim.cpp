#include "sim/Sim.h"

#include "sim/CaldaPl2.h"

Sim::Sim(std::shared_ptr<const ui::ResourceFile> uir)
    : stageOrder(DefaultStageOrder()), ui(std::move(uir), CallbackTable(), this) {}

Sim::Sim() : Sim(ui::EmbeddedResourceFile()) {}
