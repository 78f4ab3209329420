#include "plant/cnstat.h"

int cnstat(double P, double x, double& h, double& rhof) {
  const double P2 = P * P;
  const double P3 = P2 * P;
  const double P4 = P3 * P;
  const double P5 = P4 * P;
  // saturated liquid and saturated steam enthalpies, Btu/lb
  const double hf = 365.63647 * P - 25.80341 - 878.10799 * P2 + 1305.19564 * P3 - 1002.14134 * P4 +
                    305.01148 * P5;
  const double hg = 28.99664 * P + 1075.86634;
  // wet steam: liquid plus the fraction x of the latent heat
  h = hf + x * (hg - hf);
  rhof = 62.34525 - 0.28884 * P;
  return 0;
}
