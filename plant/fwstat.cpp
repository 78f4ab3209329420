#include "plant/fwstat.h"

int fwstat(double h, double P, double& rho, double& T) {
  const double h2 = h * h;
  const double P2 = P * P;
  rho = 71.143 - 0.0050804 * P - 0.032658 * h + 1.1688e-5 * h * P + 6.1657e-7 * P2 -
        3.0631e-5 * h2 - 2.3095e-12 * h2 * P2;
  // the fit is in °F; 459.67 takes it to °R
  T = 146.98 - 0.088486 * P + 0.79716 * h + 1.8034e-4 * h * P + 1.0481e-5 * P2 - 1.8231e-4 * h2 -
      3.812e-11 * h2 * P2 + 459.67;
  return 0;
}
