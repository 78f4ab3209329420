// Variables written by Boil2 (drum boiler and circulation).
#pragma once

#include "sim/declare.h"

// clang-format off
#define BOIL2_VARS(STATE, VAR) \
  STATE(CircPmpSpeed, "rad/s", "velocidad de las bombas de circulación") \
  STATE(DtrStmDens, "lb/ft³", "densidad del vapor en el deareador") \
  STATE(DrumStmDens, "lb/ft³", "densidad del vapor en el domo") \
  STATE(WtrWallTemp, "°R", "temperatura del metal de las paredes de agua") \
  STATE(DtrWtrVol, "ft³", "volumen de agua en el deareador") \
  STATE(DrumWtrVol, "ft³", "volumen de agua en el domo") \
  VAR(double, DrumStmEnth, 1058.934518, "Btu/lb", "entalpía del vapor saturado en el domo") \
  VAR(double, DrumPress, 2775.750599, "psia", "presión en el domo")
// clang-format on

struct Boil2Vars {
  BOIL2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
