// Pole-placement synthesis of an RST controller from the loop's current model, used by all three
// adaptive loops:
//   R(q^-1) u(k) = T(q^-1) r(k) - S(q^-1) y(k),  R, S, T with nd + 1 coefficients, R[0] = 1,
// designed so that A R + q^-(NK+1) B S = Am Ao (Am the desired response, Ao = 1 + c q^-1 the observer
// factor), R(1) = 0 (integral action) and T(1) B(1) = Am(1) Ao(1) (no steady-state error).
#pragma once

#include <span>
#include <vector>

// Degree limit of a design: the Sylvester matrix is (2 nd - 1) square.
inline constexpr int kMaxDesignDegree = 19;

// One loop's design: the desired polynomials of the adopted structure and the working arrays of the
// synthesis, sized by DesignSetup and kept until the loop's model is discarded.
struct RstDesign {
  int nd = 0;  // design degree; 0 while no design exists
  int NA = 0, NB = 0, NK = 0;  // the structure it was set up for
  std::vector<double> A;       // nd + 1: (1, a1 .. a_NA, 0 ..); left scaled by kI by a synthesis
  std::vector<double> B;       // NB: (b1 .. b_NB); likewise
  std::vector<double> Am;      // nd + 1: desired characteristic polynomial (degree NA)
  std::vector<double> Ao;      // 2: observer factor (1, c)
  double AmSum = 0.0;          // Am(1)
  double AoSum = 0.0;          // Ao(1) = 1 + c
  std::vector<double> One;     // nd: the unit polynomial (1, 0 ..)
  std::vector<double> DioRhs;  // 2 nd: right-hand side of the polynomial equation
  std::vector<double> DioSol;  // 2 nd: (1, r1 .. r_{nd-1}, s0 .. s_{nd-1})
  std::vector<double> Sylv, SylvT;  // (2 nd - 1)^2: Sylvester matrix and its transpose
  double IntGain = 0.0;        // kI of the last synthesis
  std::vector<double> R, S, T;  // nd + 1 each: the controller of the last usable synthesis
  // a synthesis for this structure has been usable, so R, S, T hold a law; until then they are
  // the set-up arrays (R = 1, S = T = 0), which are no controller at all
  bool HasLaw = false;
  // a synthesis is built here and becomes R, S, T only when it is usable
  std::vector<double> F, Rnew, Snew, Tnew;
};

// Sets up the design for a structure: nd = NB + NK (NA = NB, the structure search's result, gives
// nd = NA + NK), the working arrays, and Am of degree NA: the chosen first-order (real pole `Pole`,
// rad/s) or second-order (damping Z, natural frequency Wn, rad/s) response at sample time h,
// completed by repeated poles five times faster, which also give the observer factor. With NA = 1
// the response order is set to 1 (and stays so). Returns false, leaving the design as it was, for
// a structure the synthesis cannot solve (NA, NB < 1, NK < 0, NA > NB + NK, nd above
// kMaxDesignDegree) or desired poles that are not finite (a damping of 1 or more for order 2).
bool DesignSetup(RstDesign& d, int NA, int NB, int NK, int& respOrder, double Pole, double Wn,
                 double Z, double h);

enum class SynthesisResult {
  Ok,
  NoDesign,        // no design set up, or theta does not fit it
  ZeroGain,        // B(1) = 0: the model has no steady-state gain
  Singular,        // the Sylvester matrix met an exactly zero pivot (A and q^-(NK+1) B share a
                   // factor, in double precision) or its inverse is not finite
  NotFinite,       // the coefficients came out infinite or NaN
};

// Synthesises R, S, T and kI from theta = (b1 .. b_NB, a1 .. a_NA). Every equation that double
// precision can solve is used, however badly the model is scaled. On anything but Ok the last
// usable R, S, T and kI are kept (HasLaw tells whether there is one).
SynthesisResult PolePlacement(RstDesign& d, std::span<const double> theta);
