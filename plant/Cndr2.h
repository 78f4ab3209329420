// Variables written by Cndr2 (condenser, deaerator and condensate).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define CNDR2_VARS(STATE, VAR) \
  STATE(LpHtrEnth, 3, "Btu/lb", "entalpía del agua en el calentador de baja presión") \
  STATE(CondPmpSpeed, 7, "rad/s", "velocidad de las bombas de condensado") \
  VAR(double, LpExhEnth, 1019.128597, "Btu/lb", "entalpía del escape de la turbina de baja presión") \
  VAR(double, CondPress, 0.681583, "psia", "presión en el condensador") \
  VAR(double, DrumMiscOutFlow, 0.0, "lb/s", "vapor auxiliar que sale del domo") \
  VAR(double, DtrCondInFlow, 0.0, "lb/s", "flujo de condensado que llega al deareador") \
  VAR(double, DtrMiscFlowIn, 0.0, "lb/s", "otros flujos de vapor que entran al deareador") \
  VAR(double, DtrMiscEnergyIn, 0.0, "Btu/s", "flujo de entalpía de esos otros flujos") \
  VAR(double, DtrWtrDens, 0.0, "lb/ft³", "densidad del agua saturada en el deareador") \
  VAR(double, DtrWtrEnth, 0.0, "Btu/lb", "entalpía del agua saturada en el deareador") \
  VAR(double, DtrStmEnth, 0.0, "Btu/lb", "entalpía del vapor saturado en el deareador") \
  VAR(double, DtrPress, 0.0, "psia", "presión en el deareador") \
  VAR(double, CondFlow, 0.0, "lb/s", "flujo total de condensado de ambas bombas") \
  VAR(double, CondPmpDischPress, 0.0, "psia", "presión de descarga de las bombas de condensado") \
  VAR(double, CondVlvInPress, 0.0, "psia", "presión antes de la válvula de condensado") \
  VAR(double, CondPmpOutEnth, 0.0, "Btu/lb", "entalpía del condensado a la descarga de las bombas") \
  VAR(double, HpHtrDrainFlow, 0.0, "lb/s", "drenaje del calentador de alta presión (suma de sus tres extracciones)") \
  VAR(double, DtrLvl, 0.0, "nivel", "nivel del deareador")
// clang-format on

struct Cndr2Vars {
  CNDR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Condenser, condensate pumps and valve (held within [1, 5] in place), LP heater, and the
// deaerator's saturation state and auxiliary inflows: derivatives of LpHtrEnth and CondPmpSpeed.
// Seventh in the stage order.
void Cndr2(Plant& p);
