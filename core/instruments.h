// Instrument spans and plant constants that more than one part of the program uses: the loops'
// signals, the display in engineering units, the limits of simulation.
#pragma once

namespace plant {

// Full scales of the flow and power signals (signal 5 at the span, 1 at zero).
inline constexpr double kAirFlowSpan = 1381.4;   // lb/s, air flow
inline constexpr double kFwFlowSpan = 1250.0;    // lb/s, feedwater flow
inline constexpr double kStmFlowSpan = 2054.8;   // steam-flow measurement units: 1.64384 x 1250 lb/s
inline constexpr double kCondFlowSpan = 1355.0;  // lb/s, condensate flow
// Turbine power signal: 6 at 531 360 000 ft·lbf/s (720 MW).
inline constexpr double kPowerSignalTop = 6.0;
inline constexpr double kPowerAtSignalTop = 531360000.0;  // ft·lbf/s
// Load demand: 5.0 = 600 MW.
inline constexpr double kMWPerDemand = 600.0 / 5.0;  // MW per unit of load demand

// Steam volumes of the lumped steam spaces, ft³.
inline constexpr double kPriSupHtrVolume = 2000.0;  // primary superheater
inline constexpr double kSecSupHtrVolume = 3000.0;  // secondary superheater
inline constexpr double kStmChestVolume = 700.0;    // turbine steam chest
inline constexpr double kReHtrVolume = 6000.0;      // reheater
inline constexpr double kCrossVolume = 1220.0;      // IP-LP crossover

// Volumes of the two-phase vessels, water and steam together.
inline constexpr double kDrumVolume = 1958.72;  // ft³
inline constexpr double kDtrVolume = 8029.9;    // ft³

// Highest drum pressure simulated: 50 psia short of the critical pressure of water (3200.1 psia,
// 22.064 MPa), above which no drum holds water and steam apart.
inline constexpr double kDrumMaxPress = 3150.0;  // psia

// Angular frequency of the grid: the synchronous speed of the generator and the motors.
inline constexpr double kSyncSpeed = 376.991;  // rad/s

}  // namespace plant
