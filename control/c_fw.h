// Variables written by c_fw (drum level and feedwater control).
#pragma once

#include "sim/declare.h"

// clang-format off
#define C_FW_VARS(STATE, VAR) \
  STATE(Int_DrumLevelCtrl, "señal", "término integral del controlador de nivel del domo") \
  STATE(Int_FeedWtrCtrl, "señal", "término integral del controlador de flujo de agua de alimentación") \
  STATE(FwVlvPos, "señal", "posición de la válvula de agua de alimentación")
// clang-format on

struct c_fwVars {
  C_FW_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
