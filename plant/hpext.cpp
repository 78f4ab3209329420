/*
 * Evaluates a straight line for the bleed and a cubic for the extraction.
 */
#include "plant/hpext.h"

int hpext(double w, double& bleed, double& ext) {
  bleed = 0.0108 * w + 17.15813;
  ext = 0.09513 * w - 7.17593 - 8.6643e-5 * w * w + 6.187e-8 * w * w * w;
  return 0;
}
