// Variables written by c_ft (the feed-pump-turbine actuator stage of adaptive loop 1).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define C_FT_VARS(STATE, VAR) \
  STATE(FeedPmpTurbValvePos, 39, "señal", "posición de la válvula de la turbina de la bomba de alimentación") \
  VAR(double, KREV1ActTime, 5.0, "s", "constante de tiempo del actuador del lazo adaptativo 1")
// clang-format on

struct c_ftVars {
  C_FT_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// First-order lag from loop 1's output to the feed-pump-turbine valve (unclamped here; the IP/LP
// turbine limits the state). Sixteenth of the stage, after c_fw, before c_fn.
void c_ft(Plant& p);
