// Live-zero instrument signals of the control loops: a quantity m with range [lo, lo + span] is the
// signal 4 (m - lo) / span + 1, held within [1, 5] (1 = bottom of range, 5 = top).
#pragma once


namespace control {

// x held within [lo, hi]; NaN passes through (the limits of simulation catch it).
constexpr double Limit(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

constexpr double Signal(double m, double lo, double span) {
  return Limit(4.0 * (m - lo) / span + 1.0, 1.0, 5.0);
}

// A state held within [lo, hi] in place: the hold reaches only the functions after the writer in
// this stage (the integrator rebuilds the next stage's input from the saved states).
inline void Hold(double& state, double lo, double hi) { state = Limit(state, lo, hi); }

// Evaluations of a loop per integration step of 0.1 s: rates between successive evaluations are
// divided by this constant, not by the elapsed time.
inline constexpr double kRateDivisor = 0.4;

}  // namespace control
