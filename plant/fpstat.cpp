/*
 * Evaluates a fit with a reciprocal density term, so rhos must be nonzero.
 */
#include "plant/fpstat.h"

int fpstat(double rhos, double P, double& h) {
  h = 0.11479 * P + 9024.9 - 90.346 * rhos - 205280.0 / rhos - 0.0018098 * P * rhos;
  return 0;
}
