/*
 * Sets one flow constant and fits the others to q and w.
 */
#include "plant/destmr.h"

namespace {

constexpr double kConstFlow = 15.0975;  // lb/s
constexpr double kConstEnth = 295.6;    // Btu/lb

}  // namespace

int destmr(double q, double w, double& m1, double& m2, double& m3, double& e1, double& e2) {
  m1 = kConstFlow;
  e1 = kConstEnth;
  m2 = 0.0028201 * w + 8.45534 - 8.58e-07 * w * w;
  e2 = 0.0966338 * w + 179.01095 - 3.55714e-05 * w * w;
  // At q = 1000: 0.7319 + 0.16331 + 4.462 − 2.51 = 2.84721 lb/s.
  m3 = 0.0007319 * q + 0.16331 + 4.462e-06 * q * q - 2.51e-09 * q * q * q;
  return 0;
}
