// Variables written by Cndr2 (condenser, deaerator and condensate).
#pragma once

#include "sim/declare.h"

// clang-format off
#define CNDR2_VARS(STATE, VAR) \
  STATE(LpHtrEnth, "Btu/lb", "entalpía del agua en el calentador de baja presión") \
  STATE(CondPmpSpeed, "rad/s", "velocidad de las bombas de condensado") \
  VAR(double, LpExhEnth, 1019.128597, "Btu/lb", "entalpía del escape de la turbina de baja presión") \
  VAR(double, CondPress, 0.681583, "psia", "presión en el condensador")
// clang-format on

struct Cndr2Vars {
  CNDR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
