/*
 * Evaluates three fits from shared products of h and P; temperature and entropy add squared terms
 * to the bilinear form.
 */
#include "plant/rystat.h"

int rystat(double h, double P, double& rho, double& T, double& s) {
  const double hP = h * P;
  const double h2 = h * h;
  const double P2 = P * P;
  const double h2P2 = h2 * P2;
  // At h = 1300 and P = 500 this gives about 0.876 lb/ft³.
  rho = -0.042661 + 3.0892e-05 * h + 0.0062923 * P - 3.4891e-06 * hP;
  // fitted in °F, +459.67 to °R
  T = -550.34 - 0.39473 * h + 1.6795 * P - 0.0011363 * hP + 0.00093611 * h2 - 0.00041249 * P2 +
      2.0849e-10 * h2P2 + 459.67;
  s = -0.473 + 0.00247 * h - 0.00027302 * P - 3.1543e-07 * hP - 5.6242e-07 * h2 + 2.8235e-07 * P2 +
      8.9539e-14 * h2P2;
  return 0;
}
