// The analysis operations with the semantics the adaptive loops rely on: row-major products and
// inverse, full convolution, shifts, in-place use where allowed, and the pinned white noise.
#include "adaptive/Analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "tests/support/alloc_counter.h"

namespace {

TEST(Analysis, MatrixProductIsRowMajorAndMayOverwriteAnOperand) {
  const double X[] = {1, 2, 3, 4, 5, 6};  // 2 x 3
  const double Y[] = {1, 0, 0, 1, 1, 1};  // 3 x 2
  double out[4];
  EXPECT_EQ(MatrixMul(X, Y, 2, 3, 2, out), kAnalysisOk);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{4, 5, 10, 11}));
  double S[] = {1, 2, 3, 4};  // S <- S S
  MatrixMul(S, S, 2, 2, 2, S);
  EXPECT_EQ(std::vector<double>(S, S + 4), (std::vector<double>{7, 10, 15, 22}));
}

TEST(Analysis, TransposeAndElementWise) {
  const double in[] = {1, 2, 3, 4, 5, 6};  // 2 x 3
  double t[6];
  Transpose(in, 2, 3, t);
  EXPECT_EQ(std::vector<double>(t, t + 6), (std::vector<double>{1, 4, 2, 5, 3, 6}));
  double x[] = {1, 2, 3};
  const double y[] = {0.5, 0.5, 0.5};
  Add1D(x, y, 3, x);
  Sub1D(x, y, 2, x);
  EXPECT_EQ(std::vector<double>(x, x + 3), (std::vector<double>{1, 2, 3.5}));
  double sum = 0.0;
  Sum1D(x, 3, &sum);
  EXPECT_EQ(sum, 6.5);
}

TEST(Analysis, ConvolutionIsTheFullPolynomialProduct) {
  const double x[] = {1, 2};      // 1 + 2 q^-1
  const double y[] = {1, 3, -1};  // 1 + 3 q^-1 - q^-2
  double out[4];
  Convolve(x, 2, y, 3, out);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{1, 5, 5, -2}));
  double inPlace[4] = {1, 2, 0, 0};  // out may be x
  Convolve(inPlace, 2, y, 3, inPlace);
  EXPECT_EQ(std::vector<double>(inPlace, inPlace + 4), (std::vector<double>{1, 5, 5, -2}));
}

TEST(Analysis, ShiftMovesTowardHigherIndicesInPlace) {
  double h[] = {1, 2, 3, 4};
  Shift(h, 4, 1, h);
  EXPECT_EQ(std::vector<double>(h, h + 4), (std::vector<double>{0, 1, 2, 3}));
  Shift(h, 4, 2, h);
  EXPECT_EQ(std::vector<double>(h, h + 4), (std::vector<double>{0, 0, 0, 1}));
}

// A Hilbert-like matrix of size n, well away from singular for small n.
std::vector<double> TestMatrix(int n) {
  std::vector<double> a(static_cast<std::size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i * n + j] = (i == j ? n : 0.0) + 1.0 / (1.0 + i + j);
  return a;
}

TEST(Analysis, InverseTimesTheMatrixIsTheIdentity) {
  for (int n : {1, 3, 25, 45}) {  // 45: beyond the stack bound, through the heap
    const std::vector<double> a = TestMatrix(n);
    std::vector<double> inv(a.size()), prod(a.size());
    ASSERT_EQ(InvMatrix(a.data(), n, inv.data()), kAnalysisOk) << n;
    MatrixMul(a.data(), inv.data(), n, n, n, prod.data());
    // diagonally dominant: condition number below 3, so a few hundred eps per element at most
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_NEAR(prod[i * n + j], i == j ? 1.0 : 0.0, 1e-13) << n;
  }
}

// Only an exactly zero pivot or an inverse that is not finite is refused; a tiny pivot is not.
TEST(Analysis, SingularMatrixIsRefusedAndTheOutputUntouched) {
  const double subnormal = 1e-310;  // its reciprocal overflows
  const std::vector<std::vector<double>> refused = {
      {1, 2, 2, 4}, {subnormal, 0, 0, 1}, {1, NAN, 0, 1}, {0, 0, 0, 0}};
  for (const std::vector<double>& a : refused) {
    double out[] = {9, 9, 9, 9};
    EXPECT_EQ(InvMatrix(a.data(), 2, out), kAnalysisSingular) << a[0] << " " << a[1];
    EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>(4, 9.0)));
  }
  // a column scaled by 2^-100 is inverted exactly: the row of the inverse scales by 2^100
  const double tiny = std::ldexp(1.0, -100);
  const double a[] = {2, 1 * tiny, 1, 1 * tiny};
  double out[4];
  ASSERT_EQ(InvMatrix(a, 2, out), kAnalysisOk);
  const double big = std::ldexp(1.0, 100);
  EXPECT_EQ(std::vector<double>(out, out + 4), (std::vector<double>{1, -1, -big, 2 * big}));
}

// Row swaps at the first three steps (the pivots 2 of -2 and -2, 2 of 2 and 0, 1 of 1 and 1 are
// rows 1, 2 and 3), and every rounding exact: the inverse is the exact one.
TEST(Analysis, InverseAfterRowSwapsIsExact) {
  const double a[] = {0, 0, 1, 4, -2, -1, 4, 0, 0, 2, -1, 0, -2, 0, 0, 2};
  const double want[] = {7.0 / 32, -1.0 / 16, -1.0 / 32, -7.0 / 16, 1.0 / 16, 1.0 / 8,
                         9.0 / 16, -1.0 / 8,  1.0 / 8,   1.0 / 4,   1.0 / 8,  -1.0 / 4,
                         7.0 / 32, -1.0 / 16, -1.0 / 32, 1.0 / 16};
  double out[16];
  ASSERT_EQ(InvMatrix(a, 4, out), kAnalysisOk);
  EXPECT_EQ(std::vector<double>(out, out + 16), std::vector<double>(want, want + 16));
}

// The order of operations of Analysis.h, as written there, one column at a time.
int StatedOrderInverse(const std::vector<double>& in, int n, std::vector<double>& out) {
  std::vector<double> a = in;
  std::vector<int> perm(n);
  for (int i = 0; i < n; ++i) perm[i] = i;
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
    if (a[p * n + k] == 0.0) return kAnalysisSingular;
    for (int j = 0; j < n; ++j) std::swap(a[k * n + j], a[p * n + j]);
    std::swap(perm[k], perm[p]);
    for (int i = k + 1; i < n; ++i) {
      const double l = a[i * n + k] / a[k * n + k];
      a[i * n + k] = l;
      for (int j = k + 1; j < n; ++j) a[i * n + j] = a[i * n + j] - l * a[k * n + j];
    }
  }
  std::vector<double> x(in.size()), y(n), col(n);
  for (int c = 0; c < n; ++c) {
    int f = 0;
    while (perm[f] != c) ++f;
    for (int i = 0; i < n; ++i) y[i] = i == f ? 1.0 : 0.0;
    for (int i = f + 1; i < n; ++i) {
      double v = 0.0;
      for (int j = f; j < i; ++j) v = v - a[i * n + j] * y[j];
      y[i] = v;
    }
    for (int i = n - 1; i >= 0; --i) {
      double v = y[i];
      for (int j = i + 1; j < n; ++j) v = v - a[i * n + j] * col[j];
      col[i] = v / a[i * n + i];
    }
    for (int i = 0; i < n; ++i) x[i * n + c] = col[i];
  }
  for (double v : x)
    if (!std::isfinite(v)) return kAnalysisSingular;
  out = x;
  return kAnalysisOk;
}

// The inverse is computed by vectors, with the substitutions' rows in chunks, skipping exactly
// zero terms and divisions by 1: it is still the stated order's, to the last bit, and it refuses
// the same matrices. Every size up to beyond the stack bound (all vector tails and chunkings), row
// swaps, sparse rows with zeros of both signs and unit pivots, and entries that are not finite.
TEST(Analysis, InverseIsTheStatedOrderToTheLastBit) {
  std::mt19937 rng(11);
  const auto uniform = [&] { return static_cast<double>(rng()) / 4294967296.0 * 2.0 - 1.0; };
  const double sparse[] = {0.0, 0.0, 0.0, 0.0, -0.0, 1.0, -1.0, 0.5, 3.0, 1e-300, 1e300};
  int accepted = 0, cases = 0;
  for (int n = 1; n <= 41; ++n) {
    for (int kind = 0; kind < 4; ++kind) {
      std::vector<double> a(static_cast<std::size_t>(n) * n);
      for (double& v : a) v = kind == 0 ? uniform() : sparse[rng() % 11];
      if (kind >= 1)
        for (int i = 0; i < n; ++i) a[i * n + (i + 3 * kind) % n] = rng() % 2 ? 1.0 : uniform();
      if (kind == 3) a[rng() % a.size()] = rng() % 2 ? INFINITY : NAN;
      std::vector<double> want(a.size(), 7.0), got(a.size(), 7.0);
      const int stated = StatedOrderInverse(a, n, want);
      ASSERT_EQ(InvMatrix(a.data(), n, got.data()), stated) << n << " " << kind;
      ASSERT_EQ(std::memcmp(want.data(), got.data(), a.size() * sizeof(double)), 0) << n << " " << kind;
      accepted += stated == kAnalysisOk;
      ++cases;
    }
  }
  EXPECT_GT(accepted, cases / 2);  // most are invertible: the comparison is of results
}

TEST(Analysis, ProductAndInverseOfDesignSizeUseNoHeap) {
  const int n = 37;  // the largest Sylvester matrix of a design
  const std::vector<double> a = TestMatrix(n);
  std::vector<double> inv(a.size()), v(n, 1.0), out(n);
  const std::size_t before = alloc_counter::Count();
  InvMatrix(a.data(), n, inv.data());
  MatrixMul(inv.data(), v.data(), n, n, 1, out.data());
  EXPECT_EQ(alloc_counter::Count() - before, 0u);
}

// The engine's 10000th output from its default seed 5489 is fixed by the C++ standard
// (4123659995), so the noise is the same on every standard library.
TEST(Analysis, WhiteNoiseIsPinnedToTheStandardEngine) {
  std::vector<double> w(10000);
  ASSERT_EQ(WhiteNoise(10000, 1.0, 5489, w.data()), kAnalysisOk);
  EXPECT_EQ(w.back(), 2.0 * 4123659995.0 / 4294967296.0 - 1.0);
}

TEST(Analysis, WhiteNoiseIsDeterministicAndUniform) {
  const int n = 20000;
  const double a = 0.5;
  std::vector<double> w1(n), w2(n), w3(n);
  WhiteNoise(n, a, 3, w1.data());
  WhiteNoise(n, a, 3, w2.data());
  WhiteNoise(n, a, 4, w3.data());
  EXPECT_EQ(w1, w2);
  EXPECT_NE(w1, w3);
  double mean = 0.0, lo = a, hi = -a;
  for (double x : w1) {
    mean += x / n;
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_GE(lo, -a);
  EXPECT_LE(hi, a);
  // uniform on [-a, a]: standard deviation a / sqrt(3), of the mean a / sqrt(3 n) = 0.002: 5 sigma
  EXPECT_NEAR(mean, 0.0, 0.01);
  EXPECT_LT(lo, -0.99 * a);  // and it fills the range
  EXPECT_GT(hi, 0.99 * a);
  double none[1] = {7.0};
  EXPECT_EQ(WhiteNoise(1, a, -1, none), kAnalysisBadSeed);
  EXPECT_EQ(none[0], 7.0);
}

}  // namespace
