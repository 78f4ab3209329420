#include "plant/cwflow.h"

#include <cmath>

namespace {

// Pressure drops are K·n²·w²/ρ in psi with w the flow of one pump in lb/s and ρ in lb/ft³; the
// pump head is C + Bp·w + A·w² in psi with N in rad/s.
constexpr double kHeadW2 = -0.0164515;   // pump head, term in w²/ρ
constexpr double kHeadNW = 0.000120115;  // pump head, term in N·w
constexpr double kHeadN2 = 0.000157933;  // pump head, term in N²·ρ (shut-off head)
constexpr double kLineK = 0.003914168;   // line resistance, pumps to valve
constexpr double kValveK = 0.009434;     // valve resistance at full opening (over a²)

// Below this opening the valve counts as shut. The open-valve flow is proportional to a for small
// a (about 660·a lb/s at full load), so below 1e-100 it is under 1e-97 lb/s; above it the valve
// resistance stays below about 1e196 and 4·D·E far from overflow. The valve of the plant is
// either exactly shut (a = 0) or open by at least 2^-54 (one rounding step of its 1-5 signal).
constexpr double kShutOpening = 1e-100;

}  // namespace

int cwflow(double Pc, double rhof, double rhov, double Pd, double N, double a, double n, double& W,
           double& w, double& Pdis, double& Pvin, double& B, double& Wd, double& eta) {
  // pump head coefficients: head = C + Bp·w + A·w², w the flow of one pump
  const double A = kHeadW2 / rhof;
  const double Bp = kHeadNW * N;
  const double C = kHeadN2 * N * N * rhof;

  // line resistance, on w²
  const double Rl = kLineK * n * n / rhof;

  // flow of one pump from Pc + head − (Rl + Rv)·w² = Pd, the positive root. The valve
  // resistance Rv grows as 1/a², so a shut valve gives the limit w = 0.
  w = 0.0;
  if (a >= kShutOpening) {
    const double Rv = kValveK * n * n / (a * a * rhov);
    const double D = Rl + Rv - A;
    const double E = C + Pc - Pd;
    w = (std::sqrt(Bp * Bp + 4.0 * D * E) + Bp) * 0.5 / D;
  }

  // total flow, bypass and the flow reaching the deaerator
  W = n * w;
  B = 25.60544 + 0.0732295 * W - 1.6317e-05 * W * W;
  Wd = W - B;

  // pump discharge, and ahead of the valve after the line loss
  Pdis = Pc + A * w * w + Bp * w + C;
  Pvin = Pdis - Rl * w * w;

  // pump efficiency
  eta = -0.00888465 * w * w / (rhof * rhof) + 0.0009287 * w * N / rhof + 4.34174e-07 * N * N;
  return 0;
}
