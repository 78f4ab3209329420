// Variables written by Genr2 (generator on the infinite bus).
#pragma once

#include "sim/declare.h"

// clang-format off
#define GENR2_VARS(STATE, VAR) \
  STATE(GenRotorAngle, "rad", "ángulo de carga del rotor del generador") \
  STATE(GenRotorSpeed, "rad/s", "velocidad del rotor del generador") \
  VAR(double, TurbPowerMW, 0.0, "MW", "potencia mecánica total de las turbinas")
// clang-format on

struct Genr2Vars {
  GENR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
