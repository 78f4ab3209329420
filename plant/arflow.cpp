#include "plant/arflow.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAtmPress = 14.7;          // psia at the FD fan intake and the stack exit
constexpr double kStackDraft = 0.07216667;  // psi of draft added by the stack
constexpr double kFdInletK = 1.82764e-07;   // FD inlet duct, loss per (flow of one fan)²
constexpr double kFdHead2 = -7.41568e-07;   // FD fan head: y² term, divided by the damper opening
constexpr double kFdHead1 = 8.67456e-06;    // FD fan head: speed·y term
constexpr double kFdHead0 = 0.000167206;    // FD fan head: speed² term, times the damper opening
constexpr double kWindboxK = 3.968e-07;     // windbox and burners, loss per (air flow)²
constexpr double kFurnaceK = 2.637944e-07;  // furnace and boiler gas passes, per (gas flow)²
constexpr double kIdDuctK = 1.176409e-07;   // ducts to the ID fans, per (ID flow)²
constexpr double kStackK = 2.109e-07;       // stack friction, per (ID flow)²
constexpr double kIdHead2 = -1.38148e-06;  // ID fan head: Wid² term, divided by the damper opening
constexpr double kIdHead1 = 1.12227e-05;   // ID fan head: speed·Wid term
constexpr double kIdHead0 = 0.000109727;   // ID fan head: speed² term, times the damper opening
constexpr double kFdEta2 = -2.18247e-06;   // FD fan efficiency: y², y·speed, speed² terms
constexpr double kFdEta1 = 5.13044e-05;
constexpr double kFdEta0 = -6.96849e-05;
constexpr double kIdEta2 = -1.12212e-06;  // ID fan efficiency: Wid², Wid·speed, speed² terms
constexpr double kIdEta1 = 1.74023e-05;
constexpr double kIdEta0 = 3.43528e-05;
// The fan head terms divide by the damper opening. A closed damper (its actuator at the bottom of
// its range, which an operator reaches in MAN) is taken at this opening: the network's limit as the
// opening goes to zero, within a part in 10⁹, where y² scales with the opening and the head term
// y²/v stays finite. Any opening above it is used as it is.
constexpr double kClosedDamper = 1e-9;

}  // namespace

int arflow(double nfd, double nid, double wfd, double wid, double Wgr, double Wf, double vfd,
           double vid, double& Wa, double& Wg, double& Wfd, double& Widt, double& Wid, double& P1,
           double& P2, double& P3, double& P4, double& P5, double& P6, double& etafd,
           double& etaid) {
  vfd = std::max(vfd, kClosedDamper);
  vid = std::max(vid, kClosedDamper);
  // loop closure P6 − kStackK·Widt² + kStackDraft = kAtmPress, with every flow written in terms
  // of the flow y of one FD fan (Wa = nfd·y, Wg = Wa + Wf + Wgr, Widt = Wa + Wf,
  // Wid = Widt/nid): A·y² + B·y + C = 0. The duct-to-ID-fan and stack losses act on the same flow
  // (k45); the ID fan's own y² term is referred to the total ID flow (aid)
  const double k3 = kFurnaceK;
  const double k45 = kIdDuctK + kStackK;
  const double aid = kIdHead2 / (vid * nid * nid);
  const double Wfr = Wf + Wgr;
  const double A =
      kFdInletK + nfd * nfd * kWindboxK + (-kFdHead2) / vfd + nfd * nfd * (k3 + k45 - aid);
  const double B =
      2.0 * nfd * (k3 * Wfr + k45 * Wf - aid * Wf) - kFdHead1 * wfd - kIdHead1 * wid * nfd / nid;
  const double C = k3 * Wfr * Wfr + Wf * Wf * (k45 - aid) - kIdHead1 * wid * Wf / nid -
                   (kFdHead0 * wfd * wfd * vfd + kIdHead0 * wid * wid * vid + kStackDraft);
  const double y = (std::sqrt(B * B - 4.0 * A * C) - B) * 0.5 / A;

  // flows
  Wfd = y;
  Wa = nfd * y;
  Wg = Wa + Wf + Wgr;
  Widt = Wa + Wf;
  Wid = Widt / nid;

  // pressures along the path, psia
  P1 = kAtmPress - kFdInletK * y * y;
  P2 = P1 + (kFdHead2 / vfd) * y * y + kFdHead1 * wfd * y + kFdHead0 * wfd * wfd * vfd;
  P3 = P2 - kWindboxK * Wa * Wa;
  P4 = P3 - kFurnaceK * Wg * Wg;
  P5 = P4 - kIdDuctK * Widt * Widt;
  P6 = P5 + (kIdHead2 / vid) * Wid * Wid + kIdHead1 * wid * Wid + kIdHead0 * wid * wid * vid;

  // fan efficiencies at the fan's own flow and speed
  etafd = kFdEta2 * y * y + kFdEta1 * y * wfd + kFdEta0 * wfd * wfd;
  etaid = kIdEta2 * Wid * Wid + kIdEta1 * Wid * wid + kIdEta0 * wid * wid;
  return 0;
}
