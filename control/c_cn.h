// Variables written by c_cn (deaerator level and condensate control).
#pragma once

#include "sim/declare.h"

// clang-format off
#define C_CN_VARS(STATE, VAR) \
  STATE(Int_DtrLevelCtrl, "señal", "término integral del controlador de nivel del deareador") \
  STATE(Int_CondFlowCtrl, "señal", "término integral del controlador de flujo de condensado") \
  STATE(CondVlvPos, "señal", "posición de la válvula de condensado")
// clang-format on

struct c_cnVars {
  C_CN_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
