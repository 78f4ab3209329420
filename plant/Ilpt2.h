// Variables written by Ilpt2 (IP/LP turbine).
#pragma once

#include "sim/declare.h"

// clang-format off
#define ILPT2_VARS(STATE, VAR) \
  STATE(CrossDens, "lb/ft³", "densidad del vapor en el cruce IP/LP") \
  VAR(double, FeedPmpTurbStmFlow, 38.569725, "lb/s", "flujo de vapor a la turbina de la bomba de alimentación") \
  VAR(double, HpHtrDrainEnth, 0.0, "Btu/lb", "entalpía del drenaje del calentador de alta presión") \
  VAR(double, LpExt3Flow, 0.0, "lb/s", "extracción 3 de baja presión al deareador") \
  VAR(double, DtrExtrStmEnth, 0.0, "Btu/lb", "entalpía de la extracción al deareador")
// clang-format on

struct Ilpt2Vars {
  ILPT2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
