// The ids of the panels' controls that the console reads and writes outside its tables (the
// stations', the adaptive loops' and the display's tables hold the rest), defined once: they are
// the numbers of the resource file.
#pragma once

#include <array>

// MainPanel: the timer that delivers the ticks.
inline constexpr int kTimerControl = 70;

// ParPanel, the test panel: the test's start time (s) and the mark of adaptive loop n (1, 2, 3),
// kTestMarkControl[n - 1].
inline constexpr int kTestStartControl = 3;
inline constexpr std::array<int, 3> kTestMarkControl = {6, 5, 4};

// Every adaptive panel (KREV1Panel .. KREV3Panel).
inline constexpr int kMEmaxCtl = 2, kHCtl = 3, kCEmaxCtl = 4, kNsCtl = 5, kUminCtl = 6,
                     kUmaxCtl = 7, kNACtl = 8, kNKCtl = 9, kNBCtl = 10, kPinitCtl = 11,
                     kFFCtl = 12, kGainCtl = 13, kKpCtl = 14, kTdCtl = 15, kTiCtl = 16,
                     kDesRespCtl = 17, kActSupCtl = 18, kSynthFailLed = 22;
// The supervision's LEDs of an adaptive panel: converged, covariance stalled, covariance small.
inline constexpr std::array<int, 3> kSupervisionLeds = {21, 20, 19};

// Every desired-response panel (RespPanel1 .. RespPanel3).
inline constexpr int kPoleCtl = 3, kWnCtl = 4, kZCtl = 5, kWUCtl = 6, kWLCtl = 7;

// Every initial-parameter panel (ParPanel1 .. ParPanel3): b1, b2, b3 and a1, a2, a3.
inline constexpr std::array<int, 3> kParameterBCtl = {5, 4, 3}, kParameterACtl = {8, 7, 6};

// SteamPanel: the chart of the fuel and air actuator positions, two traces.
inline constexpr int kFuelAirChart = 55;
