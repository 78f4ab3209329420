#include "adaptive/Analysis.h"

int Clear1D(double* a, int n) {
  for (int i = 0; i < n; ++i) a[i] = 0.0;
  return 0;
}
