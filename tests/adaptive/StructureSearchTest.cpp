// The structure search on synthetic data: it finds the order and dead time of a known system,
// breaks ties by the lower index, and selects at the IdentLen-th sample after IdentLen - 2 summed
// errors.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "adaptive/AdaptiveStep.h"
#include "adaptive/Analysis.h"
#include "console/CaldaPl2.h"

namespace {

struct Arx {
  std::vector<double> a, b;  // (a1 ..), (b1 ..)
  int nk;
};

// Feeds loop n's filtered histories with the system's response to the program's binary excitation
// (amplitude `amp`) plus white equation noise of standard deviation `noise`, one structure-search
// call per sample as identification does, until the selection.
int RunSearch(Sim& s, int n, const Arx& sys, double amp, double noise, unsigned seed) {
  AdaptiveLoop& L = s.loop(n);
  L.UFilt.assign(kHistoryLength, 0.0);
  L.YFilt.assign(kHistoryLength, 0.0);
  std::vector<double> excit(kExcitationLength);
  WhiteNoise(kExcitationLength, 1.0, kExcitationSeed, excit.data());
  BinarySequence(excit, excit, amp);
  std::mt19937 rng(seed);
  std::normal_distribution<double> e(0.0, noise);
  L.Mode = 1;
  L.SampleIdx = 0;
  int samples = 0;
  while (L.Mode == 1 && samples < 1000) {
    double& u = L.UFilt[0];
    double& y = L.YFilt[0];
    u = excit[L.SampleIdx];
    y = e(rng);
    for (std::size_t j = 0; j < sys.b.size(); ++j) y += sys.b[j] * L.UFilt[1 + sys.nk + j];
    for (std::size_t j = 0; j < sys.a.size(); ++j) y -= sys.a[j] * L.YFilt[1 + j];
    ++L.SampleIdx;
    EXPECT_EQ(StructureSearch(s, n), 1);
    Shift(L.UFilt.data(), kHistoryLength, 1, L.UFilt.data());
    Shift(L.YFilt.data(), kHistoryLength, 1, L.YFilt.data());
    ++samples;
  }
  return samples;
}

// The estimator's correction is not normalised (s^2 eps P phi), so how fast a candidate converges
// depends on the data's size: s^2 P0 |phi|^2 per sample. The criterion sums a-priori errors, so the
// search finds the true structure when the data are large enough for the candidates to converge
// within a few samples and the equation noise is small (1 % of the excitation here). With data of
// the programs' excitation amplitude a second-order system converges slowly and the search takes
// one order more, with the right dead time (last case): a property of the estimator, kept.
TEST(StructureSearch, FindsTheOrderAndDeadTimeOfAKnownSystem) {
  const Arx second{{-1.2, 0.45}, {0.3, 0.2}, 3};  // poles 0.6 +- 0.3i, gain 2
  const Arx first{{-0.5}, {0.8}, 6};               // pole 0.5, gain 1.6
  const Arx third{{-1.5, 0.7, -0.12}, {0.2, 0.1, 0.05}, 1};  // gain 4.4
  struct Case {
    int loop;  // whose estimator settings (data gain, P0) are used
    Arx sys;
    double amplitude;
    int na, nk;  // selected
  };
  const Case cases[] = {
      {1, second, 0.02, 2, 3}, {1, first, 0.02, 1, 6}, {1, third, 0.01, 3, 1},
      {2, second, 0.06, 2, 3}, {2, first, 0.06, 1, 6},
      {1, second, 0.01, 3, 3},  // the excitation of loop 1 as it is: one order more
  };
  for (const Case& c : cases) {
    for (unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE("lazo " + std::to_string(c.loop) + ", sistema NA " +
                   std::to_string(c.sys.a.size()) + " NK " + std::to_string(c.sys.nk) +
                   ", amplitud " + std::to_string(c.amplitude) + ", semilla " + std::to_string(seed));
      Sim s;
      AdaptiveLoop& L = s.loop(c.loop);
      EXPECT_EQ(RunSearch(s, c.loop, c.sys, c.amplitude, 0.01 * c.amplitude, seed), 60);
      EXPECT_EQ(L.NA, c.na);
      EXPECT_EQ(L.NK, c.nk);
      EXPECT_EQ(L.Mode, 2);
      EXPECT_EQ(L.BestCrit, 4.0 * L.NA * L.NA);  // from now on the covariance's element count
    }
  }
}

// The criterion is ln V + 4 na / IdentLen with V summed over samples 3 .. IdentLen: the candidate
// with na = 1, nk = 0, on the data of the system y(k) = 0.7 y(k-1) + 0.4 u(k-1), checked against
// its own estimator run alongside.
TEST(StructureSearch, CriterionSumsTheErrorsOfSamplesThreeToIdentLen) {
  Sim s;
  AdaptiveLoop& L = s.loop(1);
  L.UFilt.assign(kHistoryLength, 0.0);
  L.YFilt.assign(kHistoryLength, 0.0);
  std::vector<double> theta, phi, P;
  RlsWork work;
  RlsAlloc(2, theta, phi, P, L.Pinit, work);
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> d(-0.01, 0.01);
  double V = 0.0;
  L.Mode = 1;
  for (int k = 1; L.Mode == 1; ++k) {
    L.UFilt[0] = d(rng);
    L.YFilt[0] = 0.4 * L.UFilt[1] + 0.7 * L.YFilt[1] + 0.1 * d(rng);
    const double eps = RlsStep(theta, P, phi, L.Gain, 1, 1, 0, L.UFilt, L.YFilt, L.FF, work);
    if (k >= 3) V += eps * eps;
    L.SampleIdx = k;
    StructureSearch(s, 1);
    Shift(L.UFilt.data(), kHistoryLength, 1, L.UFilt.data());
    Shift(L.YFilt.data(), kHistoryLength, 1, L.YFilt.data());
    ASSERT_LE(k, 60);
  }
  EXPECT_NEAR(L.CandCrit[0], std::log(V) + 4.0 / 60.0, 1e-12);
}

// Equal criteria: the lower index wins, and a later search compares from (NA + NB)^2 of the first.
TEST(StructureSearch, TiesGoToTheLowerIndexAndTheStartValueCarriesOver) {
  Sim s;
  AdaptiveLoop& L = s.loop(1);
  L.UFilt.assign(kHistoryLength, 0.0);
  L.YFilt.assign(kHistoryLength, 0.0);
  L.Mode = 1;
  L.SampleIdx = 1;
  ASSERT_EQ(StructureSearch(s, 1), 1);  // builds the candidates
  // zero data: every error is 0, so V stays as set here
  for (int i = 0; i < kCandidates; ++i) L.Cand[i].V = 1.0;
  L.Cand[7].V = 0.5;
  L.Cand[4].V = 0.5;  // same na (1), same score as 7
  L.ExcitOn = 0;
  L.SampleIdx = L.IdentLen;
  ASSERT_EQ(StructureSearch(s, 1), 1);
  EXPECT_EQ(L.BestCand, 4);
  EXPECT_EQ(L.NA, 1);
  EXPECT_EQ(L.NK, 4);
  EXPECT_EQ(L.BestCrit, 4.0);

  // a second search: no candidate scores below 4 with V of order 1 .. 50, none below ln(V) + ...
  // so the previous choice stands
  L.Mode = 1;
  L.NoModel = 1;
  ReleaseModel(L);
  L.SampleIdx = 1;
  ASSERT_EQ(StructureSearch(s, 1), 1);
  for (int i = 0; i < kCandidates; ++i) L.Cand[i].V = 100.0;  // ln 100 = 4.6 > 4
  L.ExcitOn = 0;
  L.SampleIdx = L.IdentLen;
  StructureSearch(s, 1);
  EXPECT_EQ(L.BestCand, 4);
  EXPECT_EQ(L.NK, 4);
}

}  // namespace
