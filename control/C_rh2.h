// Variables written by C_rh2 (reheat temperature by burner tilt, and gas recirculation).
#pragma once

#include "core/declare.h"

// C_rh2 takes Plant by reference, so this declaration is enough here; C_rh2.cpp includes the full
// type. In the list below, PrevReHtrTempSig must survive from one evaluation to the next, since
// the temperature rate is its difference from the new signal. SP_ReHtrTempCtrl is recomputed each
// time: 400 lb/s of steam gives 1192.5 + 0.4126 * 400 = 1357.54 °R, while zero flow gives 1192.5,
// raised to the lower limit of 1259.67.
struct Plant;

// clang-format off
#define C_RH2_VARS(STATE, VAR) \
  STATE(Int_GasRecircCtrl, 23, "señal", "integrador de seguimiento de la recirculación de gases") \
  STATE(Int_ReHtrTempCtrl, 31, "señal", "término integral del controlador de temperatura de recalentado") \
  STATE(GasRecircActPos, 41, "señal", "posición del actuador de recirculación de gases") \
  STATE(BurnerTiltPos, 43, "señal", "posición del actuador de inclinación de los quemadores (3 = horizontal)") \
  VAR(double, ReHtrTempSig, 0.0, "señal", "señal de temperatura del recalentado (700 a 1100 °F)") \
  VAR(double, PrevReHtrTempSig, 3.6667, "señal", "señal de temperatura del recalentado en la evaluación anterior") \
  VAR(double, ReHtrTempSigRate, 0.0, "señal", "cambio de la señal de temperatura entre evaluaciones, dividido entre 0.4") \
  VAR(double, SP_ReHtrTempCtrl, 0.0, "°R", "punto de ajuste de temperatura del recalentado, programado con el flujo de vapor") \
  VAR(double, ReHtrTempSPSig, 0.0, "señal", "señal del punto de ajuste de temperatura del recalentado") \
  VAR(double, ReHtrTempSPSigUsed, 0.0, "señal", "señal del punto de ajuste usada en el error") \
  VAR(double, FF_ReHtrTempCtrl, 0.0, "señal", "prealimentación del cambio del flujo de vapor") \
  VAR(double, Kp_ReHtrTempCtrl, 5.0, "", "ganancia proporcional del controlador de temperatura de recalentado") \
  VAR(double, Ti_ReHtrTempCtrl, 60.0, "s", "tiempo integral del controlador de temperatura de recalentado") \
  VAR(int, Mode_ReHtrTempCtrl, 0, "", "modo del controlador de temperatura de recalentado: 0 automático, 1 manual") \
  VAR(double, Err_ReHtrTempCtrl, 0.0, "señal", "error del controlador de temperatura de recalentado") \
  VAR(double, PTerm_ReHtrTempCtrl, 0.0, "señal", "término proporcional del controlador de temperatura de recalentado") \
  VAR(double, Out_ReHtrTempCtrl, 0.0, "señal", "salida del controlador de temperatura de recalentado") \
  VAR(double, RateTerm_ReHtrTempCtrl, 0.0, "señal", "término de razón de cambio de la temperatura medida") \
  VAR(double, ReHtrCtrlDemand, 0.0, "señal", "demanda del controlador de recalentado tras el término de razón") \
  VAR(double, BurnerTiltDemand, 0.0, "señal", "demanda al actuador de inclinación de los quemadores") \
  VAR(double, SP_GasRecircCtrl, 3.0, "señal", "punto de ajuste de la posición de inclinación (3 = horizontal)") \
  VAR(double, Gain_GasRecircCtrl, 0.004, "1/s", "ganancia del integrador de recirculación de gases (1/Ti)") \
  VAR(int, GasRecircEnable, 0, "", "1 fuera de la banda muerta de inclinación (±5°), 0 dentro") \
  VAR(double, Err_GasRecircCtrl, 0.0, "señal", "posición de inclinación menos su punto de ajuste")
// clang-format on

struct C_rh2Vars {
  // Each STATE entry has a d-prefixed derivative that C_rh2 sets at every evaluation, such as
  // dBurnerTiltPos for BurnerTiltPos, while VAR entries are plain values with a type and an
  // initial value. The recirculation integrator shows how they combine: with BurnerTiltPos at 3.5,
  // SP_GasRecircCtrl at 3.0 and GasRecircEnable at 1, dInt_GasRecircCtrl is 0.5 * 0.004 = 0.002
  // per second; inside the dead band the enable is 0 and the integrator stands still.
  C_RH2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Temperature signal and its rate, scheduled set-point, PI with rate term and steam-flow
// feed-forward to the burner tilt, and the track-hold integrator of the gas recirculation. After
// C_tr2, before c_cn; reads StmFlowSigRate of this stage (C_sh2) and BurnerTilt (Air2).
void C_rh2(Plant& p);
