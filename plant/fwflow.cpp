#include "plant/fwflow.h"

#include <cmath>

namespace {

// Pressures in psi, flows in lb/s, densities in lb/ft³, speeds in rad/s. A line resistance R gives
// the drop R·W²; a pump head is K0 + K1·W + K2·W² with K2 ~ 1/ρ, K1 ~ N and K0 ~ N²·ρ.
constexpr double kBoosterSpeedRatio = 0.333333;  // booster pump speed over main pump speed
constexpr double kLeakOff = 19.6677;      // constant flow leaving at the pump discharge, lb/s
constexpr double kValveK = 0.0011721;     // valve, fully open: R_v = kValveK/(a²·ρ_s)
constexpr double kHeaterK = 0.0047469;    // HP heater and piping: R_h = kHeaterK/ρ_s
constexpr double kEconK = 0.003878121;    // economizer: R_e = kEconK/ρ_e
constexpr double kMainK2 = -0.0573012;    // main pump head: K2_m = kMainK2/ρ_s
constexpr double kMainK1 = 0.0009594371;  //   K1_m = kMainK1·N
constexpr double kMainK0 = 0.0002038473;  //   K0_m = kMainK0·N²·ρ_s
constexpr double kBoostK2 = -0.00263447;  // booster pump head: K2_b = kBoostK2/ρ_s
constexpr double kBoostK1 = 0.000200721;  //   K1_b = kBoostK1·N_b
constexpr double kBoostK0 = 9.99049e-05;  //   K0_b = kBoostK0·N_b²·ρ_s

// Opening at or below which the valve is taken as shut. The closed-form root below forms
// w − W_b = FwFlow as the difference of two nearly equal numbers when the valve resistance R_v ~
// 1/a² is large: inside the square root the terms in R² cancel, and the relative error of FwFlow
// grows as about ε·R·W_b²/H (H the net pump head at the bypass flow), that is as 1/a². At the
// 100 % and 77.5 % loads it is 1e-9 and 3e-8 at a = 1e-6, 3e-5 and 1e-4 at a = 1e-8; at 1e-11 the
// root gives zero or a negative flow and below that the square root of a negative number. Below
// 1e-6 the limit a -> 0 is used instead: the flow it drops is under 0.01 lb/s (about 1e-5 of
// the rated feedwater flow), at a valve signal within 4e-6 of shut.
constexpr double kShutOpening = 1e-6;

}  // namespace

int fwflow(double wr, double ws, double rhos, double Ps, double Pd, double rhoe, double a, double N,
           double& w, double& FwFlow, double& Pm, double& Pv, double& Ph, double& dPv,
           double& eta) {
  // booster pump on the same shaft through a reduction gear
  const double Nb = kBoosterSpeedRatio * N;

  // the sprays and the leak-off leave at the pump discharge, before the valve
  const double Wb = kLeakOff + wr + ws;

  // pump head curves, in series
  const double K2m = kMainK2 / rhos;
  const double K1m = kMainK1 * N;
  const double K0m = kMainK0 * N * N * rhos;
  const double K2b = kBoostK2 / rhos;
  const double K1b = kBoostK1 * Nb;
  const double K0b = kBoostK0 * Nb * Nb * rhos;

  // the pump flow w balances P_s + heads(w) − R·(w − W_b)² = P_d, a quadratic D·w² − E·w − G = 0
  // (for an open valve); its positive root
  const double K2 = K2m + K2b;
  const double K1 = K1m + K1b;
  const double K0 = K0m + K0b + Ps - Pd;
  const double Rv = a > kShutOpening ? kValveK / (a * a * rhos) : 0.0;
  const double Rh = kHeaterK / rhos;
  const double Re = kEconK / rhoe;
  const double R = Rv + Rh + Re;
  const double D = R - K2;
  const double E = 2.0 * R * Wb + K1;
  const double G = K0 - R * Wb * Wb;
  const double disc = E * E + 4.0 * D * G;

  // A shut valve, or pumps too slow to reach the drum pressure at any flow (the quadratic has no
  // real root), deliver no feedwater: the whole pump flow goes to the bypass, and the line beyond
  // the valve stands at the drum pressure.
  if (a <= kShutOpening || !(disc >= 0.0) || !(D > 0.0)) {
    w = Wb;
    FwFlow = 0.0;
    const double Pb = Ps + K2b * w * w + K1b * w + K0b;
    Pm = Pb + K2m * w * w + K1m * w + K0m;
    Pv = Pd;
    Ph = Pd;
    dPv = Pm - Pv;
  } else {
    w = (std::sqrt(disc) + E) * 0.5 / D;
    FwFlow = w - Wb;

    // pressures along the path: booster and main pump discharge, valve outlet, HP heater outlet
    // (economizer inlet); the economizer's drop R_e·FwFlow² brings P_h down to P_d
    const double Pb = Ps + K2b * w * w + K1b * w + K0b;
    Pm = Pb + K2m * w * w + K1m * w + K0m;
    Pv = Pm - Rv * FwFlow * FwFlow;
    Ph = Pv - Rh * FwFlow * FwFlow;
    dPv = Pm - Pv;
  }

  // efficiency of the pumps
  eta = -0.001735761 * w * w / (rhos * rhos) + 0.0001291779 * w * N / rhos + 5.489264e-07 * N * N;
  return 0;
}
