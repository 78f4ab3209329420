#include "adaptive/Analysis.h"

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

bool Overlap(const double* a, int na, const double* b, int nb) {
  return a < b + nb && b < a + na;
}

// Scratch of an inversion: the LU factors, the row permutation and the result, on the stack up to
// kStackInverseMax on a side and on the heap beyond.
struct InverseScratch {
  double* lu;
  int* perm;
  double* inv;
};

// LU factorisation with partial pivoting and the inverse from it; see InvMatrix for the order of
// operations, which fixes every rounding of the result.
int InvertLu(const double* in, int n, double* out, InverseScratch w) {
  double* a = w.lu;
  for (int i = 0; i < n * n; ++i) a[i] = in[i];
  for (int i = 0; i < n; ++i) w.perm[i] = i;

  // factorisation, column by column: P in = L U, L unit lower below the diagonal of a, U on and
  // above it
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;  // the first on ties
    const double pivot = a[p * n + k];
    if (pivot == 0.0) return kAnalysisSingular;
    if (p != k) {
      for (int j = 0; j < n; ++j) std::swap(a[k * n + j], a[p * n + j]);
      std::swap(w.perm[k], w.perm[p]);
    }
    for (int i = k + 1; i < n; ++i) {
      const double l = a[i * n + k] / pivot;
      a[i * n + k] = l;
      for (int j = k + 1; j < n; ++j) a[i * n + j] -= l * a[k * n + j];
    }
  }

  // column c of the inverse solves L U x = P e_c: forward, then back substitution. The columns are
  // solved side by side (the innermost loop runs over c), which changes no operation of any one
  // column: each element still takes its terms in the order of j.
  double* x = w.inv;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < n; ++c) x[i * n + c] = w.perm[i] == c ? 1.0 : 0.0;
  // y = L^-1 P e_c. Above the row f that P sends e_c to, y stays 0 and the terms subtracted there
  // are all +-0 (l * 0), which leave a 0 or a 1 as they are: the same as starting the sum at f + 1.
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double l = a[i * n + j];
      for (int c = 0; c < n; ++c) x[i * n + c] -= l * x[j * n + c];
    }
  // x = U^-1 y
  for (int i = n - 1; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) {
      const double u = a[i * n + j];
      for (int c = 0; c < n; ++c) x[i * n + c] -= u * x[j * n + c];
    }
    const double d = a[i * n + i];
    for (int c = 0; c < n; ++c) x[i * n + c] /= d;
  }
  for (int i = 0; i < n * n; ++i)
    if (!std::isfinite(x[i])) return kAnalysisSingular;
  for (int i = 0; i < n * n; ++i) out[i] = x[i];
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
  if (size <= kStackInverseMax) {
    double lu[kStackInverseMax * kStackInverseMax];
    double inv[kStackInverseMax * kStackInverseMax];
    int perm[kStackInverseMax];
    return InvertLu(in, size, out, {lu, perm, inv});
  }
  const std::size_t n2 = static_cast<std::size_t>(size) * size;
  std::vector<double> lu(n2), inv(n2);
  std::vector<int> perm(size);
  return InvertLu(in, size, out, {lu.data(), perm.data(), inv.data()});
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
