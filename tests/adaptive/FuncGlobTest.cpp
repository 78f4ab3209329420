// The estimator, the data filter, the PID coefficients and the excitation helpers.
#include "adaptive/FuncGlob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "adaptive/AdaptiveLoop.h"
#include "adaptive/Analysis.h"
#include "tests/support/alloc_counter.h"

namespace {

// A known ARX system A y = q^-(NK+1) B u driven by the program's excitation (the binary sequence of
// the seed-3 white noise), fed sample by sample through RlsStep as the loops feed their filtered
// histories: the estimate converges to the true parameters.
struct ArxCase {
  const char* name;
  std::vector<double> b, a;  // true (b1 ..), (a1 ..)
  int NK;
  double gain, lambda, p0, amplitude;  // estimator settings and excitation amplitude of a loop
};

TEST(Rls, RecoversTheParametersOfAKnownSystem) {
  const ArxCase cases[] = {
      // loop 1's settings: data gain 10, forgetting factor 0.9, P0 10, excitation 0.01
      {"primer orden, lazo 1", {0.5}, {-0.8}, 4, 10.0, 0.9, 10.0, 0.01},
      // loop 2's settings with a forgetting factor of 0.99: gain 1, P0 100, excitation 0.02
      {"segundo orden, lazo 2", {0.3, 0.2}, {-1.2, 0.45}, 5, 1.0, 0.99, 100.0, 0.02},
      {"segundo orden, lazo 1", {0.3, 0.2}, {-1.2, 0.45}, 2, 10.0, 0.9, 10.0, 0.01},
  };
  std::vector<double> excit(kExcitationLength);
  WhiteNoise(kExcitationLength, 1.0, 3, excit.data());
  for (const ArxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int NB = static_cast<int>(c.b.size()), NA = static_cast<int>(c.a.size()), n = NA + NB;
    std::vector<double> theta, phi, P;
    RlsWork work;
    ASSERT_EQ(RlsAlloc(n, theta, phi, P, c.p0, work), 1);
    std::vector<double> u(kHistoryLength, 0.0), y(kHistoryLength, 0.0);
    std::vector<double> seq(excit.size());
    BinarySequence(excit, seq, c.amplitude);
    for (int k = 0; k < 1500; ++k) {
      u[0] = seq[k];
      double yk = 0.0;
      for (int j = 0; j < NB; ++j) yk += c.b[j] * u[1 + c.NK + j];
      for (int j = 0; j < NA; ++j) yk -= c.a[j] * y[1 + j];
      y[0] = yk;
      const double eps = RlsStep(theta, P, phi, c.gain, NA, NB, c.NK, u, y, c.lambda, work);
      ASSERT_TRUE(std::isfinite(eps));
      Shift(u.data(), kHistoryLength, 1, u.data());
      Shift(y.data(), kHistoryLength, 1, y.data());
    }
    // noise-free data and a persistently exciting input: the error decays geometrically, so after
    // 1500 samples only rounding is left
    for (int j = 0; j < NB; ++j) EXPECT_NEAR(theta[j], c.b[j], 1e-6) << "b" << j + 1;
    for (int j = 0; j < NA; ++j) EXPECT_NEAR(theta[NB + j], c.a[j], 1e-6) << "a" << j + 1;
  }
}

// The correction is e P phi with the covariance from before the update (not divided by d); the
// covariance update is the usual one with forgetting factor lambda.
TEST(Rls, OneUpdateByHand) {
  std::vector<double> theta = {0.0, 0.0}, P = {2.0, 0.0, 0.0, 4.0};
  const std::vector<double> phi = {1.0, 0.5};
  RlsWork work;
  std::vector<double> t, f, p;
  RlsAlloc(2, t, f, p, 1.0, work);
  ASSERT_TRUE(RlsUpdate(theta, P, phi, 2, 0.5, 3.0, work));
  // K = P phi = (2, 2); d = K^T phi + lambda = 3 + 0.5
  EXPECT_DOUBLE_EQ(theta[0], 6.0);
  EXPECT_DOUBLE_EQ(theta[1], 6.0);
  // P = (P - K K^T / d) / lambda
  const double d = 3.5;
  EXPECT_DOUBLE_EQ(P[0], (2.0 - 4.0 / d) / 0.5);
  EXPECT_DOUBLE_EQ(P[1], (0.0 - 4.0 / d) / 0.5);
  EXPECT_DOUBLE_EQ(P[3], (4.0 - 4.0 / d) / 0.5);
  // a forgetting factor of 0 would make the covariance infinite: nothing changes
  const auto before = P;
  EXPECT_FALSE(RlsUpdate(theta, P, phi, 2, 0.0, 3.0, work));
  EXPECT_EQ(P, before);
}

TEST(Rls, StepShiftsTheRegressorAndAZeroGainLeavesItIntact) {
  std::vector<double> theta, phi, P;
  RlsWork work;
  ASSERT_EQ(RlsAlloc(4, theta, phi, P, 10.0, work), 1);  // NA = NB = 2
  std::vector<double> u(kHistoryLength, 0.0), y(kHistoryLength, 0.0);
  u[2] = 0.7;  // u(k-1-NK) with NK = 1
  y[1] = 0.3;
  RlsStep(theta, P, phi, 0.0, 2, 2, 1, u, y, 0.9, work);
  // after the step the regressor is shifted one place for the next sample
  EXPECT_EQ(phi, (std::vector<double>{0.0, 0.7, 0.0, -0.3}));
  EXPECT_EQ(theta, (std::vector<double>(4, 0.0)));
  // a structure that does not fit the arrays changes nothing
  const auto kept = phi;
  EXPECT_TRUE(std::isnan(RlsStep(theta, P, phi, 1.0, 3, 2, 1, u, y, 0.9, work)));
  EXPECT_TRUE(std::isnan(RlsStep(theta, P, phi, 1.0, 2, 2, kHistoryLength, u, y, 0.9, work)));
  EXPECT_EQ(phi, kept);
}

TEST(Rls, AllocGivesZeroParametersAndADiagonalCovariance) {
  std::vector<double> theta, phi, P;
  RlsWork work;
  ASSERT_EQ(RlsAlloc(3, theta, phi, P, 7.0, work), 1);
  EXPECT_EQ(theta, (std::vector<double>(3, 0.0)));
  EXPECT_EQ(phi, (std::vector<double>(3, 0.0)));
  EXPECT_EQ(P, (std::vector<double>{7, 0, 0, 0, 7, 0, 0, 0, 7}));
  EXPECT_EQ(RlsAlloc(0, theta, phi, P, 7.0, work), 0);
  EXPECT_TRUE(theta.empty() && phi.empty() && P.empty());
}

TEST(Rls, AStepAllocatesNothing) {
  for (int n : {2, 4, 6}) {
    std::vector<double> theta, phi, P;
    RlsWork work;
    RlsAlloc(n, theta, phi, P, 10.0, work);
    std::vector<double> u(kHistoryLength, 0.01), y(kHistoryLength, 0.02);
    const std::size_t before = alloc_counter::Count();
    for (int k = 0; k < 100; ++k) RlsStep(theta, P, phi, 10.0, n / 2, n / 2, 3, u, y, 0.9, work);
    EXPECT_EQ(alloc_counter::Count() - before, 0u) << n;
  }
}

TEST(DataFilter, BandPassForgetsAConstantInput) {
  std::array<double, 2> num{};
  std::array<double, 3> den{};
  BandPassDesign(num, den, 0.075, 0.04, 1.0);  // loop 1's corners, h = 1 s
  EXPECT_DOUBLE_EQ(num[1], -num[0]);
  EXPECT_NEAR(den[2], std::exp(-0.075) * std::exp(-0.04), 1e-15);
  std::vector<double> x(kHistoryLength, 0.0), y(kHistoryLength, 0.0);
  double peak = 0.0;
  for (int k = 0; k < 600; ++k) {
    x[0] = 1.0;  // a step at k = 0, then constant
    Filter2(num, den, x, y);
    peak = std::max(peak, std::fabs(y[0]));
    Shift(x.data(), kHistoryLength, 1, x.data());
    Shift(y.data(), kHistoryLength, 1, y.data());
  }
  EXPECT_GT(peak, 0.01);  // the step passes ...
  // ... and decays with the slower pole exp(-0.04): below 1e-9 of the peak after 600 samples
  EXPECT_LT(std::fabs(y[1]), 1e-9 * peak);
}

TEST(Pid, CoefficientsOfTheVelocityForm) {
  std::array<double, 3> q{};
  PidCoefficients(1.0, 2.0, 60.0, 0.0, q);
  EXPECT_EQ(q[2], 0.0);
  EXPECT_NEAR(q[0] + q[1], 2.0 * 1.0 / 60.0, 1e-15);
  PidCoefficients(0.5, 2.0, 60.0, 3.0, q);
  EXPECT_DOUBLE_EQ(q[2], 2.0 * 3.0 / 0.5);
  // the three sum to the integral action Kp h / Ti whatever Td
  EXPECT_NEAR(q[0] + q[1] + q[2], 2.0 * 0.5 / 60.0, 1e-14);
}

TEST(Excitation, BinarySequenceAndAccumulator) {
  const std::vector<double> x = {-0.3, 0.0, 0.2, -1e-300};
  std::vector<double> y(4);
  BinarySequence(x, y, 0.02);
  EXPECT_EQ(y, (std::vector<double>{-0.02, 0.02, 0.02, -0.02}));
  double s1 = 1.0, s2 = 2.0;
  EXPECT_EQ(AccumAbs(s1, s2, -0.5, 0.25), 3.75);
  EXPECT_EQ(s1, 1.5);
  EXPECT_EQ(s2, 2.25);
}

}  // namespace
