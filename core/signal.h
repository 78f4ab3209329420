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

// What a PI station's proportional term does in manual (mode 1): it is 0, so that the integral
// state holds where it was; or it keeps its last automatic value and is still integrated.
enum class ManualTerm { Zero, Kept };

struct PiLimits {
  double intLo, intHi;  // the integral state is held within these in automatic
  double outLo, outHi;  // and the output
  ManualTerm manual;
};

namespace pi_detail {

// The law below; `extra`, when given, is added to the output after the integral state.
inline bool Evaluate(const PiLimits& law, int mode, double kp, double error, double ti,
                     const double* extra, double& pTerm, double& integral, double& dIntegral,
                     double& out) {
  double p = law.manual == ManualTerm::Zero ? 0.0 : pTerm;
  const bool automatic = mode == 0;
  if (automatic) {
    p = kp * error;
    const double held = Limit(integral, law.intLo, law.intHi);
    integral = held;
    out = Limit(extra ? p + held + *extra : p + held, law.outLo, law.outHi);
  }
  pTerm = p;
  dIntegral = p / ti;
  return automatic;
}

}  // namespace pi_detail

// One evaluation of a PI station in the velocity of its integral state: in automatic (mode 0)
// the proportional term Kp * error, the integral state held within its limits and the output
// Limit(P + I); in manual the output and the integral state are left as they are. The integral
// state's derivative is P / Ti in both. Returns whether the station is in automatic.
inline bool PiLaw(const PiLimits& law, int mode, double kp, double error, double ti, double& pTerm,
                  double& integral, double& dIntegral, double& out) {
  return pi_detail::Evaluate(law, mode, kp, error, ti, nullptr, pTerm, integral, dIntegral, out);
}

// The same with a term added to the output after the integral state (a derivative term, a
// feed-forward): Limit((P + I) + extra).
inline bool PiLaw(const PiLimits& law, int mode, double kp, double error, double ti, double extra,
                  double& pTerm, double& integral, double& dIntegral, double& out) {
  return pi_detail::Evaluate(law, mode, kp, error, ti, &extra, pTerm, integral, dIntegral, out);
}

// A reverse-acting spray valve on an actuator signal: the command -act held within [lo, hi] (the
// lower limit first) and the flow full * (command - lo) / (hi - lo), lb/s.
inline double SprayFlow(double act, double lo, double hi, double full, double& command) {
  command = -act;
  if (command < lo) command = lo;
  if (command > hi) command = hi;
  return full * (command - lo) / (hi - lo);
}

}  // namespace control
