// Constants of the electrical supply, read by the motor drives and the generator.
#pragma once

#include "core/declare.h"
#include "core/instruments.h"

// clang-format off
#define SUPPLY_VARS(STATE, VAR) \
  VAR(double, SyncSpeed, plant::kSyncSpeed, "rad/s", "frecuencia angular de la red: velocidad síncrona del generador y de los motores") \
  VAR(double, MotorVoltage, 4160.0, "V", "tensión de alimentación de los motores")
// clang-format on

struct SupplyVars {
  SUPPLY_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
