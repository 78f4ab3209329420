#include "adaptive/Analysis.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

using RowMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

bool Overlap(const double* a, int na, const double* b, int nb) {
  return a < b + nb && b < a + na;
}

// The inversion works on rows of kLanes doubles at a time, with the vector extensions of GCC and
// Clang: every lane is one element of the result, computed with exactly the operations of the
// scalar order stated in Analysis.h (a vector product or difference is the lanes' own products or
// differences, each rounded alone; this file is compiled without contraction into fused
// multiply-adds). The width follows the target and changes no bit.
#if defined(__AVX__)
constexpr int kLanes = 4;
#else
constexpr int kLanes = 2;
#endif
typedef double Vec __attribute__((vector_size(kLanes * sizeof(double))));
// The substitutions keep a chunk of one row in registers while the terms of the row are subtracted:
// at most kMaxChunk vectors, and a row of more is cut into nearly equal chunks (so that each has
// enough independent additions to fill the pipeline). The forward substitution uses chunks of
// kForwardChunk vectors, which skip more of its known zeros.
constexpr int kMaxChunk = 12;
constexpr int kForwardChunk = 8 / kLanes;
// the loops over a chunk's vectors are unrolled whole, so that its accumulators stay in registers
#define CALDA_UNROLL _Pragma("GCC unroll 16")

// Rows of the scratch are `ld` doubles apart, ld = n rounded up to whole vectors, and 64-byte
// aligned arrays keep every row's vectors aligned. The columns beyond n are padding: they start
// at 0 and take part in the vector operations, but never in the result.
constexpr int RowStride(int n) { return (n + kLanes - 1) / kLanes * kLanes; }

inline Vec Load(const double* p) {
  Vec v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(double* p, Vec v) { std::memcpy(p, &v, sizeof v); }

// Scratch of an inversion (n rows of ld doubles each): the LU factors, the row permutation, the
// result and the lists of nonzero columns (IndexSpace(n) ints), on the stack up to
// kStackInverseMax on a side and on the heap beyond.
struct InverseScratch {
  double* lu;
  int* perm;
  double* inv;
  int* idx;
};
constexpr int IndexSpace(int n) { return n * n + 3 * n; }

// Columns kb .. kb + NV kLanes - 1 of row i of a substitution: z[i][k] -= f[i][j] z[j][k] for the
// columns j of the list, in order, with the factors f of the forward substitution (l) or of the
// back substitution (u); the back substitution then divides: z[i][k] /= u[i][i] (x / 1 is x: not
// divided).
template <int NV, bool Divide>
inline void SubstituteBlock(const double* a, double* z, int ld, int i, int kb, const int* js, int count) {
  Vec acc[NV];
  double* zi = z + i * ld + kb;
  CALDA_UNROLL for (int v = 0; v < NV; ++v) acc[v] = Load(zi + v * kLanes);
  const double* fi = a + i * ld;
  for (int t = 0; t < count; ++t) {
    const int j = js[t];
    const double f = fi[j];
    const double* zj = z + j * ld + kb;
    CALDA_UNROLL for (int v = 0; v < NV; ++v) acc[v] -= f * Load(zj + v * kLanes);
  }
  if constexpr (Divide) {
    const double d = fi[i];
    if (d != 1.0) {
      CALDA_UNROLL for (int v = 0; v < NV; ++v) acc[v] /= d;
    }
  }
  CALDA_UNROLL for (int v = 0; v < NV; ++v) Store(zi + v * kLanes, acc[v]);
}
template <int NV>
inline void ForwardBlock(const double* a, double* z, int ld, int i, int kb, const int* js, int count) {
  SubstituteBlock<NV, false>(a, z, ld, i, kb, js, count);
}
template <int NV>
inline void BackBlock(const double* a, double* z, int ld, int i, int kb, const int* js, int count) {
  SubstituteBlock<NV, true>(a, z, ld, i, kb, js, count);
}

// Back substitution of row i over all its ld columns, chunk by chunk.
template <int... NV>
void BackRowImpl(const double* a, double* z, int ld, int i, const int* js, int count,
                 std::integer_sequence<int, NV...>) {
  using Fn = void (*)(const double*, double*, int, int, int, const int*, int);
  static constexpr Fn kChunk[] = {&BackBlock<NV + 1>...};
  const int nv = ld / kLanes;
  const int chunks = (nv + kMaxChunk - 1) / kMaxChunk;
  int kb = 0;
  for (int c = 0; c < chunks; ++c) {
    const int size = nv / chunks + (c < nv % chunks ? 1 : 0);
    kChunk[size - 1](a, z, ld, i, kb, js, count);
    kb += size * kLanes;
  }
}
void BackRow(const double* a, double* z, int ld, int i, const int* js, int count) {
  BackRowImpl(a, z, ld, i, js, count, std::make_integer_sequence<int, kMaxChunk>{});
}

// LU factorisation with partial pivoting and the inverse from it; see InvMatrix for the order of
// operations, which fixes every rounding of the result.
//
// Terms that are exactly zero are skipped where that provably changes no bit of an accepted
// result, and no refusal:
//  - A term f g with one factor +-0 and the other finite is +-0. In the substitutions the running
//    values start at 0 or 1, and a difference is -0 only when its first operand is, so they are
//    never -0: there x - (+-0) is x, and the term changes nothing. In the factorisation it can
//    change a zero's sign at most, and the signs of zeros in the factors reach no other value:
//    pivots are compared by magnitude, and a zero there as an operand gives either a zero again or
//    the other operand's value exactly (x - 0, 0 - t, 0 / p), whatever its sign; so the factors
//    keep every nonzero bit, and their zeros are skipped in the substitutions anyway.
//  - The other factor, where it is not finite, would have made the term NaN. In the substitutions
//    it is an element of row j of z, and a non-finite value stays so through the rest of its row:
//    the inverse is refused either way. In the factorisation, l = 0 skips row i at step k only
//    when every u[k][j] (j > k) is finite: one that is not makes row k of the inverse non-finite
//    (each of its elements subtracts u[k][j] times an element of row j), so the inverse is refused
//    at once; and u[k][j] = 0 skips column j for any l, as a non-finite l makes the inverse
//    non-finite (see the forward substitution).
//  - x / 1 is x for every x but NaN, and a NaN in the factors or the result is refused either way.
int InvertLu(const double* in, int n, double* out, InverseScratch w) {
  const int ld = RowStride(n);
  double* a = w.lu;
  for (int i = 0; i < n; ++i) {
    double* ai = a + i * ld;
    std::memcpy(ai, in + i * n, n * sizeof(double));
    for (int j = n; j < ld; ++j) ai[j] = 0.0;
  }
  for (int i = 0; i < n; ++i) w.perm[i] = i;

  // factorisation, column by column: P in = L U, L unit lower below the diagonal of a, U on and
  // above it
  int* cols = w.idx;  // the nonzero columns of the pivot row beyond the pivot
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[i * ld + k]) > std::fabs(a[p * ld + k])) p = i;  // the first on ties
    const double pivot = a[p * ld + k];
    if (pivot == 0.0) return kAnalysisSingular;
    if (p != k) {
      for (int j = 0; j < ld; ++j) std::swap(a[k * ld + j], a[p * ld + j]);
      std::swap(w.perm[k], w.perm[p]);
    }
    const double* ak = a + k * ld;
    int nc = 0;
    for (int j = k + 1; j < n; ++j) {
      if (!std::isfinite(ak[j])) return kAnalysisSingular;
      if (ak[j] != 0.0) cols[nc++] = j;
    }
    // by the list where it is short, else columns k + 1 .. n - 1 of each row below: one by one up
    // to a whole vector, then by vectors (over the padding too)
    const bool byList = 2 * nc <= n - 1 - k;
    const int jv = std::min(RowStride(k + 1), n);
    for (int i = k + 1; i < n; ++i) {
      double* ai = a + i * ld;
      const double l = pivot == 1.0 ? ai[k] : ai[k] / pivot;
      ai[k] = l;
      if (l == 0.0) continue;
      if (byList) {
        for (int t = 0; t < nc; ++t) ai[cols[t]] -= l * ak[cols[t]];
      } else {
        for (int j = k + 1; j < jv; ++j) ai[j] -= l * ak[j];
        for (int j = RowStride(k + 1); j < ld; j += kLanes) Store(ai + j, Load(ai + j) - l * Load(ak + j));
      }
    }
  }

  // the nonzero columns of each row of L (j < i) and of U (j > i), in order
  int* lists = w.idx + n;
  int* lowCount = lists + n * n;
  int* upCount = lowCount + n;
  for (int i = 0; i < n; ++i) {
    const double* ai = a + i * ld;
    int* js = lists + i * n;
    int c = 0;
    for (int j = 0; j < i; ++j)
      if (ai[j] != 0.0) js[c++] = j;
    lowCount[i] = c;
    for (int j = i + 1; j < n; ++j)
      if (ai[j] != 0.0) js[c++] = j;
    upCount[i] = c - lowCount[i];
  }

  // The inverse is solved for the columns in the order of the rows that P sends them to: column k
  // of z solves L U z = e_k, and z[.][k] is column perm[k] of the inverse (P in = L U, so
  // in^-1 = U^-1 L^-1 P). Columns are solved side by side, which changes no operation of any one
  // column: each element still takes its terms in the order of j.
  double* z = w.inv;
  std::memset(z, 0, static_cast<std::size_t>(n) * ld * sizeof(double));
  for (int i = 0; i < n; ++i) z[i * ld + i] = 1.0;
  // y = L^-1 e_k: y is 0 above row k and 1 there, and the terms that the stated order subtracts
  // for j < k (from y[i] = 0 for i > k, or 1 for i = k) are l * 0 = +-0, which leave the 0 or the
  // 1 as it is. Such terms are skipped where a block of columns allows (from j = the block's first
  // column on). A non-finite l would make them NaN instead, but it makes column j of z non-finite
  // as well (z[i][j] gets l * 1), and so the whole inverse is refused either way. Within a block,
  // only the listed columns (l[i][j] != 0) are taken, as above.
  for (int i = 1; i < n; ++i) {
    const int* js = lists + i * n;
    const int count = lowCount[i];
    int t = 0;  // the first listed column of the block
    int kb = 0;
    for (; kb + kForwardChunk * kLanes <= i; kb += kForwardChunk * kLanes) {
      while (t < count && js[t] < kb) ++t;
      ForwardBlock<kForwardChunk>(a, z, ld, i, kb, js + t, count - t);
    }
    for (; kb < i; kb += kLanes) {
      while (t < count && js[t] < kb) ++t;
      ForwardBlock<1>(a, z, ld, i, kb, js + t, count - t);
    }
  }
  // z = U^-1 y
  for (int i = n - 1; i >= 0; --i) BackRow(a, z, ld, i, lists + i * n + lowCount[i], upCount[i]);
  // Finite throughout: x - x is 0 for every finite x and NaN for the others, and a sum of them is
  // 0 only if all are. The padding is included: it stays 0 unless a factor is not finite or a
  // pivot is NaN, which makes the inverse non-finite as well.
  Vec check{};
  for (int i = 0; i < n * ld; i += kLanes) {
    const Vec v = Load(z + i);
    check += v - v;
  }
  for (int t = 0; t < kLanes; ++t)
    if (check[t] != 0.0) return kAnalysisSingular;
  bool swapped = false;
  for (int k = 0; k < n; ++k) swapped = swapped || w.perm[k] != k;
  for (int i = 0; i < n; ++i) {
    const double* zi = z + i * ld;
    double* oi = out + i * n;
    if (swapped) {
      for (int k = 0; k < n; ++k) oi[w.perm[k]] = zi[k];
    } else {
      std::memcpy(oi, zi, n * sizeof(double));
    }
  }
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
    static_assert(kStackInverseMax % kLanes == 0);
    alignas(64) double lu[kStackInverseMax * kStackInverseMax];
    alignas(64) double inv[kStackInverseMax * kStackInverseMax];
    int perm[kStackInverseMax];
    int idx[IndexSpace(kStackInverseMax)];
    return InvertLu(in, size, out, {lu, perm, inv, idx});
  }
  const std::size_t n2 = static_cast<std::size_t>(size) * RowStride(size);
  std::vector<double> lu(n2), inv(n2);
  std::vector<int> perm(size), idx(IndexSpace(size));
  return InvertLu(in, size, out, {lu.data(), perm.data(), inv.data(), idx.data()});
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
