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
  TextId reason;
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
  namespace T = msg::engine::limit::reason;
  return std::to_array<RangeLimit>({
    // the swing equation has no damping and the bus a fixed frequency: more than 5 % off synchronous
    // speed the generator is out of step
    {"GenRotorSpeed", &Plant::GenRotorSpeed, 0.95 * plant::kSyncSpeed, 1.05 * plant::kSyncSpeed,
     T::gen_rotor_speed},
    // the saturation fits of the drum and the deaerator are functions of a positive steam density
    {"DrumStmDens", &Plant::DrumStmDens, kPositive, kNone, T::drum_stm_dens},
    {"DrumPress", &Plant::DrumPress, kPositive, kNone, T::drum_press},
    // near the critical pressure of water (3200.1 psia) a drum holds no water and steam apart, and
    // the drum's saturation fits meet at their own critical point (water and steam densities equal
    // at 19.95 lb/ft³, 3210 psia). On the way there the pressure hardly rises while the steam
    // density does, the two-phase balance's determinant vanishes, and a step of 0.1 s no longer
    // follows the drum: the steam density swung 16.4 -> 18.6 -> 17.8 -> -29.7 lb/ft³ within two
    // ticks while the pressure read below 3198 psia. The run stops 50 psia short of the critical
    // pressure, 374 psia above the full-load drum pressure of 2776 psia
    {"DrumPress", &Plant::DrumPress, -kNone, plant::kDrumMaxPress,
     T::drum_press_critical},
    {"DtrStmDens", &Plant::DtrStmDens, kPositive, kNone, T::dtr_stm_dens},
    {"DtrPress", &Plant::DtrPress, kPositive, kNone, T::dtr_press},
    // a vessel empty of water or of steam: the two-phase balance loses its meaning (and the steam
    // space, a divisor of the balance, vanishes)
    {"DrumWtrVol", &Plant::DrumWtrVol, kPositive, plant::kDrumVolume, T::drum_wtr_vol},
    {"DtrWtrVol", &Plant::DtrWtrVol, kPositive, plant::kDtrVolume, T::dtr_wtr_vol},
    // the convective banks' heat balance takes a root that needs the steam or water temperature to
    // be an absolute temperature above zero: below, its fit has left its range (a reheater nearly
    // without steam, flooded by its spray, read -74 693 °R)
    {"PriSupHtrMeanTemp", &Plant::PriSupHtrMeanTemp, kPositive, kNone,
     T::pri_sup_htr_mean_temp},
    {"SecSupHtrMeanTemp", &Plant::SecSupHtrMeanTemp, kPositive, kNone,
     T::sec_sup_htr_mean_temp},
    {"ReHtrMeanTemp", &Plant::ReHtrMeanTemp, kPositive, kNone,
     T::re_htr_mean_temp},
    {"EconMeanTemp", &Plant::EconMeanTemp, kPositive, kNone,
     T::econ_mean_temp},
    // the flow laws take the square root of density times pressure of each steam volume
    {"PriSupHtrDens", &Plant::PriSupHtrDens, kPositive, kNone, T::pri_sup_htr_dens},
    {"SecSupHtrDens", &Plant::SecSupHtrDens, kPositive, kNone, T::sec_sup_htr_dens},
    {"StmChestDens", &Plant::StmChestDens, kPositive, kNone, T::stm_chest_dens},
    {"ReHtrDens", &Plant::ReHtrDens, kPositive, kNone, T::re_htr_dens},
    {"CrossDens", &Plant::CrossDens, kPositive, kNone, T::cross_dens},
    {"SupHtrOutPress", &Plant::SupHtrOutPress, kPositive, kNone, T::sup_htr_out_press},
    {"StmChestPress", &Plant::StmChestPress, kPositive, kNone, T::stm_chest_press},
    {"ReHtrOutPress", &Plant::ReHtrOutPress, kPositive, kNone, T::re_htr_out_press},
    {"CrossPress", &Plant::CrossPress, kPositive, kNone, T::cross_press},
    {"CondPress", &Plant::CondPress, kPositive, kNone, T::cond_press},
    // the load torque of every pump and fan is its hydraulic power divided by its speed
    {"CircPmpSpeed", &Plant::CircPmpSpeed, kPositive, kNone, T::circ_pmp_speed},
    {"CondPmpSpeed", &Plant::CondPmpSpeed, kPositive, kNone, T::cond_pmp_speed},
    {"FeedPmpTurbSpeed", &Plant::FeedPmpTurbSpeed, kPositive, kNone, T::feed_pmp_turb_speed},
    {"FDFanSpeed", &Plant::FDFanSpeed, kPositive, kNone, T::fd_fan_speed},
    {"IDFanSpeed", &Plant::IDFanSpeed, kPositive, kNone, T::id_fan_speed},
    // the draft network pushes air one way, from the FD fans to the stack: with both dampers shut
    // and recirculated gas to pass its closure gave a negative air flow for 40 ticks, then no root
    {"AirFlow", &Plant::AirFlow, 0.0, kNone, T::air_flow},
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
  TextId reason;
};

// clang-format off
inline constexpr auto kHoldupLimits = std::to_array<HoldupLimit>({
  {"PriSupHtrDens", &Plant::PriSupHtrDens, plant::kPriSupHtrVolume, &Plant::PriSupHtrOutFlow,
   msg::engine::limit::holdup::pri_sup_htr},
  {"SecSupHtrDens", &Plant::SecSupHtrDens, plant::kSecSupHtrVolume, &Plant::SecSupHtrOutFlow,
   msg::engine::limit::holdup::sec_sup_htr},
  {"StmChestDens", &Plant::StmChestDens, plant::kStmChestVolume, &Plant::TurbStmFlow,
   msg::engine::limit::holdup::stm_chest},
  {"ReHtrDens", &Plant::ReHtrDens, plant::kReHtrVolume, &Plant::ReHtrOutFlow,
   msg::engine::limit::holdup::re_htr},
  // a crossover of 0.0003 lb/ft³ (a reheater and IP turbine run dry) read 140 psia in its fit and
  // gave the LP turbine 26 lb/s from 0.4 lb of steam: negative density at the fourth stage
  {"CrossDens", &Plant::CrossDens, plant::kCrossVolume, &Plant::LpTurbFlow,
   msg::engine::limit::holdup::cross},
});
// clang-format on

// Checks the states and the monitored ranges (e.rangeLimits: kRangeLimits, none for a plant of a
// test's own, see UsePlant) and the steam volumes' hold-up (e.holdupLimits). On the first
// violation records it in e.limitStop, sets SimPaused, puts a notice for the operator in the outbox
// and returns true.
bool CheckSimulationLimits(Engine& e);

inline constexpr TextId kLimitTitle = msg::engine::limit::title;

// The reason of a limit by its Spanish text, as a saved state keeps it: the text in every language,
// or the text as it is (the same in every language) when no limit gives that reason.
Text LimitReasonOf(std::string_view spanish);
