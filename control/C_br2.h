// Variables written by C_br2 (firing control: air and fuel loops).
#pragma once

#include "sim/declare.h"

// clang-format off
#define C_BR2_VARS(STATE, VAR) \
  STATE(Int_AirCtrl, "señal", "término integral del controlador de aire") \
  STATE(Int_FuelCtrl, "señal", "término integral del controlador de combustible") \
  STATE(AirActPos, "señal", "posición del actuador de aire") \
  STATE(FuelActPos, "señal", "posición del actuador de combustible")
// clang-format on

struct C_br2Vars {
  C_BR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
