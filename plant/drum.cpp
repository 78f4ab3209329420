#include "plant/drum.h"

int drum(double V, double Vw, double rhos, double rhow, double hw, double hs, double a1, double a2,
         double b1, double b2, double b3, double c1, double c2, double Win, double Hin, double& dVw,
         double& drhos) {
  // steam volume and the slopes of the saturation properties at rhos
  const double Vs = V - Vw;
  const double drhow = a1 + 2.0 * a2 * rhos;
  const double dhw = b1 + 2.0 * b2 * rhos + 3.0 * b3 * rhos * rhos;
  const double dhs = c1 + 2.0 * c2 * rhos;

  // stored mass M = rhow·Vw + rhos·Vs: dM/dt = A11·dVw + A12·drhos = Win
  const double A11 = rhow - rhos;
  const double A12 = Vs + Vw * drhow;

  // stored enthalpy E = rhow·hw·Vw + rhos·hs·Vs (enthalpy stands for the internal energy):
  // dE/dt = A21·dVw + A22·drhos = Hin
  const double A21 = rhow * hw - rhos * hs;
  const double A22 = Vs * hs + Vw * hw * drhow + Vw * rhow * dhw + Vs * rhos * dhs;

  // Cramer's rule
  const double D = A11 * A22 - A12 * A21;
  dVw = (Win * A22 - A12 * Hin) / D;
  drhos = (A11 * Hin - Win * A21) / D;
  return 0;
}
