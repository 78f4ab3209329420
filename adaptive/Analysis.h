// Vector and matrix operations used by the adaptive loops. Arrays are plain doubles; matrices are
// row-major.
#pragma once

// Sets the first n elements of a to zero.
int Clear1D(double* a, int n);
