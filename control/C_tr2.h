// Variables written by C_tr2 (turbine load and speed control: the throttle valve).
#pragma once

#include "core/declare.h"
#include "core/instruments.h"

struct Plant;

// clang-format off
#define C_TR2_VARS(STATE, VAR) \
  STATE(Int_LoadCtrlUnit, 24, "señal", "término integral de la unidad de control de carga") \
  STATE(TurbLoadRef, 28, "señal", "referencia de carga de la turbina") \
  STATE(TurbVlvPos, 34, "señal", "posición de la válvula de la turbina (0 a 5)") \
  VAR(double, TurbPowerSig, 0.0, "señal", "señal de potencia mecánica de la turbina (0 a 6; 5 = 600 MW)") \
  VAR(double, TurbSpeedErr, 0.0, "señal", "error de velocidad: punto de ajuste menos velocidad") \
  VAR(double, SP_LoadCtrlUnit, 0.0, "señal", "demanda de carga (5.0 = plena carga)") \
  VAR(double, Kp_LoadCtrlUnit, 1.0, "", "ganancia proporcional de la unidad de control de carga") \
  VAR(double, Ti_LoadCtrlUnit, 10.0, "s", "tiempo integral de la unidad de control de carga") \
  VAR(int, Mode_LoadCtrlUnit, 0, "", "modo de la unidad de control de carga: 0 automático, 1 manual") \
  VAR(double, PTerm_LoadCtrlUnit, 0.0, "señal", "término proporcional de la unidad de control de carga") \
  VAR(double, Out_LoadCtrlUnit, 0.0, "señal", "salida de la unidad de control de carga (0 a 5)") \
  VAR(double, SP_SpeedCtrlUnit, plant::kSyncSpeed, "rad/s", "punto de ajuste de velocidad de la turbina") \
  VAR(double, Kp_SpeedCtrlUnit, 1.0, "", "ganancia proporcional de la unidad de control de velocidad") \
  VAR(int, Mode_SpeedCtrlUnit, 0, "", "modo de la unidad de control de velocidad: 0 automático, 1 manual") \
  VAR(double, Out_SpeedCtrlUnit, 0.0, "señal", "salida de la unidad de control de velocidad") \
  VAR(double, TurbVlvDemand, 0.0, "señal", "demanda de la válvula de la turbina (0 a 5)")
// clang-format on

struct C_tr2Vars {
  C_TR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Power signal, load control unit (PI plus the load demand fed forward), proportional speed
// governor, valve demand and the two 1 s lags of the load reference and the valve. After C_br2,
// before C_rh2.
void C_tr2(Plant& p);
