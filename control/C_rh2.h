// Variables written by C_rh2 (reheat temperature and gas recirculation).
#pragma once

#include "sim/declare.h"

// clang-format off
#define C_RH2_VARS(STATE, VAR) \
  STATE(Int_GasRecircCtrl, "señal", "integrador de seguimiento de la recirculación de gases") \
  STATE(Int_ReHtrTempCtrl, "señal", "término integral del controlador de temperatura de recalentado") \
  STATE(GasRecircActPos, "señal", "posición del actuador de recirculación de gases") \
  STATE(BurnerTiltPos, "señal", "inclinación de los quemadores")
// clang-format on

struct C_rh2Vars {
  C_RH2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
