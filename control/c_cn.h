// Variables written by c_cn (deaerator level and condensate flow cascade).
#pragma once

#include "core/declare.h"

// One list declares the memory of a two-loop cascade and is expanded again elsewhere to build the
// state registry. The level loop's output feeds the set-point of the flow loop, whose output
// drives the valve position. c_cn writes the d-prefixed derivatives, and FinishStage later
// advances the three states from them. The proportional terms and the previous one must survive
// between calls, because the rate is a difference of stored values and manual mode integrates the
// kept term. Plant inherits the struct below, so Plant.h includes this header and a forward
// declaration has to do here.
struct Plant;

// clang-format off
#define C_CN_VARS(STATE, VAR) \
  STATE(Int_DtrLevelCtrl, 25, "señal", "término integral del controlador de nivel del deareador") \
  STATE(Int_CondFlowCtrl, 33, "señal", "término integral del controlador de flujo de condensado") \
  STATE(CondVlvPos, 36, "señal", "posición de la válvula de condensado") \
  VAR(double, ReHtrPressSig, 0.0, "señal", "señal de presión del recalentador (0 a 800 psia)") \
  VAR(double, CondFlowSig, 0.0, "señal", "señal de flujo de condensado (0 a 1355 lb/s)") \
  VAR(double, DtrLvlSig, 0.0, "señal", "señal de nivel del deareador (-20 a 20)") \
  VAR(double, DtrLvlSPSig, 0.0, "señal", "señal del punto de ajuste de nivel del deareador") \
  VAR(double, SP_DtrLevelCtrl, 0.0, "nivel", "punto de ajuste de nivel del deareador") \
  VAR(double, Kp_DtrLevelCtrl, 10.0, "", "ganancia proporcional del controlador de nivel del deareador") \
  VAR(double, Ti_DtrLevelCtrl, 40.0, "s", "tiempo integral del controlador de nivel del deareador") \
  VAR(double, Td_DtrLevelCtrl, 2.0, "s", "tiempo derivativo del controlador de nivel del deareador") \
  VAR(int, Mode_DtrLevelCtrl, 0, "", "modo del controlador de nivel del deareador: 0 automático, 1 manual") \
  VAR(double, Err_DtrLevelCtrl, 0.0, "señal", "error de nivel del deareador") \
  VAR(double, PTerm_DtrLevelCtrl, 0.0, "señal", "término proporcional del controlador de nivel del deareador") \
  VAR(double, PrevPTerm_DtrLevelCtrl, 0.0, "señal", "término proporcional de la evaluación anterior") \
  VAR(double, PTermRate_DtrLevelCtrl, 0.0, "señal", "cambio del término proporcional entre evaluaciones, dividido entre 0.4") \
  VAR(double, DTerm_DtrLevelCtrl, 0.0, "señal", "término derivativo del controlador de nivel del deareador") \
  VAR(double, Out_DtrLevelCtrl, 0.0, "señal", "salida del controlador de nivel del deareador (-5 a 5)") \
  VAR(double, SP_CondFlowCtrl, 0.0, "señal", "punto de ajuste del flujo de condensado") \
  VAR(double, Kp_CondFlowCtrl, 1.0, "", "ganancia proporcional del controlador de flujo de condensado") \
  VAR(double, Ti_CondFlowCtrl, 120.0, "s", "tiempo integral del controlador de flujo de condensado") \
  VAR(int, Mode_CondFlowCtrl, 0, "", "modo del controlador de flujo de condensado: 0 automático, 1 manual") \
  VAR(double, PTerm_CondFlowCtrl, 0.0, "señal", "término proporcional del controlador de flujo de condensado") \
  VAR(double, Out_CondFlowCtrl, 0.0, "señal", "salida del controlador de flujo de condensado")
// clang-format on

struct c_cnVars {
  // STATE(CondVlvPos, ...) becomes CondVlvPos and dCondVlvPos, both 0.0; the index matters to the
  // registry, where a repeated one stops the build. With the default gains, a level 1 unit below
  // set-point is an error of 4 / 40 = 0.1, a proportional term of 1.0 and an integral rate of 1.0
  // / 40 = 0.025 per second.
  C_CN_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Deaerator level PID (derivative on the proportional term), reheater-pressure feed-forward, the
// condensate flow PI and the 5 s valve lag. After C_rh2, before c_fw.
void c_cn(Plant& p);
