// Variables written by Boil2 (drum boiler and circulation).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define BOIL2_VARS(STATE, VAR) \
  STATE(CircPmpSpeed, 11, "rad/s", "velocidad de las bombas de circulación") \
  STATE(DtrStmDens, 14, "lb/ft³", "densidad del vapor en el deareador") \
  STATE(DrumStmDens, 15, "lb/ft³", "densidad del vapor en el domo") \
  STATE(WtrWallTemp, 20, "°R", "temperatura del metal de las paredes de agua") \
  STATE(DtrWtrVol, 21, "ft³", "volumen de agua en el deareador") \
  STATE(DrumWtrVol, 22, "ft³", "volumen de agua en el domo") \
  VAR(double, DrumStmEnth, 1058.934518, "Btu/lb", "entalpía del vapor saturado en el domo") \
  VAR(double, DrumPress, 2775.750599, "psia", "presión en el domo") \
  VAR(double, DrumSatTemp, 0.0, "°R", "temperatura de saturación en el domo") \
  VAR(double, DownCmrDens, 0.0, "lb/ft³", "densidad del agua en los tubos de bajada") \
  VAR(double, DrumLevel, 0.0, "nivel", "nivel del agua en el domo respecto al normal (transmisor de -15 a +15)")
// clang-format on

struct Boil2Vars {
  BOIL2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Drum, circulation loop, waterwall metal and deaerator inventory: derivatives of CircPmpSpeed,
// DtrStmDens, DrumStmDens, WtrWallTemp, DtrWtrVol, DrumWtrVol. Eighth in the stage order.
void Boil2(Plant& p);
