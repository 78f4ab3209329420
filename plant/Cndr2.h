// Variables written by Cndr2 (condenser, deaerator and condensate).
#pragma once

#include "sim/declare.h"

// clang-format off
#define CNDR2_VARS(STATE, VAR) \
  STATE(LpHtrEnth, "Btu/lb", "entalpía del agua en el calentador de baja presión") \
  STATE(CondPmpSpeed, "rad/s", "velocidad de las bombas de condensado") \
  VAR(double, LpExhEnth, 1019.128597, "Btu/lb", "entalpía del escape de la turbina de baja presión") \
  VAR(double, CondPress, 0.681583, "psia", "presión en el condensador") \
  VAR(double, DrumMiscOutFlow, 0.0, "lb/s", "vapor auxiliar que sale del domo") \
  VAR(double, DtrCondInFlow, 0.0, "lb/s", "flujo de condensado que llega al deareador") \
  VAR(double, DtrMiscFlowIn, 0.0, "lb/s", "otros flujos de vapor que entran al deareador") \
  VAR(double, DtrMiscEnergyIn, 0.0, "Btu/s", "flujo de entalpía de esos otros flujos") \
  VAR(double, DtrWtrDens, 0.0, "lb/ft³", "densidad del agua saturada en el deareador") \
  VAR(double, DtrWtrEnth, 0.0, "Btu/lb", "entalpía del agua saturada en el deareador") \
  VAR(double, DtrStmEnth, 0.0, "Btu/lb", "entalpía del vapor saturado en el deareador")
// clang-format on

struct Cndr2Vars {
  CNDR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
