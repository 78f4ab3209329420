#include "plant/rwflow.h"

#include <cmath>

namespace {

// Pressure drops are K·(flow)²/density in psi, flows in lb/s, densities in lb/ft³; the pump head
// is kHeadQ·ω·W + kHeadN·ω²·ρ in psi, ω in rad/s.
constexpr double kKdc = 0.000381048;    // downcomer friction, on the flow of one pump
constexpr double kKp = 0.00173366;      // pump internal head loss, on the flow of one pump
constexpr double kKr = 8.46537e-05;     // riser friction, on the total riser flow
constexpr double kH = 137.0;            // static height of downcomers and risers, ft
constexpr double kWo = 4.3014;          // riser flow in excess of the downcomer flow, lb/s
constexpr double kHeadQ = 0.000164728;  // pump head, term in speed and flow
constexpr double kHeadN = 5.5798e-05;   // pump head, term in speed² and density

}  // namespace

int rwflow(double n, double rhod, double rhor, double w, double Pd, double& Wdc, double& W,
           double& Wr, double& Psuc, double& Pdis, double& eta) {
  // loop balance around drum, downcomer, pump and riser, in psi, as a quadratic in the pump flow:
  // downcomer static head + pump head = riser static head + friction, i.e. a·W² − b·W − c = 0,
  // with the riser friction on the total riser flow n·W + Wo
  const double a = (kKdc + kKp) / rhod + kKr * n * n / rhor;
  const double b = kHeadQ * w - 2.0 * (kKr / rhor) * n * kWo;
  const double c =
      kHeadN * w * w * rhod + kH * rhod / 144.0 - kH * rhor / 144.0 - (kKr / rhor) * kWo * kWo;

  // its positive root: the flow of one pump
  W = (b + std::sqrt(b * b + 4.0 * a * c)) * 0.5 / a;

  // downcomer and riser flows
  Wdc = n * W;
  Wr = n * W + kWo;

  // suction: drum pressure less downcomer friction plus the downcomer's static head
  Psuc = Pd - kKdc * W * W / rhod + kH * rhod / 144.0;

  // discharge: pump head, quadratic in flow and scaled by speed, less its internal loss
  Pdis = Psuc - kKp * W * W / rhod + kHeadQ * w * W + kHeadN * w * w * rhod;

  // pump efficiency
  eta = -0.0013391 * W * W / (rhod * rhod) + 0.000345853 * W * w / rhod + 2.8937e-06 * w * w;
  return 0;
}
