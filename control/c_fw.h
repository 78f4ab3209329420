// Variables written by c_fw (three-element drum level control: level, steam flow, feedwater flow).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define C_FW_VARS(STATE, VAR) \
  STATE(Int_DrumLevelCtrl, 27, "señal", "término integral del controlador de nivel del domo") \
  STATE(Int_FeedWtrCtrl, 32, "señal", "término integral del controlador de flujo de agua de alimentación") \
  STATE(FwVlvPos, 40, "señal", "posición de la válvula de agua de alimentación") \
  VAR(double, FwFlowMeas, 0.0, "lb/s", "flujo de agua de alimentación medido (incluye la atemperación)") \
  VAR(double, DrumLvlSig, 0.0, "señal", "señal de nivel del domo usada por el lazo de nivel (-15 a 15)") \
  VAR(double, SP_DrumLevelCtrl, 0.0, "nivel", "punto de ajuste de nivel del domo") \
  VAR(double, Kp_DrumLevelCtrl, 2.0, "", "ganancia proporcional del controlador de nivel del domo") \
  VAR(double, Ti_DrumLevelCtrl, 50.0, "s", "tiempo integral del controlador de nivel del domo") \
  VAR(int, Mode_DrumLevelCtrl, 0, "", "modo del controlador de nivel del domo: 0 automático, 1 manual") \
  VAR(double, PTerm_DrumLevelCtrl, 0.0, "señal", "término proporcional del controlador de nivel del domo (0 en manual)") \
  VAR(double, Out_DrumLevelCtrl, 0.0, "señal", "salida del controlador de nivel del domo (-5 a 5)") \
  VAR(double, FwFlowSigGain, 1.0, "", "ganancia de las señales de flujo de vapor y de agua de alimentación") \
  VAR(double, SP_FeedWtrCtrl, 0.0, "señal", "punto de ajuste del flujo de agua de alimentación") \
  VAR(double, Kp_FeedWtrCtrl, 1.0, "", "ganancia proporcional del controlador de flujo de agua de alimentación") \
  VAR(double, Ti_FeedWtrCtrl, 120.0, "s", "tiempo integral del controlador de flujo de agua de alimentación") \
  VAR(int, Mode_FeedWtrCtrl, 0, "", "modo del controlador de flujo de agua de alimentación: 0 automático, 1 manual") \
  VAR(double, PTerm_FeedWtrCtrl, 0.0, "señal", "término proporcional del controlador de flujo de agua de alimentación (0 en manual)") \
  VAR(double, Out_FeedWtrCtrl, 0.0, "señal", "salida del controlador de flujo de agua de alimentación")
// clang-format on

struct c_fwVars {
  C_FW_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Flow and level signals, the level PI, the steam-flow feed-forward into the feedwater flow
// set-point, the flow PI and the 5 s valve lag. After c_cn, before c_ft.
void c_fw(Plant& p);
