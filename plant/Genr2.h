// Variables written by Genr2 (generator on the infinite bus).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define GENR2_VARS(STATE, VAR) \
  STATE(GenRotorAngle, 0, "rad", "ángulo de carga del rotor del generador") \
  STATE(GenRotorSpeed, 12, "rad/s", "velocidad del rotor del generador") \
  VAR(double, TurbPowerMW, 0.0, "MW", "potencia mecánica total de las turbinas") \
  VAR(double, GenElecPower, 0.0, "ft·lbf/s", "potencia eléctrica entregada a la red") \
  VAR(double, GenDamping, 0.0, "pu", "amortiguamiento del rotor, añadido al modelo publicado (0: sin amortiguamiento): potencia por unidad de la nominal por unidad de desviación de velocidad")
// clang-format on

struct Genr2Vars {
  GENR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Turbine-generator shaft on the infinite bus (swing equation, without damping unless GenDamping is
// set): derivatives of GenRotorAngle and GenRotorSpeed. Sixth in the stage order.
void Genr2(Plant& p);
