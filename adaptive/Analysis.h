// Vector and matrix operations used by the adaptive loops. Arrays are plain doubles; an n x m matrix
// is n*m doubles in row-major order (element (i, j) at i*m + j). Every operation returns a status:
// kAnalysisOk, or an error code that leaves its output untouched.
#pragma once

inline constexpr int kAnalysisOk = 0;
inline constexpr int kAnalysisBadSize = -1;   // a size below its minimum
inline constexpr int kAnalysisSingular = -2;  // an exactly zero pivot, or an inverse not finite
inline constexpr int kAnalysisBadSeed = -3;   // a negative seed

// out (rowsX x colsY) = X (rowsX x colsX) * Y (colsX x colsY). out may overlap X or Y.
int MatrixMul(const double* X, const double* Y, int rowsX, int colsX, int colsY, double* out);

// out = in^-1 (size x size), for every matrix whose inverse double precision can hold, however
// badly scaled. Refuses (kAnalysisSingular, writing nothing) only a pivot that is exactly 0 or a
// result that is not finite. Matrices up to kStackInverseMax on a side are inverted without the
// heap.
//
// Every element of the result is the one that this order of operations gives, to the last bit, on
// every build (no fused multiply-add; the vector instructions of a wider target change no bit):
//  1. LU with partial pivoting, unblocked, on a copy a of in: for k = 0 .. n-1, the pivot row p is
//     the first i >= k of largest |a[i][k]|; rows k and p are swapped whole; then for i = k+1 ..
//     n-1 in order, l = a[i][k] / a[k][k] is stored in a[i][k] and, for j = k+1 .. n-1 in order,
//     a[i][j] = a[i][j] - l * a[k][j].
//  2. Column c of the inverse (c = 0 .. n-1) solves L U x = P e_c. Forward: y is 0 above the row f
//     that P sends e_c to, y[f] = 1, and for i = f+1 .. n-1, y[i] = 0 - sum of l[i][j] * y[j]
//     subtracted for j = f .. i-1 in order. Back: for i = n-1 down to 0, x[i] = (y[i] - the sum of
//     u[i][j] * x[j] subtracted for j = i+1 .. n-1 in order) / u[i][i].
// The work is not all done as written: columns are solved side by side, a term with an exactly
// zero factor is skipped and a division by exactly 1 is not made, where Analysis.cpp shows that
// this changes no bit of an accepted result and accepts or refuses the same matrices.
inline constexpr int kStackInverseMax = 40;
int InvMatrix(const double* in, int size, double* out);

// out (cols x rows) = in (rows x cols) transposed. out must not overlap in.
int Transpose(const double* in, int rows, int cols, double* out);

// Element-wise over n elements; out may be the same array as x (or y).
int Add1D(const double* x, const double* y, int n, double* out);
int Sub1D(const double* x, const double* y, int n, double* out);
int Copy1D(const double* in, int n, double* out);
int Clear1D(double* a, int n);

// Full linear convolution: out has nx + ny - 1 elements, out[k] = sum_i x[i] * y[k - i]. out may be
// the same array as x (it is written from the highest index down), not y.
int Convolve(const double* x, int nx, const double* y, int ny, double* out);

// out[i] = in[i - k] for i >= k, out[0 .. k-1] = 0, over n elements. out may be the same array as in.
int Shift(const double* in, int n, int k, double* out);

int Sum1D(const double* in, int n, double* sum);

// n samples uniform in [-a, a]: a std::mt19937 engine seeded with `seed` gives x_i, and sample i is
// a * (2 x_i / 2^32 - 1). The same seed gives the same samples on every build and platform.
int WhiteNoise(int n, double a, int seed, double* out);
