// Process alarms, as a control room has them: high and low (and high-high and low-low) limits on
// the variables an operator watches first, each with a deadband and a priority, checked after every
// tick. They warn; the limits of simulation (engine/limits.h) are what stops the run, further out.
//
// Each alarm has four states, the usual ones of an annunciator:
//   0 normal, 1 active and not yet acknowledged, 2 active and acknowledged,
//   3 back to normal but not yet acknowledged.
// An alarm becomes active when its variable crosses the limit (above a high limit, below a low
// one) and returns to normal only when the variable is back by the deadband, so that a value
// hovering at the limit does not make it chatter. Acknowledging takes 1 to 2 and 3 to 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "core/Plant.h"
#include "core/instruments.h"
#include "core/text.h"

struct Engine;

enum class AlarmSense { High, Low };

// The watched value is a plant variable, or its difference from another times a factor (feedwater
// against steam flow, power against demand).
struct AlarmDef {
  std::string_view name;  // catalogue name of its state: "Alm" + name
  TextId text;            // what the operator reads in the list
  std::string_view unit;  // of the value, the limit and the deadband, as the catalogue gives it
  double Plant::*var;
  double Plant::*minus;  // or nullptr
  double factor;         // of `minus`
  AlarmSense sense;
  double limit;
  double deadband;
  int priority;  // 1 high (a trip or a limit of simulation is near), 2 medium
};

namespace alarm_detail {
inline constexpr double k1000F = 1459.67;            // °R: 1000 °F, both steam temperatures' set-point
inline constexpr double kMWPerDemand = plant::kMWPerDemand;
inline constexpr double kSync = plant::kSyncSpeed;   // rad/s
}  // namespace alarm_detail

// The alarm limits. The steady values at the two operating points (100 % / 77.5 %) lie well inside
// every band: main steam 2415 / 2415 psia, both steam temperatures 1000 °F, drum and deaerator
// levels 0, furnace 14.71 / 14.70 psia, condenser 0.68 / 0.50 psia, 376.99 rad/s, feedwater and
// steam flow equal within 2 lb/s, power on its demand (600 / 465 MW).
// clang-format off
inline constexpr auto kAlarms = [] {
  using namespace alarm_detail;
  namespace T = msg::engine::alarm;
  using P = Plant;
  constexpr AlarmSense H = AlarmSense::High, L = AlarmSense::Low;
  return std::to_array<AlarmDef>({
    {"MainStmPressHH", T::main_stm_press_hh, "psia", &P::SupHtrOutPress, nullptr, 0, H, 2600.0, 10.0, 1},
    {"MainStmPressH", T::main_stm_press_h, "psia", &P::SupHtrOutPress, nullptr, 0, H, 2500.0, 10.0, 2},
    {"MainStmPressL", T::main_stm_press_l, "psia", &P::SupHtrOutPress, nullptr, 0, L, 2300.0, 10.0, 2},
    {"MainStmPressLL", T::main_stm_press_ll, "psia", &P::SupHtrOutPress, nullptr, 0, L, 2150.0, 10.0, 1},
    {"MainStmTempHH", T::main_stm_temp_hh, "°R", &P::SupHtrOutTemp, nullptr, 0, H, k1000F + 40.0, 3.0, 1},
    {"MainStmTempH", T::main_stm_temp_h, "°R", &P::SupHtrOutTemp, nullptr, 0, H, k1000F + 20.0, 3.0, 2},
    {"MainStmTempL", T::main_stm_temp_l, "°R", &P::SupHtrOutTemp, nullptr, 0, L, k1000F - 30.0, 3.0, 2},
    {"MainStmTempLL", T::main_stm_temp_ll, "°R", &P::SupHtrOutTemp, nullptr, 0, L, k1000F - 60.0, 3.0, 1},
    {"ReHtrTempHH", T::re_htr_temp_hh, "°R", &P::ReHtrOutTemp, nullptr, 0, H, k1000F + 40.0, 3.0, 1},
    {"ReHtrTempH", T::re_htr_temp_h, "°R", &P::ReHtrOutTemp, nullptr, 0, H, k1000F + 20.0, 3.0, 2},
    {"ReHtrTempL", T::re_htr_temp_l, "°R", &P::ReHtrOutTemp, nullptr, 0, L, k1000F - 30.0, 3.0, 2},
    {"ReHtrTempLL", T::re_htr_temp_ll, "°R", &P::ReHtrOutTemp, nullptr, 0, L, k1000F - 60.0, 3.0, 1},
    // drum level: about 37 ft³ of water per unit at the normal level (transmitter -15 to +15)
    {"DrumLevelHH", T::drum_level_hh, "nivel", &P::DrumLevel, nullptr, 0, H, 8.0, 0.5, 1},
    {"DrumLevelH", T::drum_level_h, "nivel", &P::DrumLevel, nullptr, 0, H, 4.0, 0.5, 2},
    {"DrumLevelL", T::drum_level_l, "nivel", &P::DrumLevel, nullptr, 0, L, -4.0, 0.5, 2},
    {"DrumLevelLL", T::drum_level_ll, "nivel", &P::DrumLevel, nullptr, 0, L, -8.0, 0.5, 1},
    // deaerator level: about 55 ft³ of water per unit at the normal level
    {"DtrLevelH", T::dtr_level_h, "nivel", &P::DtrLvl, nullptr, 0, H, 5.0, 0.5, 2},
    {"DtrLevelL", T::dtr_level_l, "nivel", &P::DtrLvl, nullptr, 0, L, -5.0, 0.5, 2},
    // furnace: 0.09 psi is about 2.5 in of water from its normal pressure
    {"FncPressH", T::fnc_press_h, "psia", &P::FncPress, nullptr, 0, H, 14.80, 0.01, 2},
    {"FncPressL", T::fnc_press_l, "psia", &P::FncPress, nullptr, 0, L, 14.60, 0.01, 2},
    {"CondPressH", T::cond_press_h, "psia", &P::CondPress, nullptr, 0, H, 1.0, 0.02, 2},
    {"CondPressHH", T::cond_press_hh, "psia", &P::CondPress, nullptr, 0, H, 1.5, 0.02, 1},
    // 1 % off synchronous speed (0.6 Hz); the generator is out of step at 5 %
    {"RotorSpeedH", T::rotor_speed_h, "rad/s", &P::GenRotorSpeed, nullptr, 0, H, 1.01 * kSync, 0.1, 1},
    {"RotorSpeedL", T::rotor_speed_l, "rad/s", &P::GenRotorSpeed, nullptr, 0, L, 0.99 * kSync, 0.1, 1},
    // 100 lb/s is 9 % of the full-load steam flow
    {"FwSteamFlowH", T::fw_steam_flow_h, "lb/s", &P::FwFlow, &P::DrumStmFlow, 1.0, H, 100.0, 10.0, 2},
    {"FwSteamFlowL", T::fw_steam_flow_l, "lb/s", &P::FwFlow, &P::DrumStmFlow, 1.0, L, -100.0, 10.0, 2},
    {"PowerDemandH", T::power_demand_h, "MW", &P::TurbPowerMW, &P::SP_LoadCtrlUnit, kMWPerDemand, H, 30.0, 5.0, 2},
    {"PowerDemandL", T::power_demand_l, "MW", &P::TurbPowerMW, &P::SP_LoadCtrlUnit, kMWPerDemand, L, -30.0, 5.0, 2},
  });
}();
// clang-format on
inline constexpr std::size_t kAlarmCount = kAlarms.size();

// The watched value of an alarm.
inline double AlarmValue(const AlarmDef& a, const Plant& p) {
  return a.minus ? p.*a.var - a.factor * (p.*a.minus) : p.*a.var;
}

enum class AlarmState { Normal = 0, Unacked = 1, Acked = 2, ClearedUnacked = 3 };

// What happened to an alarm, for the history.
enum class AlarmEventKind { Raised, Acknowledged, Cleared };
struct AlarmEvent {
  double time;        // s of simulated time
  std::size_t alarm;  // index in kAlarms
  AlarmEventKind kind;
  double value;  // the watched value when it happened
};

struct AlarmBook {
  static constexpr std::size_t kHistoryKept = 1000;  // the oldest events go first

  std::array<int, kAlarmCount> state{};        // AlarmState, as ints: catalogue variables
  std::array<double, kAlarmCount> raisedAt{};  // s, when each alarm last became active
  int active = 0;   // alarms in state 1 or 2
  int unacked = 0;  // alarms in state 1 or 3
  std::deque<AlarmEvent> history;
  std::uint64_t events = 0;  // every event recorded so far, the dropped ones included
};

// Checks every alarm against the plant's values at the engine's time; true if any changed state.
bool EvaluateAlarms(Engine& e);

// Acknowledges one alarm (index in kAlarms); false if it waited for no acknowledgement.
bool AckAlarm(Engine& e, std::size_t alarm);
// Acknowledges every alarm that waits for it; the number acknowledged.
int AckAllAlarms(Engine& e);
