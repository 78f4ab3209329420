// Variables written by C_br2 (firing control: boiler master demand, cross-limited air and fuel
// demands, and the air and fuel flow loops of the steam panel).
#pragma once

#include "core/declare.h"

struct Plant;

// clang-format off
#define C_BR2_VARS(STATE, VAR) \
  STATE(Int_AirCtrl, 29, "señal", "término integral del controlador de aire") \
  STATE(Int_FuelCtrl, 30, "señal", "término integral del controlador de combustible") \
  STATE(AirActPos, 35, "señal", "posición del actuador de aire") \
  STATE(FuelActPos, 37, "señal", "posición del actuador de combustible (también medición del flujo de combustible)") \
  VAR(double, TurbSpeedSig, 0.0, "señal", "señal de velocidad de la turbina (0 a 450 rad/s)") \
  VAR(double, TurbSpeedSPSig, 0.0, "señal", "señal del punto de ajuste de velocidad (0 a 450 rad/s)") \
  VAR(double, FiringDemand, 0.0, "señal", "demanda de combustión: salida del lazo de presión más corrección de velocidad") \
  VAR(double, AirFlowSig, 0.0, "señal", "señal de flujo de aire (0 a 1381.4 lb/s)") \
  VAR(double, SP_AirCtrl, 0.0, "señal", "demanda de aire tras el límite cruzado y el mínimo") \
  VAR(double, SP_FuelCtrl, 0.0, "señal", "demanda de combustible tras el límite cruzado") \
  VAR(double, Kp_AirCtrl, 3.0, "", "ganancia proporcional del controlador de aire") \
  VAR(double, Ti_AirCtrl, 60.0, "s", "tiempo integral del controlador de aire") \
  VAR(int, Mode_AirCtrl, 0, "", "modo del controlador de aire: 0 automático, 1 manual") \
  VAR(double, PTerm_AirCtrl, 0.0, "señal", "término proporcional del controlador de aire (0 en manual)") \
  VAR(double, Out_AirCtrl, 0.0, "señal", "salida del controlador de aire") \
  VAR(double, Kp_FuelCtrl, 3.0, "", "ganancia proporcional del controlador de combustible") \
  VAR(double, Ti_FuelCtrl, 60.0, "s", "tiempo integral del controlador de combustible") \
  VAR(int, Mode_FuelCtrl, 0, "", "modo del controlador de combustible: 0 automático, 1 manual") \
  VAR(double, PTerm_FuelCtrl, 0.0, "señal", "término proporcional del controlador de combustible (0 en manual)") \
  VAR(double, Out_FuelCtrl, 0.0, "señal", "salida del controlador de combustible")
// clang-format on

struct C_br2Vars {
  C_BR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Speed signals, firing demand with the speed correction, air and fuel demands with cross-limits,
// the two flow PI loops and their 5 s actuator lags. After C_sh2, before C_tr2 (which reads the
// speed signals of this stage).
void C_br2(Plant& p);
