/*
 * Recursive least squares, a second-order filter and small signal helpers, all working on arrays
 * the caller owns. RlsAlloc sizes a parameter set; RlsStep then runs once per sample, measuring
 * the prediction error, handing scaled copies to RlsUpdate and shifting the regressor. That shift
 * prepares the following call, so the same phi must come back each sample with NA and NB
 * unchanged.
 */
#include "adaptive/FuncGlob.h"

#include <cmath>
#include <limits>
#include <new>

#include "adaptive/Analysis.h"

namespace {

// Widens before multiplying, so the product is formed in size_t. A negative n would wrap to a huge
// size, which is why callers test n < 1 first.
std::size_t Square(int n) { return static_cast<std::size_t>(n) * static_cast<std::size_t>(n); }

}  // namespace

int RlsAlloc(int n, std::vector<double>& theta, std::vector<double>& phi, std::vector<double>& P,
             double p0, RlsWork& work) {
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  auto release = [&] {
    std::vector<double>().swap(phi);
    std::vector<double>().swap(theta);
    std::vector<double>().swap(P);
    work = RlsWork{};
  };
  if (n < 1) {
    release();
    return 0;
  }
  try {
    phi.assign(n, 0.0);
    theta.assign(n, 0.0);
    P.assign(Square(n), 0.0);
    work.K.assign(n, 0.0);
    work.M.assign(Square(n), 0.0);
    work.phiScaled.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    release();
    return 0;
  }
  // Diagonal of a row-major matrix: n = 3 sets elements 0, 4 and 8.
  for (int i = 0; i < n; ++i) P[i * n + i] = p0;
  return 1;
}

bool RlsUpdate(std::span<double> theta, std::span<double> P, std::span<const double> phi, int n,
               double lambda, double e, RlsWork& work) {
  if (n < 1 || theta.size() < static_cast<std::size_t>(n) || phi.size() < static_cast<std::size_t>(n) ||
      P.size() < Square(n) || work.K.size() < static_cast<std::size_t>(n) || work.M.size() < Square(n))
    return false;
  // Written as a negation so that a NaN lambda is refused too.
  if (!(lambda > 0.0)) return false;
  double* K = work.K.data();
  double* M = work.M.data();
  MatrixMul(P.data(), phi.data(), n, n, 1, K);  // K = P phi
  double d = 0.0;
  MatrixMul(K, phi.data(), 1, n, 1, &d);  // d = K^T phi + lambda
  d += lambda;
  // Last exit before P and theta are touched; only the work array K has been overwritten so far.
  if (!(d != 0.0) || !std::isfinite(d)) return false;
  MatrixMul(K, K, n, 1, n, M);  // M = K K^T
  const int n2 = static_cast<int>(Square(n));
  ScaleVector({M, Square(n)}, 1.0 / d, {M, Square(n)});
  // With n = 1, P = 2, phi = 1, lambda = 0.5: K = 2, d = 2.5, M = 4 / 2.5 = 1.6, and P becomes (2
  // - 1.6) / 0.5 = 0.8.
  Sub1D(P.data(), M, n2, P.data());
  ScaleVector({P.data(), Square(n)}, 1.0 / lambda, {P.data(), Square(n)});
  // Overwrites K with e K, so it has to follow the forming of M.
  ScaleVector({K, static_cast<std::size_t>(n)}, e, {K, static_cast<std::size_t>(n)});
  Add1D(theta.data(), K, n, theta.data());
  return true;
}

double RlsStep(std::span<double> theta, std::span<double> P, std::span<double> phi, double s, int NA,
               int NB, int NK, std::span<const double> uf, std::span<const double> yf, double lambda,
               RlsWork& work) {
  const int n = NA + NB;
  if (NA < 1 || NB < 1 || NK < 0 || theta.size() < static_cast<std::size_t>(n) ||
      phi.size() < static_cast<std::size_t>(n) || P.size() < Square(n) ||
      uf.size() <= static_cast<std::size_t>(NK + 1) || yf.size() < 2 ||
      work.phiScaled.size() < static_cast<std::size_t>(n))
    return std::numeric_limits<double>::quiet_NaN();

  // the rest of the regressor was moved into place by the shift at the end of the previous step
  phi[0] = uf[NK + 1];
  phi[NB] = -yf[1];

  double prediction = 0.0;
  MatrixMul(phi.data(), theta.data(), 1, n, 1, &prediction);
  const double eps = yf[0] - prediction;

  // the update sees the data and the error scaled by the gain; the regressor itself is kept as it
  // is (a scaled copy), so that a gain of 0 cannot spoil it
  std::span<double> scaled(work.phiScaled.data(), n);
  ScaleVector(phi.first(n), s, scaled);
  RlsUpdate(theta, P, scaled, n, lambda, s * eps, work);

  // Runs even if the update was refused, keeping the regressor aligned with the samples.
  Shift(phi.data(), n, 1, phi.data());
  return eps;
}

void ScaleVector(std::span<const double> x, double c, std::span<double> y) {
  const std::size_t m = x.size() < y.size() ? x.size() : y.size();
  for (std::size_t i = 0; i < m; ++i) y[i] = c * x[i];
}

void BandPassDesign(std::array<double, 2>& num, std::array<double, 3>& den, double WU, double WL,
                    double h) {
  const double e1 = std::exp(-WU * h);
  const double e2 = std::exp(-WL * h);
  num[0] = 1.1 * WU * (e2 - e1) / (WU - WL);
  num[1] = -num[0];
  // Expands (1 - e1 q^-1)(1 - e2 q^-1): poles 0.5 and 0.8 give 1, -1.3, 0.4. WU must differ from
  // WL, or num divides by zero.
  den = {1.0, -(e1 + e2), e1 * e2};
}

void Filter2(const std::array<double, 2>& num, const std::array<double, 3>& den,
             std::span<const double> x, std::span<double> y) {
  if (x.size() < 2 || y.size() < 3) return;
  // Writes y[0] only; the caller must already have shifted both histories.
  y[0] = num[0] * x[0] + num[1] * x[1] - (den[1] * y[1] + den[2] * y[2]);
}

void PidCoefficients(double h, double Kp, double Ti, double Td, std::array<double, 3>& q) {
  // h = 1, Kp = 2, Ti = 10, Td = 0 give 2.1, -1.9, 0, whose sum 0.2 is Kp h / Ti.
  q[0] = Kp * (1.0 + h / (2.0 * Ti) + Td / h);
  q[1] = -Kp * (1.0 - h / (2.0 * Ti) + 2.0 * Td / h);
  q[2] = Kp * Td / h;
}

void BinarySequence(std::span<const double> x, std::span<double> y, double A) {
  const std::size_t m = x.size() < y.size() ? x.size() : y.size();
  for (std::size_t i = 0; i < m; ++i) y[i] = x[i] < 0.0 ? -A : A;
}

double AccumAbs(double& s1, double& s2, double x1, double x2) {
  s1 += std::fabs(x1);
  s2 += std::fabs(x2);
  return s1 + s2;
}
