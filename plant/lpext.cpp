#include "plant/lpext.h"

int lpext(double w, double Px, double Pc, double hx, double hc, double& ext1, double& ext2,
          double& ext3, double& press1, double& press2, double& enth1, double& enth2,
          double& enth3) {
  // extraction flows, lb/s
  ext1 = 0.0997993 * w - 1.04759 - 6.8253e-5 * w * w + 6.14e-8 * w * w * w;
  ext2 = 0.0848847 * w - 6.73762 - 1.3439e-5 * w * w;
  ext3 = 0.0175669 * w + 4.9696 + 3.0622e-5 * w * w;

  // pressures, psia: the extraction 1 stage pressure p1 scales with the sum of the crossover and
  // condenser pressures; its drain pressure is a cubic of p1
  const double p1 = 0.13571 * (Px + Pc);
  press2 = 0.029372 * (Px + Pc);
  press1 = 0.63009 - 0.070492 * p1 + 0.0063411 * p1 * p1 - 0.0001298 * p1 * p1 * p1;

  // enthalpies, Btu/lb, as fractions of the sum of crossover and exhaust enthalpies
  enth1 = 0.498953 * (hx + hc);
  enth2 = 0.458364 * (hx + hc);
  enth3 = 0.533921 * (hx + hc);
  return 0;
}
