// Variables written by Rhtr2 (reheater).
#pragma once

#include "core/declare.h"

// Keeps the reheater's two integrated states and the values derived from them in one macro list,
// expanded into struct fields. Rhtr2 turns density and enthalpy into the outlet state, then finds
// the outflow, the mixed inlet state and the inlet/outlet means. The means set the heat capacity
// that divides the energy balance, so the calculation follows that chain and not the order of the
// list.
struct Plant;

// clang-format off
#define RHTR2_VARS(STATE, VAR) \
  STATE(ReHtrEnth, 5, "Btu/lb", "entalpía del vapor en el recalentador") \
  STATE(ReHtrDens, 17, "lb/ft³", "densidad del vapor en el recalentador") \
  VAR(double, ReHtrOutPress, 563.685947, "psia", "presión del vapor recalentado") \
  VAR(double, ReHtrMeanTemp, 1281.322564, "°R", "temperatura media del vapor en el recalentador") \
  VAR(double, HotReHtrFlow, 1003.105754, "lb/s", "flujo de vapor recalentado caliente") \
  VAR(double, ReHtrMeanFlow, 1003.105765, "lb/s", "flujo medio de vapor en el recalentador") \
  VAR(double, ReHtrOutTemp, 0.0, "°R", "temperatura del vapor recalentado") \
  VAR(double, ReHtrOutEntropy, 0.0, "Btu/(lb·°R)", "entropía del vapor recalentado") \
  VAR(double, ReHtrSprayFlow, 0.0, "lb/s", "agua de atemperación del recalentador") \
  VAR(double, ReHtrSprayCmd, 0.0, "señal", "orden de atemperación del recalentador (-2 a -1, acción inversa)") \
  VAR(double, ReHtrValvePos, 0.0, "", "posición de la válvula entre el recalentador y la turbina de presión intermedia (siempre 1)") \
  VAR(double, ReHtrInFlow, 0.0, "lb/s", "flujo de entrada al recalentador, atemperación incluida") \
  VAR(double, ReHtrOutFlow, 0.0, "lb/s", "flujo de salida del recalentador") \
  VAR(double, ReHtrInEnth, 0.0, "Btu/lb", "entalpía a la entrada del recalentador") \
  VAR(double, ReHtrInDens, 0.0, "lb/ft³", "densidad a la entrada del recalentador") \
  VAR(double, ReHtrMeanDens, 0.0, "lb/ft³", "densidad media en el recalentador") \
  VAR(double, ReHtrMeanEnth, 0.0, "Btu/lb", "entalpía media en el recalentador") \
  VAR(double, ReHtrStmMass, 0.0, "lb", "masa de vapor en el recalentador") \
  VAR(double, ReHtrHeatCap, 0.0, "lb", "capacidad calorífica del recalentador, en lb de vapor equivalentes")
// clang-format on

struct Rhtr2Vars {
  // Four entries start away from zero because modules ahead of Rhtr2 read them at the first stage:
  // Air2 the mean flow and temperature, Hpt2 the outlet pressure and hot reheat flow. With zeros
  // there, the first HP expansion would run to an exhaust pressure of 0 psia.
  RHTR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Reheater with its spray: derivatives of ReHtrDens and ReHtrEnth. Fourth in the stage order.
void Rhtr2(Plant& p);
