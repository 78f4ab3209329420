// Variables written by C_sh2 (the superheater spray actuator stage of adaptive loop 3).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define C_SH2_VARS(STATE, VAR) \
  STATE(SupHtrSprayAct, 42, "señal", "posición del actuador de atemperación del sobrecalentador") \
  VAR(double, SprayStmFlowSig, 0.0, "señal", "señal de flujo de vapor de la etapa de atemperación (0 a 2054.8)") \
  VAR(double, StmFlowSigRate, 0.0, "señal", "cambio de la señal de flujo de vapor entre evaluaciones, dividido entre 0.4") \
  VAR(double, SprayTiltRate, 0.0, "señal", "cambio de la demanda de inclinación entre evaluaciones, dividido entre 0.4") \
  VAR(double, SprayFfFlow, 0.0, "señal", "prealimentación del cambio del flujo de vapor") \
  VAR(double, SprayFfTilt, 0.0, "señal", "prealimentación del cambio de la inclinación de los quemadores") \
  VAR(double, SprayDemand, 0.0, "señal", "demanda del actuador de atemperación (1 a 5)") \
  VAR(double, SprayPrevFlowSig, 4.5464, "señal", "señal de flujo de vapor de la evaluación anterior") \
  VAR(double, SprayPrevTilt, 3.0, "señal", "demanda de inclinación de la evaluación anterior")
// clang-format on

struct C_sh2Vars {
  C_SH2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Loop 3's output plus two rate feed-forwards (steam flow, burner-tilt demand of the previous
// stage) through a 5 s lag to the spray actuator. Tenth of the stage, after Fwtr2, before C_br2.
void C_sh2(Plant& p);
