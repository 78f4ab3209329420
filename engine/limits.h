// Limits of simulation: beyond them the model's fits and flow laws stop meaning anything. After
// every tick each state must be finite and each monitored variable within its physical range; the
// first violation freezes the run (as PAUSE does, but for good) and is reported.
#pragma once

#include <array>
#include <string_view>

#include "core/Plant.h"
#include "core/instruments.h"
#include "engine/Engine.h"

struct RangeLimit {
  std::string_view name;
  double Plant::*var;
  double lo, hi;  // the variable must stay within [lo, hi]
  std::string_view reason;
};

namespace limits_detail {
inline constexpr double kPositive = 0x1p-1022;  // smallest normal double: "greater than zero"
inline constexpr double kNone = 1.0e300;         // no upper limit
}  // namespace limits_detail

// Physical ranges of the monitored variables: beyond them the property fits, flow laws and balances
// of the plant stop meaning anything (a square root of a negative number, a division by a speed or
// a steam space of zero, a generator that has slipped a pole).
// clang-format off
inline constexpr auto kRangeLimits = [] {
  using namespace limits_detail;
  return std::to_array<RangeLimit>({
    // the swing equation has no damping and the bus a fixed frequency: more than 5 % off synchronous
    // speed the generator is out of step
    {"GenRotorSpeed", &Plant::GenRotorSpeed, 0.95 * plant::kSyncSpeed, 1.05 * plant::kSyncSpeed,
     "el generador perdió el sincronismo: velocidad a más del 5 % de la síncrona"},
    // the saturation fits of the drum and the deaerator are functions of a positive steam density
    {"DrumStmDens", &Plant::DrumStmDens, kPositive, kNone, "densidad del vapor del domo no positiva"},
    {"DrumPress", &Plant::DrumPress, kPositive, kNone, "presión del domo no positiva"},
    // near the critical pressure of water (3200.1 psia) a drum holds no water and steam apart, and
    // the drum's saturation fits meet at their own critical point (water and steam densities equal
    // at 19.95 lb/ft³, 3210 psia). On the way there the pressure hardly rises while the steam
    // density does, the two-phase balance's determinant vanishes, and a step of 0.1 s no longer
    // follows the drum: the steam density swung 16.4 -> 18.6 -> 17.8 -> -29.7 lb/ft³ within two
    // ticks while the pressure read below 3198 psia. The run stops 50 psia short of the critical
    // pressure, 374 psia above the full-load drum pressure of 2776 psia
    {"DrumPress", &Plant::DrumPress, -kNone, plant::kDrumMaxPress,
     "el domo se acerca a la presión crítica del agua (3200 psia): agua y vapor dejan de distinguirse"},
    {"DtrStmDens", &Plant::DtrStmDens, kPositive, kNone, "densidad del vapor del deareador no positiva"},
    {"DtrPress", &Plant::DtrPress, kPositive, kNone, "presión del deareador no positiva"},
    // a vessel empty of water or of steam: the two-phase balance loses its meaning (and the steam
    // space, a divisor of the balance, vanishes)
    {"DrumWtrVol", &Plant::DrumWtrVol, kPositive, plant::kDrumVolume, "el domo quedó vacío o lleno de agua (1958.72 ft³)"},
    {"DtrWtrVol", &Plant::DtrWtrVol, kPositive, plant::kDtrVolume, "el deareador quedó vacío o lleno de agua (8029.9 ft³)"},
    // the convective banks' heat balance takes a root that needs the steam or water temperature to
    // be an absolute temperature above zero: below, its fit has left its range (a reheater nearly
    // without steam, flooded by its spray, read -74 693 °R)
    {"PriSupHtrMeanTemp", &Plant::PriSupHtrMeanTemp, kPositive, kNone,
     "temperatura absoluta del sobrecalentador primario no positiva (fuera del ajuste)"},
    {"SecSupHtrMeanTemp", &Plant::SecSupHtrMeanTemp, kPositive, kNone,
     "temperatura absoluta del sobrecalentador secundario no positiva (fuera del ajuste)"},
    {"ReHtrMeanTemp", &Plant::ReHtrMeanTemp, kPositive, kNone,
     "temperatura absoluta del recalentador no positiva (fuera del ajuste)"},
    {"EconMeanTemp", &Plant::EconMeanTemp, kPositive, kNone,
     "temperatura absoluta del economizador no positiva (fuera del ajuste)"},
    // the flow laws take the square root of density times pressure of each steam volume
    {"PriSupHtrDens", &Plant::PriSupHtrDens, kPositive, kNone, "densidad del sobrecalentador primario no positiva"},
    {"SecSupHtrDens", &Plant::SecSupHtrDens, kPositive, kNone, "densidad del sobrecalentador secundario no positiva"},
    {"StmChestDens", &Plant::StmChestDens, kPositive, kNone, "densidad de la caja de vapor no positiva"},
    {"ReHtrDens", &Plant::ReHtrDens, kPositive, kNone, "densidad del recalentador no positiva"},
    {"CrossDens", &Plant::CrossDens, kPositive, kNone, "densidad del cruce no positiva"},
    {"SupHtrOutPress", &Plant::SupHtrOutPress, kPositive, kNone, "presión del vapor principal no positiva"},
    {"StmChestPress", &Plant::StmChestPress, kPositive, kNone, "presión de la caja de vapor no positiva"},
    {"ReHtrOutPress", &Plant::ReHtrOutPress, kPositive, kNone, "presión del recalentado no positiva"},
    {"CrossPress", &Plant::CrossPress, kPositive, kNone, "presión del cruce no positiva"},
    {"CondPress", &Plant::CondPress, kPositive, kNone, "presión del condensador no positiva"},
    // the load torque of every pump and fan is its hydraulic power divided by its speed
    {"CircPmpSpeed", &Plant::CircPmpSpeed, kPositive, kNone, "bombas de circulación detenidas"},
    {"CondPmpSpeed", &Plant::CondPmpSpeed, kPositive, kNone, "bombas de condensado detenidas"},
    {"FeedPmpTurbSpeed", &Plant::FeedPmpTurbSpeed, kPositive, kNone, "bomba de alimentación detenida"},
    {"FDFanSpeed", &Plant::FDFanSpeed, kPositive, kNone, "ventiladores de tiro forzado detenidos"},
    {"IDFanSpeed", &Plant::IDFanSpeed, kPositive, kNone, "ventiladores de tiro inducido detenidos"},
    // the draft network pushes air one way, from the FD fans to the stack: with both dampers shut
    // and recirculated gas to pass its closure gave a negative air flow for 40 ticks, then no root
    {"AirFlow", &Plant::AirFlow, 0.0, kNone, "el aire retrocede por los ventiladores de tiro forzado"},
  });
}();
// clang-format on

// A lumped steam volume and its outflow: the explicit step follows the volume only while it holds
// more steam than flows out of it in one step. A volume nearly emptied (its outflow law, fitted at
// the operating points, still drawing as from a full one) would be driven below zero density
// within the step. Full load holds each for 0.37 s (crossover) to 10 s (primary superheater).
struct HoldupLimit {
  std::string_view name;   // the volume's density, the variable named when the run stops
  double Plant::*dens;     // lb/ft³
  double volume;           // ft³
  double Plant::*outflow;  // lb/s
  std::string_view reason;
};

// clang-format off
inline constexpr auto kHoldupLimits = std::to_array<HoldupLimit>({
  {"PriSupHtrDens", &Plant::PriSupHtrDens, plant::kPriSupHtrVolume, &Plant::PriSupHtrOutFlow,
   "el sobrecalentador primario guarda menos vapor del que sale en un paso de integración"},
  {"SecSupHtrDens", &Plant::SecSupHtrDens, plant::kSecSupHtrVolume, &Plant::SecSupHtrOutFlow,
   "el sobrecalentador secundario guarda menos vapor del que sale en un paso de integración"},
  {"StmChestDens", &Plant::StmChestDens, plant::kStmChestVolume, &Plant::TurbStmFlow,
   "la caja de vapor guarda menos vapor del que sale en un paso de integración"},
  {"ReHtrDens", &Plant::ReHtrDens, plant::kReHtrVolume, &Plant::ReHtrOutFlow,
   "el recalentador guarda menos vapor del que sale en un paso de integración"},
  // a crossover of 0.0003 lb/ft³ (a reheater and IP turbine run dry) read 140 psia in its fit and
  // gave the LP turbine 26 lb/s from 0.4 lb of steam: negative density at the fourth stage
  {"CrossDens", &Plant::CrossDens, plant::kCrossVolume, &Plant::LpTurbFlow,
   "el cruce guarda menos vapor del que toma la turbina de baja en un paso de integración"},
});
// clang-format on

// Checks the states and the monitored ranges (e.rangeLimits: kRangeLimits, none for a plant of a
// test's own, see UsePlant) and the steam volumes' hold-up (e.holdupLimits). On the first
// violation records it in e.limitStop, sets SimPaused, puts a notice for the operator in the outbox
// and returns true.
bool CheckSimulationLimits(Engine& e);

inline constexpr const char* kLimitTitle = "Límite de simulación";
