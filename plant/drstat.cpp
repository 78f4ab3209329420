/*
 * Evaluates five saturation fits, quadratic or cubic, in one density.
 */
#include "plant/drstat.h"

int drstat(double rhos, double& rhow, double& hw, double& hs, double& P, double& Tsat) {
  const double r2 = rhos * rhos;
  const double r3 = r2 * rhos;
  rhow = 49.27105 - 2.13733 * rhos + 0.03348 * r2;
  hw = 526.5957 + 31.0437 * rhos - 0.62086 * r2;
  hs = 1241.713 - 21.3442 * rhos + 0.20998 * r2;
  // At rhos = 7: 11.1877 + 3501.869 − 1293.7519 + 161.0179, about 2380.3 psia.
  P = 11.1877 + 500.267 * rhos - 26.4031 * r2 + 0.46944 * r3;
  // the fit is in °F; 459.67 takes it to °R
  Tsat = 458.084 + 48.2088 * rhos - 3.2326 * r2 + 0.07249 * r3 + 459.67;
  return 0;
}
