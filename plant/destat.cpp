/*
 * Evaluates four saturation fits as polynomials in one density.
 */
#include "plant/destat.h"

int destat(double rhog, double& rhof, double& hf, double& hg, double& P) {
  const double r2 = rhog * rhog;
  const double r3 = r2 * rhog;
  rhof = 60.45805 - 19.61207 * rhog;
  hf = 1905.63721 * rhog + 118.26296 - 8414.69018 * r2 + 15688.03769 * r3;
  hg = 224.556 * rhog + 1143.4984;
  // At rhog = 0.12 this gives about 51.15 psia.
  P = 419.17159 * rhog - 1.04181 + 131.32803 * r2;
  return 0;
}
