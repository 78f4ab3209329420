// What the instructor's malfunctions set, in the model's own terms: an actuator position held or
// driven instead of following its controller, a loop's measurement read with an error or frozen, a
// drive's torque reduced. Written only by the engine's malfunction book between ticks; read by the
// plant and controller functions, and by FaultedActuators at the end of each stage. Every value is 0
// while nothing has failed, and the functions then compute exactly what they compute without them.
#pragma once

#include "core/declare.h"

struct Plant;

// The actuator positions (states) the plant reads, each written by a first-order lag from its
// controller's output.
// clang-format off
#define CALDA_FAULT_ACTUATORS(M) \
  M(FuelActPos) M(AirActPos) M(FncPressActPos) M(GasRecircActPos) M(BurnerTiltPos) \
  M(SupHtrSprayAct) M(TurbVlvPos) M(FeedPmpTurbValvePos) M(FwVlvPos) M(CondVlvPos)
// The measurements a loop reads.
#define CALDA_FAULT_TRANSMITTERS(M) \
  M(DrumLevel) M(FwFlowMeas) M(StmFlowMeas) M(AirFlow) M(FuelActPos) M(FncPress) M(TurbMechPower) \
  M(GenRotorSpeed) M(ReHtrOutTemp) M(DtrLvl) M(ReHtrOutPress) M(CondFlow) M(FwValvePressDrop) \
  M(SupHtrOutPress) M(SupHtrOutTemp)
// The drives whose torque a loss reduces.
#define CALDA_FAULT_DRIVES(M) M(FDFan) M(IDFan) M(CondPmp) M(CircPmp) M(FeedPmpTurb)

#define CALDA_FAULT_ACTUATOR_VARS(VAR, x) \
  VAR(int, ActFault_##x, 0, "", "falla del actuador " #x ": 1 mientras no sigue a su controlador") \
  VAR(double, ActTarget_##x, 0.0, "", "falla del actuador " #x ": la posición a la que va o en la que queda") \
  VAR(double, ActRate_##x, 0.0, "1/s", "falla del actuador " #x ": la velocidad a la que va (0: atascado)")
#define CALDA_FAULT_TRANSMITTER_VARS(VAR, x) \
  VAR(int, TxMode_##x, 0, "", "falla del transmisor de " #x ": 0 sano, 1 con error, 2 congelado") \
  VAR(double, TxValue_##x, 0.0, "", "falla del transmisor de " #x ": el error sumado a la lectura, o la lectura congelada (unidades de la variable)")
#define CALDA_FAULT_DRIVE_VARS(VAR, x) \
  VAR(double, DriveLoss_##x, 0.0, "%", "falla de " #x ": la parte del par motor perdida")

#define FAULT_VARS(STATE, VAR) FAULT_VARS_I(VAR)
// clang-format on

#define CALDA_FAULT_A(VAR) \
  CALDA_FAULT_ACTUATOR_VARS(VAR, FuelActPos) CALDA_FAULT_ACTUATOR_VARS(VAR, AirActPos) \
  CALDA_FAULT_ACTUATOR_VARS(VAR, FncPressActPos) CALDA_FAULT_ACTUATOR_VARS(VAR, GasRecircActPos) \
  CALDA_FAULT_ACTUATOR_VARS(VAR, BurnerTiltPos) CALDA_FAULT_ACTUATOR_VARS(VAR, SupHtrSprayAct) \
  CALDA_FAULT_ACTUATOR_VARS(VAR, TurbVlvPos) CALDA_FAULT_ACTUATOR_VARS(VAR, FeedPmpTurbValvePos) \
  CALDA_FAULT_ACTUATOR_VARS(VAR, FwVlvPos) CALDA_FAULT_ACTUATOR_VARS(VAR, CondVlvPos)
#define CALDA_FAULT_T(VAR) \
  CALDA_FAULT_TRANSMITTER_VARS(VAR, DrumLevel) CALDA_FAULT_TRANSMITTER_VARS(VAR, FwFlowMeas) \
  CALDA_FAULT_TRANSMITTER_VARS(VAR, StmFlowMeas) CALDA_FAULT_TRANSMITTER_VARS(VAR, AirFlow) \
  CALDA_FAULT_TRANSMITTER_VARS(VAR, FuelActPos) CALDA_FAULT_TRANSMITTER_VARS(VAR, FncPress) \
  CALDA_FAULT_TRANSMITTER_VARS(VAR, TurbMechPower) CALDA_FAULT_TRANSMITTER_VARS(VAR, GenRotorSpeed) \
  CALDA_FAULT_TRANSMITTER_VARS(VAR, ReHtrOutTemp) CALDA_FAULT_TRANSMITTER_VARS(VAR, DtrLvl) \
  CALDA_FAULT_TRANSMITTER_VARS(VAR, ReHtrOutPress) CALDA_FAULT_TRANSMITTER_VARS(VAR, CondFlow) \
  CALDA_FAULT_TRANSMITTER_VARS(VAR, FwValvePressDrop) CALDA_FAULT_TRANSMITTER_VARS(VAR, SupHtrOutPress) \
  CALDA_FAULT_TRANSMITTER_VARS(VAR, SupHtrOutTemp)
#define CALDA_FAULT_D(VAR) \
  CALDA_FAULT_DRIVE_VARS(VAR, FDFan) CALDA_FAULT_DRIVE_VARS(VAR, IDFan) CALDA_FAULT_DRIVE_VARS(VAR, CondPmp) \
  CALDA_FAULT_DRIVE_VARS(VAR, CircPmp) CALDA_FAULT_DRIVE_VARS(VAR, FeedPmpTurb)
#define FAULT_VARS_I(VAR) CALDA_FAULT_A(VAR) CALDA_FAULT_T(VAR) CALDA_FAULT_D(VAR)

struct FaultVars {
  FAULT_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// A loop's reading of `raw` through its transmitter: as it is while healthy (mode 0), with the
// error `value` added (1), or frozen at `value` (2).
inline double Sensed(double raw, int mode, double value) { return mode == 0 ? raw : mode == 1 ? raw + value : value; }
#define CALDA_SENSED(p, x) Sensed(p.x, p.TxMode_##x, p.TxValue_##x)

// A drive's torque less the part a loss takes (percent); untouched while nothing is lost.
inline void LoseTorque(double& torque, double lossPercent) {
  if (lossPercent != 0.0) torque *= 1.0 - lossPercent / 100.0;
}

// Last in each stage, after the controllers wrote their actuators' derivatives: a failed actuator
// moves toward its fault's position at its rate (at most; within a tick of it, it closes the rest)
// or, at rate 0, stays where it is.
void FaultedActuators(Plant& p);
// Whether some actuator has a fault (an ActFault_ flag set); without one FaultedActuators changes
// nothing.
bool AnyActuatorFault(const Plant& p);
