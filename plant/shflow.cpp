#include "plant/shflow.h"

#include <cmath>

int shflow(double rho, double dP, double K, double& W) {
  // sign(0) = +1, so dP = 0 (of either sign bit) gives W = +0
  const double sign = (dP < 0.0) ? -1.0 : 1.0;
  W = sign * std::sqrt(std::fabs(dP) * rho / K);
  return 0;
}
