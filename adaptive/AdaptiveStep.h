// The controller sample of the three adaptive loops, their structure search and the refresh of
// their panels after each sample. One algorithm, three instances: what differs is the data below.
#pragma once

#include <array>
#include <string_view>

#include "engine/Engine.h"

// What differs between the three loops: measured and output variables, signal range, excitation,
// and the values the station sets on mode entries.
struct AdaptiveLoopDef {
  std::string_view station;  // operator name, as in the callback names
  double Plant::*measured;   // engineering units
  int Plant::*txMode;        // its transmitter's fault (see Sensed)
  double Plant::*txValue;
  double lo, span;           // the measurement's signal range: y = 1 + 4 (x - lo) / span
  double Plant::*output;     // signal units
  double excitAmplitude;     // of the binary excitation
  double manualStep;         // Up/Down
  double identPinit, identGain;  // set when an identification starts from a model
  double resumePinit;            // set when adaptation resumes with a model
  bool resumeRestartsIndex;      // adaptation resumes at sample index 1
};

extern const std::array<AdaptiveLoopDef, 3> kAdaptiveLoops;
inline const AdaptiveLoopDef& LoopDef(int n) { return kAdaptiveLoops[n - 1]; }

// Result of a sample in which the structure search could not obtain its candidates.
inline constexpr int kSearchStorageFailed = -20001;

// One controller sample of loop n (1, 2, 3), after a completed integration step. Returns 0, or
// kSearchStorageFailed (the loop then leaves identification for PID and says so).
int AdaptiveStep(Engine& e, int n);

// One identification sample of the structure search (sample index already incremented): builds
// the 33 candidates at k = 1, estimates each, and at k = IdentLen adopts the best one and designs
// the first controller. Returns 1, or 0 when the candidates' storage cannot be obtained.
int StructureSearch(Engine& e, int n);

// Whether the last sample changed the structure or the mode, for whoever shows the loop; the flag
// is cleared. Never while the loop has no histories (nothing was sampled).
bool TakeStructureChange(AdaptiveLoop& L);

// The velocity-form PID's part from past samples: u(k-1) + q1 e(k-1) + q2 e(k-2) on the current
// histories (the output as it stands without them).
double PidMemory(const AdaptiveLoop& L);

// Clears the supervision's findings (converged, covariance stalled, covariance small).
void ClearSupervision(AdaptiveLoop& L);

// The RST law's part from past samples: sum over i = 1 .. nd of
// T[i] r(k-i) - R[i] u(k-i) - S[i] y(k-i), on the current histories (0 without them).
double RstMemory(const AdaptiveLoop& L);
