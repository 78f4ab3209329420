// Variables written by C_tr2 (turbine load and speed control).
#pragma once

#include "sim/declare.h"

// clang-format off
#define C_TR2_VARS(STATE, VAR) \
  STATE(Int_LoadCtrlUnit, "señal", "término integral de la unidad de control de carga") \
  STATE(TurbLoadRef, "señal", "referencia de carga de la turbina") \
  STATE(TurbVlvPos, "señal", "posición de la válvula de la turbina (0 a 5)") \
  VAR(double, SP_LoadCtrlUnit, 0.0, "señal", "demanda de carga (5.0 = plena carga)")
// clang-format on

struct C_tr2Vars {
  C_TR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
