// Variables written by Air2 (air and flue-gas system).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define AIR2_VARS(STATE, VAR) \
  STATE(FDFanSpeed, 8, "rad/s", "velocidad del ventilador de tiro forzado") \
  STATE(IDFanSpeed, 10, "rad/s", "velocidad del ventilador de tiro inducido") \
  VAR(double, WtrWallHeat, 0.0, "Btu/s", "calor radiante del hogar a las paredes de agua") \
  VAR(double, PriSupHtrHeat, 0.0, "Btu/s", "calor de los gases al vapor del sobrecalentador primario") \
  VAR(double, SecSupHtrHeat, 0.0, "Btu/s", "calor de los gases al vapor del sobrecalentador secundario") \
  VAR(double, PriSupHtrMetalTemp, 0.0, "°R", "temperatura del metal del sobrecalentador primario") \
  VAR(double, SecSupHtrMetalTemp, 0.0, "°R", "temperatura del metal del sobrecalentador secundario") \
  VAR(double, FuelFlow, 0.0, "lb/s", "flujo de combustible") \
  VAR(double, GasRecircFlow, 0.0, "lb/s", "gases de combustión recirculados al hogar") \
  VAR(double, BurnerTilt, 0.0, "rad", "ángulo de inclinación de los quemadores") \
  VAR(double, AirFlow, 0.0, "lb/s", "flujo total de aire de combustión") \
  VAR(double, FncPress, 0.0, "psia", "presión en el hogar") \
  VAR(double, ReHtrHeat, 0.0, "Btu/s", "calor de los gases al vapor del recalentador") \
  VAR(double, ReHtrMetalTemp, 0.0, "°R", "temperatura del metal del recalentador") \
  VAR(double, EconHeat, 0.0, "Btu/s", "calor de los gases al agua del economizador") \
  VAR(double, EconMetalTemp, 0.0, "°R", "temperatura del metal del economizador")
// clang-format on

struct Air2Vars {
  AIR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Firing actuators (held within [1, 5] in place), air and gas flow network, fan speeds, furnace
// radiation and the four convective banks: derivatives of FDFanSpeed and IDFanSpeed. First in the
// stage order.
void Air2(Plant& p);
