// Variables written by C_sh2 (the superheater spray actuator stage of adaptive loop 3).
#pragma once

#include "sim/declare.h"

// clang-format off
#define C_SH2_VARS(STATE, VAR) \
  STATE(SupHtrSprayAct, "señal", "posición del actuador de atemperación del sobrecalentador")
// clang-format on

struct C_sh2Vars {
  C_SH2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
