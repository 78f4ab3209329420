// Variables written by Fwtr2 (feedwater train).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define FWTR2_VARS(STATE, VAR) \
  STATE(EconEnth, 1, "Btu/lb", "entalpía del agua en el economizador") \
  STATE(HpHtrEnth, 2, "Btu/lb", "entalpía del agua en el calentador de alta presión") \
  STATE(FeedPmpTurbSpeed, 9, "rad/s", "velocidad de la turbina de la bomba de alimentación") \
  VAR(double, FwPmpOutEnth, 276.711456, "Btu/lb", "entalpía del agua a la salida de la bomba de alimentación") \
  VAR(double, LpHtrMeanEnth, 127.344738, "Btu/lb", "entalpía media del agua en el calentador de baja presión") \
  VAR(double, LpHtrMeanPress, 266.157406, "psia", "presión media en el calentador de baja presión") \
  VAR(double, EconMeanTemp, 1016.024811, "°R", "temperatura media del agua en el economizador") \
  VAR(double, FeedPmpFlow, 1129.682391, "lb/s", "flujo de la bomba de alimentación") \
  VAR(double, FwFlow, 1092.584576, "lb/s", "flujo de agua de alimentación al domo") \
  VAR(double, HpHtrDrainToDtr, 197.445362, "lb/s", "drenaje del calentador de alta presión al deareador") \
  VAR(double, FwValvePressDrop, 0.0, "psi", "caída de presión en la válvula de agua de alimentación") \
  VAR(double, EconWtrDens, 0.0, "lb/ft³", "densidad del agua a la salida del economizador")
// clang-format on

struct Fwtr2Vars {
  FWTR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Feed pumps and feed-pump shaft, feedwater valve (held within [1, 5] in place), HP heater and
// economizer: derivatives of EconEnth, HpHtrEnth and FeedPmpTurbSpeed. Ninth and last of the plant
// modules in the stage order.
void Fwtr2(Plant& p);
