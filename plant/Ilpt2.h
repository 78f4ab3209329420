// Variables written by Ilpt2 (IP/LP turbine).
#pragma once

#include "core/declare.h"

// Keeps the turbine step's results in one macro list and expands that list into the fields of a
// struct. Each entry goes to one of two macros supplied by the user of the list: STATE takes an
// integrated quantity with its index, VAR an algebraic result with its type and starting value.
// Ilpt2 recomputes the VAR entries at each call, but only reads CrossDens and puts its rate in
// dCrossDens.
struct Plant;

// clang-format off
#define ILPT2_VARS(STATE, VAR) \
  STATE(CrossDens, 13, "lb/ft³", "densidad del vapor en el cruce IP/LP") \
  VAR(double, FeedPmpTurbStmFlow, 38.569725, "lb/s", "flujo de vapor a la turbina de la bomba de alimentación") \
  VAR(double, HpHtrDrainEnth, 0.0, "Btu/lb", "entalpía del drenaje del calentador de alta presión") \
  VAR(double, LpExt3Flow, 0.0, "lb/s", "extracción 3 de baja presión al deareador") \
  VAR(double, DtrExtrStmEnth, 0.0, "Btu/lb", "entalpía de la extracción al deareador") \
  VAR(double, CrossEnth, 0.0, "Btu/lb", "entalpía en el cruce (escape de la turbina de presión intermedia)") \
  VAR(double, CrossPress, 0.0, "psia", "presión en el cruce") \
  VAR(double, LpTurbFlow, 0.0, "lb/s", "flujo de entrada a la turbina de baja presión") \
  VAR(double, TurbMechPower, 0.0, "ft·lbf/s", "potencia mecánica total de las turbinas (442 800 000 = 600 MW)") \
  VAR(double, IpExt1Flow, 0.0, "lb/s", "extracción 1 de presión intermedia al calentador de alta presión") \
  VAR(double, IpExt1Enth, 0.0, "Btu/lb", "entalpía de la extracción 1 de presión intermedia") \
  VAR(double, IpExt2Flow, 0.0, "lb/s", "extracción 2 de presión intermedia al calentador de alta presión") \
  VAR(double, LpExt1Flow, 0.0, "lb/s", "extracción 1 de baja presión al calentador de baja presión") \
  VAR(double, LpExt1Enth, 0.0, "Btu/lb", "entalpía de la extracción 1 de baja presión") \
  VAR(double, LpExt1Press, 0.0, "psia", "presión de drenaje de la extracción 1 de baja presión") \
  VAR(double, LpExt2Flow, 0.0, "lb/s", "extracción 2 de baja presión al calentador de baja presión") \
  VAR(double, LpExt2Enth, 0.0, "Btu/lb", "entalpía de la extracción 2 de baja presión") \
  VAR(double, LpExt2Press, 0.0, "psia", "presión de drenaje de la extracción 2 de baja presión") \
  VAR(double, FeedPmpTurbTorque, 0.0, "lbf·ft", "par en el eje de la turbina de la bomba de alimentación")
// clang-format on

struct Ilpt2Vars {
  // A starting value counts only where something reads the variable before Ilpt2 first writes it.
  // Shtr2 runs earlier in the stage and takes FeedPmpTurbStmFlow at low load, hence 38.569725
  // lb/s, the flow at a valve signal of about 4.0856: 50 * 3.0856 / 4.
  ILPT2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// IP and LP turbines around the crossover volume, their extractions, the total mechanical power and
// the feed-pump turbine: derivative of CrossDens; holds FeedPmpTurbValvePos in [1, 5]. Fifth in the
// stage order.
void Ilpt2(Plant& p);
