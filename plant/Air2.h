// Variables written by Air2 (air and flue-gas system).
#pragma once

#include "sim/declare.h"

// clang-format off
#define AIR2_VARS(STATE, VAR) \
  STATE(FDFanSpeed, "rad/s", "velocidad del ventilador de tiro forzado") \
  STATE(IDFanSpeed, "rad/s", "velocidad del ventilador de tiro inducido") \
  VAR(double, WtrWallHeat, 0.0, "Btu/s", "calor radiante del hogar a las paredes de agua") \
  VAR(double, PriSupHtrHeat, 0.0, "Btu/s", "calor de los gases al vapor del sobrecalentador primario") \
  VAR(double, SecSupHtrHeat, 0.0, "Btu/s", "calor de los gases al vapor del sobrecalentador secundario") \
  VAR(double, PriSupHtrMetalTemp, 0.0, "°R", "temperatura del metal del sobrecalentador primario") \
  VAR(double, SecSupHtrMetalTemp, 0.0, "°R", "temperatura del metal del sobrecalentador secundario")
// clang-format on

struct Air2Vars {
  AIR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
