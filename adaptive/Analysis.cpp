#include "adaptive/Analysis.h"

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <vector>

namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
// Dynamic size with a fixed upper bound: storage on the stack, no heap.
using StackMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor,
                                  kStackInverseMax, kStackInverseMax>;

bool Overlap(const double* a, int na, const double* b, int nb) {
  return a < b + nb && b < a + na;
}

template <class Matrix>
int Invert(const double* in, int size, double* out) {
  Matrix m = Eigen::Map<const RowMatrix>(in, size, size);
  const Eigen::FullPivLU<Matrix> lu(m);
  if (!lu.isInvertible()) return kAnalysisSingular;
  const Matrix inverse = lu.inverse();
  if (!inverse.allFinite()) return kAnalysisSingular;
  Eigen::Map<RowMatrix>(out, size, size) = inverse;
  return kAnalysisOk;
}

}  // namespace

int MatrixMul(const double* X, const double* Y, int rowsX, int colsX, int colsY, double* out) {
  if (rowsX < 1 || colsX < 1 || colsY < 1) return kAnalysisBadSize;
  const Eigen::Map<const RowMatrix> x(X, rowsX, colsX);
  const Eigen::Map<const RowMatrix> y(Y, colsX, colsY);
  Eigen::Map<RowMatrix> o(out, rowsX, colsY);
  const int n = rowsX * colsY;
  if (Overlap(out, n, X, rowsX * colsX) || Overlap(out, n, Y, colsX * colsY)) {
    const RowMatrix product = x * y;  // through a temporary when the result overwrites an operand
    o = product;
  } else {
    o.noalias() = x * y;
  }
  return kAnalysisOk;
}

int InvMatrix(const double* in, int size, double* out) {
  if (size < 1) return kAnalysisBadSize;
  return size <= kStackInverseMax ? Invert<StackMatrix>(in, size, out)
                                  : Invert<RowMatrix>(in, size, out);
}

int Transpose(const double* in, int rows, int cols, double* out) {
  if (rows < 1 || cols < 1) return kAnalysisBadSize;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < cols; ++j) out[j * rows + i] = in[i * cols + j];
  return kAnalysisOk;
}

int Add1D(const double* x, const double* y, int n, double* out) {
  if (n < 0) return kAnalysisBadSize;
  for (int i = 0; i < n; ++i) out[i] = x[i] + y[i];
  return kAnalysisOk;
}

int Sub1D(const double* x, const double* y, int n, double* out) {
  if (n < 0) return kAnalysisBadSize;
  for (int i = 0; i < n; ++i) out[i] = x[i] - y[i];
  return kAnalysisOk;
}

int Copy1D(const double* in, int n, double* out) {
  if (n < 0) return kAnalysisBadSize;
  for (int i = 0; i < n; ++i) out[i] = in[i];
  return kAnalysisOk;
}

int Clear1D(double* a, int n) {
  if (n < 0) return kAnalysisBadSize;
  for (int i = 0; i < n; ++i) a[i] = 0.0;
  return kAnalysisOk;
}

int Convolve(const double* x, int nx, const double* y, int ny, double* out) {
  if (nx < 1 || ny < 1) return kAnalysisBadSize;
  // from the highest power down: out[k] reads x[k - j] <= x[k] only, so out may be x
  for (int k = nx + ny - 2; k >= 0; --k) {
    double sum = 0.0;
    const int jLo = k - (nx - 1) > 0 ? k - (nx - 1) : 0;
    const int jHi = k < ny - 1 ? k : ny - 1;
    for (int j = jLo; j <= jHi; ++j) sum += x[k - j] * y[j];
    out[k] = sum;
  }
  return kAnalysisOk;
}

int Shift(const double* in, int n, int k, double* out) {
  if (n < 0 || k < 0) return kAnalysisBadSize;
  for (int i = n - 1; i >= k; --i) out[i] = in[i - k];
  for (int i = 0; i < k && i < n; ++i) out[i] = 0.0;
  return kAnalysisOk;
}

int Sum1D(const double* in, int n, double* sum) {
  if (n < 0) return kAnalysisBadSize;
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += in[i];
  *sum = s;
  return kAnalysisOk;
}

int WhiteNoise(int n, double a, int seed, double* out) {
  if (n < 0) return kAnalysisBadSize;
  if (seed < 0) return kAnalysisBadSeed;
  std::mt19937 engine(static_cast<std::mt19937::result_type>(seed));
  constexpr double kTwoTo32 = 4294967296.0;
  for (int i = 0; i < n; ++i) out[i] = a * (2.0 * static_cast<double>(engine()) / kTwoTo32 - 1.0);
  return kAnalysisOk;
}
