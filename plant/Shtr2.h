// Variables written by Shtr2 (primary and secondary superheater, spray, throttle valve and steam chest).
#pragma once

#include "core/declare.h"

// Names each superheater variable once, in a macro that takes two other macros, STATE and VAR, and
// applies one of them to each row. A STATE row gives name, integer, unit and description; a VAR
// row gives type, name, number, unit and description, and these arguments are matched by position.
// The struct is an expansion of the list, so a new row reaches it with no second edit. Each row
// but the last must end in a backslash, and a // comment inside the list would swallow the rows
// after it, because lines are joined before comments are removed.
struct Plant;

// clang-format off
#define SHTR2_VARS(STATE, VAR) \
  STATE(PriSupHtrEnth, 4, "Btu/lb", "entalpía del vapor en el sobrecalentador primario") \
  STATE(SecSupHtrEnth, 6, "Btu/lb", "entalpía del vapor en el sobrecalentador secundario") \
  STATE(PriSupHtrDens, 16, "lb/ft³", "densidad del vapor en el sobrecalentador primario") \
  STATE(StmChestDens, 18, "lb/ft³", "densidad del vapor en la caja de vapor") \
  STATE(SecSupHtrDens, 19, "lb/ft³", "densidad del vapor en el sobrecalentador secundario") \
  VAR(double, PriSupHtrMeanTemp, 1183.74881, "°R", "temperatura media del vapor en el sobrecalentador primario") \
  VAR(double, SecSupHtrMeanTemp, 1318.748581, "°R", "temperatura media del vapor en el sobrecalentador secundario") \
  VAR(double, PriSupHtrMeanFlow, 1090.859685, "lb/s", "flujo medio de vapor en el sobrecalentador primario") \
  VAR(double, SecSupHtrMeanFlow, 1108.289843, "lb/s", "flujo medio de vapor en el sobrecalentador secundario") \
  VAR(double, SupHtrOutPress, 0.0, "psia", "presión del vapor principal a la salida del sobrecalentador") \
  VAR(double, SupHtrOutTemp, 0.0, "°R", "temperatura del vapor principal a la salida del sobrecalentador") \
  VAR(double, DrumStmFlow, 0.0, "lb/s", "flujo de vapor del domo al sobrecalentador primario") \
  VAR(double, SupHtrSprayFlow, 0.0, "lb/s", "flujo de agua de atemperación") \
  VAR(double, ThrottleEntropy, 0.0, "Btu/(lb·°R)", "entropía del vapor principal") \
  VAR(double, TurbStmFlow, 0.0, "lb/s", "flujo de vapor de la caja de vapor a la turbina de alta presión") \
  VAR(double, FeedPmpTurbMainStmFlow, 0.0, "lb/s", "vapor principal tomado por la turbina de la bomba de alimentación a baja carga") \
  VAR(double, SupHtrSprayCmd, 0.0, "señal", "orden de atemperación (-5 a -1, acción inversa)") \
  VAR(double, ThrottleValveLift, 0.0, "", "carrera de la válvula de admisión (0 a 1)") \
  VAR(double, ThrottleValvePos, 0.0, "", "posición de la válvula de admisión (0 a 1)") \
  VAR(double, PriSupHtrPress, 0.0, "psia", "presión en el sobrecalentador primario") \
  VAR(double, StmChestPress, 0.0, "psia", "presión en la caja de vapor") \
  VAR(double, DrumSupHtrDP, 0.0, "psi", "caída de presión del domo al sobrecalentador primario") \
  VAR(double, SupHtrDP, 0.0, "psi", "caída de presión del sobrecalentador primario al secundario") \
  VAR(double, ThrottleFlow, 0.0, "lb/s", "flujo por la válvula de admisión") \
  VAR(double, PriSupHtrBleedFlow, 0.0, "lb/s", "purga del sobrecalentador primario a baja carga") \
  VAR(double, SecSupHtrInFlow, 0.0, "lb/s", "flujo de entrada al sobrecalentador secundario, atemperación incluida") \
  VAR(double, PriSupHtrOutFlow, 0.0, "lb/s", "flujo de salida del sobrecalentador primario") \
  VAR(double, SecSupHtrOutFlow, 0.0, "lb/s", "flujo de salida del sobrecalentador secundario") \
  VAR(double, SecSupHtrInEnth, 0.0, "Btu/lb", "entalpía a la entrada del sobrecalentador secundario") \
  VAR(double, SecSupHtrInDens, 0.0, "lb/ft³", "densidad a la entrada del sobrecalentador secundario") \
  VAR(double, PriSupHtrMeanDens, 0.0, "lb/ft³", "densidad media en el sobrecalentador primario") \
  VAR(double, PriSupHtrMeanEnth, 0.0, "Btu/lb", "entalpía media en el sobrecalentador primario") \
  VAR(double, SecSupHtrMeanDens, 0.0, "lb/ft³", "densidad media en el sobrecalentador secundario") \
  VAR(double, SecSupHtrMeanEnth, 0.0, "Btu/lb", "entalpía media en el sobrecalentador secundario") \
  VAR(double, PriSupHtrStmMass, 0.0, "lb", "masa de vapor en el sobrecalentador primario") \
  VAR(double, PriSupHtrHeatCap, 0.0, "lb", "capacidad calorífica del sobrecalentador primario, en lb de vapor equivalentes") \
  VAR(double, SecSupHtrStmMass, 0.0, "lb", "masa de vapor en el sobrecalentador secundario") \
  VAR(double, SecSupHtrHeatCap, 0.0, "lb", "capacidad calorífica del sobrecalentador secundario, en lb de vapor equivalentes")
// clang-format on

struct Shtr2Vars {
  // The two macro names are passed without parentheses, so they stay unexpanded until the list is
  // rescanned with them in place of STATE and VAR. The first row then reads
  // CALDA_DECLARE_STATE(PriSupHtrEnth, 4, "Btu/lb", ...) and the sixth CALDA_DECLARE_VAR(double,
  // PriSupHtrMeanTemp, 1183.74881, "°R", ...). The list puts nothing between rows and no semicolon
  // follows this call, so the declaring macros have to supply their own terminators. Expansion
  // follows row order, the five STATE rows first, so moving a row moves its declaration.
  // Temperatures are absolute: 1183.74881 °R − 459.67 is about 724.08 °F.
  SHTR2_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Primary and secondary superheater, spray, throttle valve and steam chest: derivatives of
// PriSupHtrDens, PriSupHtrEnth, SecSupHtrDens, SecSupHtrEnth, StmChestDens; holds TurbVlvPos in
// [0, 5]. Second in the stage order.
void Shtr2(Plant& p);
