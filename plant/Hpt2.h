// Variables written by Hpt2 (HP turbine: a single algebraic expansion; it owns no state).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define HPT2_VARS(STATE, VAR) \
  VAR(double, HpExtFlow, 0.0, "lb/s", "extracción de la turbina de alta presión al calentador de alta presión") \
  VAR(double, HpExhFlow, 0.0, "lb/s", "flujo de escape de la turbina de alta presión al recalentador") \
  VAR(double, HpExhPress, 0.0, "psia", "presión de escape de la turbina de alta presión") \
  VAR(double, HpTurbExhEnth, 0.0, "Btu/lb", "entalpía del escape (y de la extracción) de alta presión") \
  VAR(double, HpTurbPower, 0.0, "ft·lbf/s", "potencia mecánica de la turbina de alta presión") \
  VAR(double, StmFlowMeas, 0.0, "", "medición del flujo de vapor, 1.64384 por el flujo (2054.8 = 1250 lb/s)")
// clang-format on

struct Hpt2Vars {
  HPT2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// HP turbine expansion, extraction and exhaust. Third in the stage order.
void Hpt2(Plant& p);
