// Numerical routines of the adaptive loops: recursive least squares with a forgetting factor, the
// band-pass data filter, velocity-form PID coefficients, the binary excitation and an absolute-value
// accumulator. None keeps state of its own: all data belongs to the calling loop.
//
// Conventions: polynomials in q^-1 are indexed by power (element i is the coefficient of q^-i);
// signal histories hold the current sample k at index 0 and sample k-j at index j; matrices are
// row-major.
//
// The model: A(q^-1) yf(k) = q^-(NK+1) B(q^-1) uf(k), A = 1 + a1 q^-1 + ... + a_NA q^-NA,
// B = b1 + b2 q^-1 + ... + b_NB q^-(NB-1). With n = NA + NB the parameters are
// theta = (b1 .. b_NB, a1 .. a_NA) and the regressor
// phi = (uf(k-1-NK) .. uf(k-NB-NK), -yf(k-1) .. -yf(k-NA)).
#pragma once

#include <array>
#include <span>
#include <vector>

// Work arrays of one parameter set's update, kept with the set so that a step allocates nothing.
struct RlsWork {
  std::vector<double> K;       // n: P phi
  std::vector<double> M;       // n x n: K K^T
  std::vector<double> phiScaled;  // n: the regressor times the data gain
};

// Obtains a parameter set of n parameters: zero parameters and regressor, P = p0 I, and the update's
// work arrays. Returns 1, or 0 (everything released) if storage cannot be obtained or n < 1.
int RlsAlloc(int n, std::vector<double>& theta, std::vector<double>& phi, std::vector<double>& P,
             double p0, RlsWork& work);

// One covariance and parameter update with the (scaled) regressor phi and error e:
//   K = P phi;  d = K^T phi + lambda;  P <- (P - K K^T / d) / lambda;  theta <- theta + e K.
// The correction is e P phi with the covariance from before the update, not divided by d. Returns
// false, changing nothing, when the sizes do not fit n or the update would not be finite (lambda <= 0,
// d = 0).
bool RlsUpdate(std::span<double> theta, std::span<double> P, std::span<const double> phi, int n,
               double lambda, double e, RlsWork& work);

// One estimation step for sample k: completes the regressor from the filtered histories
// (phi[0] <- uf(k-1-NK), phi[NB] <- -yf(k-1)), takes the a-priori error eps = yf(k) - phi^T theta,
// updates with the data and the error scaled by the gain s (so theta moves by s^2 eps P phi), and
// shifts the regressor one place for the next sample. Returns eps. A structure that does not fit
// the arrays (n = NA + NB, NK + 1 within the history) changes nothing and returns NaN.
double RlsStep(std::span<double> theta, std::span<double> P, std::span<double> phi, double s, int NA,
               int NB, int NK, std::span<const double> uf, std::span<const double> yf, double lambda,
               RlsWork& work);

// y[i] = c x[i]; y may be x.
void ScaleVector(std::span<const double> x, double c, std::span<double> y);

// Band-pass with corners WL < WU (rad/s) at sample time h (s): poles e1 = exp(-WU h) and
// e2 = exp(-WL h), a zero at 1 (no gain at steady state).
void BandPassDesign(std::array<double, 2>& num, std::array<double, 3>& den, double WU, double WL,
                    double h);

// One sample of y[0] = num[0] x[0] + num[1] x[1] - (den[1] y[1] + den[2] y[2]) on histories.
void Filter2(const std::array<double, 2>& num, const std::array<double, 3>& den,
             std::span<const double> x, std::span<double> y);

// Velocity-form PID, trapezoidal integral, backward-difference derivative:
// u(k) = u(k-1) + q0 e(k) + q1 e(k-1) + q2 e(k-2).
void PidCoefficients(double h, double Kp, double Ti, double Td, std::array<double, 3>& q);

// y[i] = -A where x[i] < 0, +A otherwise (0 gives +A); y may be x.
void BinarySequence(std::span<const double> x, std::span<double> y, double A);

// s1 += |x1|, s2 += |x2|; returns s1 + s2.
double AccumAbs(double& s1, double& s2, double x1, double x2);
