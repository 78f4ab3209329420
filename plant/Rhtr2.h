// Variables written by Rhtr2 (reheater).
#pragma once

#include "sim/declare.h"

// clang-format off
#define RHTR2_VARS(STATE, VAR) \
  STATE(ReHtrEnth, "Btu/lb", "entalpía del vapor en el recalentador") \
  STATE(ReHtrDens, "lb/ft³", "densidad del vapor en el recalentador") \
  VAR(double, ReHtrOutPress, 563.685947, "psia", "presión del vapor recalentado") \
  VAR(double, ReHtrMeanTemp, 1281.322564, "°R", "temperatura media del vapor en el recalentador") \
  VAR(double, HotReHtrFlow, 1003.105754, "lb/s", "flujo de vapor recalentado caliente") \
  VAR(double, ReHtrMeanFlow, 1003.105765, "lb/s", "flujo medio de vapor en el recalentador") \
  VAR(double, ReHtrOutTemp, 0.0, "°R", "temperatura del vapor recalentado")
// clang-format on

struct Rhtr2Vars {
  RHTR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
