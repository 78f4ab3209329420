#include "plant/ipext.h"

int ipext(double wrh, double Px, double hrh, double hx, double& ext1, double& ext2,
          double& ext1Enth, double& Phh) {
  // extraction flows, lb/s
  ext1 = 0.0272665 * wrh + 1.72456 + 2.7797e-5 * wrh * wrh;
  ext2 = 0.17584 * wrh - 22.88702 - 1.9372e-4 * wrh * wrh + 1.0479e-7 * wrh * wrh * wrh;
  // extraction 1 leaves partway down the IP expansion: about the mean of inlet and exhaust
  ext1Enth = 0.503488 * (hrh + hx);
  // HP heater shell pressure, psia
  Phh = 32.43505 - 0.4506405 * Px + 0.006851933 * Px * Px - 1.646941e-5 * Px * Px * Px;
  return 0;
}
