// Variables written by c_fn (furnace pressure control).
#pragma once

#include "sim/declare.h"

// clang-format off
#define C_FN_VARS(STATE, VAR) \
  STATE(Int_FncPressCtrl, "señal", "término integral del controlador de presión del hogar") \
  STATE(FncPressActPos, "señal", "posición del actuador de presión del hogar (tiro inducido)")
// clang-format on

struct c_fnVars {
  C_FN_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
