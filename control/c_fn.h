// Variables written by c_fn (furnace pressure control: the ID fan damper).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define C_FN_VARS(STATE, VAR) \
  STATE(Int_FncPressCtrl, 26, "señal", "término integral del controlador de presión del hogar") \
  STATE(FncPressActPos, 38, "señal", "posición del actuador de presión del hogar (tiro inducido)") \
  VAR(double, SP_FncPressCtrl, 14.7, "psia", "punto de ajuste de presión del hogar") \
  VAR(double, Kp_FncPressCtrl, -1.25, "", "ganancia proporcional del controlador de presión del hogar (negativa: acción inversa)") \
  VAR(double, Ti_FncPressCtrl, 40.0, "s", "tiempo integral del controlador de presión del hogar") \
  VAR(int, Mode_FncPressCtrl, 0, "", "modo del controlador de presión del hogar: 0 automático, 1 manual") \
  VAR(double, PTerm_FncPressCtrl, 0.0, "señal", "término proporcional del controlador de presión del hogar (0 en manual)") \
  VAR(double, Out_FncPressCtrl, 0.0, "señal", "salida del controlador de presión del hogar")
// clang-format on

struct c_fnVars {
  C_FN_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Reverse-acting PI on the furnace pressure and the 5 s damper lag. Last of the stage.
void c_fn(Plant& p);
