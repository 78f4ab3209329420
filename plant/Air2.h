// Variables written by Air2 (air and flue-gas system).
#pragma once

#include "sim/declare.h"

// clang-format off
#define AIR2_VARS(STATE, VAR) \
  STATE(FDFanSpeed, "rad/s", "velocidad del ventilador de tiro forzado") \
  STATE(IDFanSpeed, "rad/s", "velocidad del ventilador de tiro inducido")
// clang-format on

struct Air2Vars {
  AIR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
