// Variables written by Shtr2 (primary and secondary superheater, spray, throttle valve and steam chest).
#pragma once

#include "sim/declare.h"

// clang-format off
#define SHTR2_VARS(STATE, VAR) \
  STATE(PriSupHtrEnth, "Btu/lb", "entalpía del vapor en el sobrecalentador primario") \
  STATE(SecSupHtrEnth, "Btu/lb", "entalpía del vapor en el sobrecalentador secundario") \
  STATE(PriSupHtrDens, "lb/ft³", "densidad del vapor en el sobrecalentador primario") \
  STATE(StmChestDens, "lb/ft³", "densidad del vapor en la caja de vapor") \
  STATE(SecSupHtrDens, "lb/ft³", "densidad del vapor en el sobrecalentador secundario") \
  VAR(double, PriSupHtrMeanTemp, 1183.74881, "°R", "temperatura media del vapor en el sobrecalentador primario") \
  VAR(double, SecSupHtrMeanTemp, 1318.748581, "°R", "temperatura media del vapor en el sobrecalentador secundario") \
  VAR(double, PriSupHtrMeanFlow, 1090.859685, "lb/s", "flujo medio de vapor en el sobrecalentador primario") \
  VAR(double, SecSupHtrMeanFlow, 1108.289843, "lb/s", "flujo medio de vapor en el sobrecalentador secundario") \
  VAR(double, SupHtrOutPress, 0.0, "psia", "presión del vapor principal a la salida del sobrecalentador") \
  VAR(double, SupHtrOutTemp, 0.0, "°R", "temperatura del vapor principal a la salida del sobrecalentador")
// clang-format on

struct Shtr2Vars {
  SHTR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};
