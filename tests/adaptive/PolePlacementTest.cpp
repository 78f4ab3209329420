// The pole-placement synthesis: the closed-loop identity, integral action and set-point gain on a
// table of structures with random well-posed models; the exact first-order case; the desired
// responses; and models the synthesis cannot use.
#include "adaptive/PolePlacement.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "adaptive/Analysis.h"
#include "tests/support/alloc_counter.h"

namespace {

using Poly = std::vector<double>;

Poly Mul(const Poly& x, const Poly& y) {
  Poly out(x.size() + y.size() - 1, 0.0);
  for (std::size_t i = 0; i < x.size(); ++i)
    for (std::size_t j = 0; j < y.size(); ++j) out[i + j] += x[i] * y[j];
  return out;
}

double At1(const Poly& p) {
  double s = 0.0;
  for (double c : p) s += c;
  return s;
}

double SumAbs(const Poly& p) {
  double s = 0.0;
  for (double c : p) s += std::fabs(c);
  return s;
}

// The loops' default desired responses (loop 1): a real pole of 1/15 rad/s, or 0.0424 rad/s with
// damping 0.7071, at h = 1 s.
constexpr double kPole = 1.0 / 15.0, kWn = 0.0424, kZ = 0.7071, kH = 1.0;

struct Model {
  Poly a, b;  // A = (1, a1 ..), B = (b1 ..)
  std::vector<double> theta() const {
    std::vector<double> t(b.begin(), b.end());
    t.insert(t.end(), a.begin() + 1, a.end());
    return t;
  }
};

// A stable A (poles inside 0.9, one complex pair when NA >= 2 half of the time) and a B whose
// zeros (0.2 .. 0.6 from the origin, either side) keep 0.1 away from every pole, with b1 of 0.2 .. 1
// either sign: B(1) is at least 0.2 x 0.4^(NB-1) away from 0 and A, B share no factor. A zero much
// nearer the origin makes the equation ill-conditioned by about (b1/b2)^NK with a long dead time:
// such a model gets its own test below.
Model RandomModel(std::mt19937& rng, int NA, int NB) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<std::complex<double>> poles;
  Poly a = {1.0};
  int k = 0;
  if (NA >= 2 && u(rng) < 0.5) {
    const double r = 0.3 + 0.6 * u(rng), w = 0.2 + 2.3 * u(rng);
    poles.push_back(std::polar(r, w));
    poles.push_back(std::polar(r, -w));
    a = Mul(a, {1.0, -2.0 * r * std::cos(w), r * r});
    k = 2;
  }
  for (; k < NA; ++k) {
    const double p = -0.9 + 1.8 * u(rng);
    poles.push_back(p);
    a = Mul(a, {1.0, -p});
  }
  Poly b = {(0.2 + 0.8 * u(rng)) * (u(rng) < 0.5 ? -1.0 : 1.0)};
  for (int j = 1; j < NB; ++j) {
    double z = 0.0;
    bool near = true;
    while (near) {
      z = (0.2 + 0.4 * u(rng)) * (u(rng) < 0.5 ? -1.0 : 1.0);
      near = false;
      for (auto p : poles) near = near || std::abs(p - z) < 0.1;
    }
    b = Mul(b, {1.0, -z});
  }
  return {a, b};
}

// The Sylvester matrix of the equation A R0 + q^-(NK+1) B S0 = Am, built as the synthesis builds it,
// for the condition number that bounds the solution's relative error.
double SylvesterCondition(const Model& m, int nd, int NK) {
  const int n = 2 * nd - 1, NA = static_cast<int>(m.a.size()) - 1, NB = static_cast<int>(m.b.size());
  Eigen::MatrixXd M = Eigen::MatrixXd::Zero(n, n);
  for (int i = 0; i <= nd - 2; ++i)
    for (int j = 0; j <= NA; ++j) M(i, i + j) = m.a[j];
  for (int i = 0; i <= nd - 1; ++i)
    for (int j = 0; j < NB; ++j) M(nd - 1 + i, i + NK + j) = m.b[j];
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(M);
  return svd.singularValues()(0) / svd.singularValues()(n - 1);
}

struct Structure {
  int NA, NB, NK;
};

std::vector<Structure> Structures() {
  std::vector<Structure> s;
  for (int na = 1; na <= 3; ++na)
    for (int nk = 0; nk <= 10; ++nk) s.push_back({na, na, nk});  // what the structure search gives
  for (Structure x : {Structure{1, 2, 0}, Structure{1, 3, 4}, Structure{2, 3, 1}, Structure{1, 2, 9},
                      Structure{2, 1, 1}, Structure{3, 1, 2}, Structure{3, 2, 1}})
    s.push_back(x);  // NA < NB, and NA > NB where NA <= NB + NK
  return s;
}

TEST(PolePlacement, ClosedLoopIdentityIntegralActionAndSetPointGain) {
  std::mt19937 rng(20261218);
  for (const Structure& st : Structures()) {
    for (int order : {1, 2}) {
      for (int draw = 0; draw < 3; ++draw) {
        const Model m = RandomModel(rng, st.NA, st.NB);
        SCOPED_TRACE("NA " + std::to_string(st.NA) + " NB " + std::to_string(st.NB) + " NK " +
                     std::to_string(st.NK) + " orden " + std::to_string(order));
        RstDesign d;
        int resp = order;
        ASSERT_TRUE(DesignSetup(d, st.NA, st.NB, st.NK, resp, kPole, kWn, kZ, kH));
        ASSERT_EQ(d.nd, st.NB + st.NK);
        ASSERT_EQ(PolePlacement(d, m.theta()), SynthesisResult::Ok);

        // The solve loses up to cond(M) x eps relative to the data; the products and sums that
        // follow add a few eps per coefficient: allow 100 cond eps.
        const double tol = 100.0 * SylvesterCondition(m, d.nd, st.NK) * 2.2e-16;

        // A R + q^-(NK+1) B S = Am Ao
        Poly lhs = Mul(m.a, d.R);
        const Poly bs = Mul(m.b, d.S);
        const Poly target = Mul(d.Am, d.Ao);
        lhs.resize(std::max(lhs.size(), bs.size() + st.NK + 1), 0.0);
        for (std::size_t i = 0; i < bs.size(); ++i) lhs[i + st.NK + 1] += bs[i];
        const double scale = SumAbs(Mul(m.a, d.R)) + SumAbs(bs);
        for (std::size_t i = 0; i < lhs.size(); ++i) {
          const double want = i < target.size() ? target[i] : 0.0;
          EXPECT_LE(std::fabs(lhs[i] - want), tol * scale) << "coeficiente " << i;
        }
        // R(1) = 0: the controller integrates
        EXPECT_LE(std::fabs(At1(d.R)), tol * SumAbs(d.R));
        // T(1) B(1) = Am(1) Ao(1): no steady-state error
        EXPECT_NEAR(At1(d.T) * At1(m.b), At1(d.Am) * At1(d.Ao),
                    tol * std::fabs(At1(d.Am) * At1(d.Ao)));
        EXPECT_EQ(d.R[0], 1.0);
      }
    }
  }
}

TEST(PolePlacement, FirstOrderModelWithoutDeadTimeGivesAPureIntegrator) {
  for (double a1 : {-0.9, -0.5, 0.3}) {
    for (double b1 : {0.05, 0.7, -2.0}) {
      RstDesign d;
      int resp = 1;
      ASSERT_TRUE(DesignSetup(d, 1, 1, 0, resp, kPole, kWn, kZ, kH));
      ASSERT_EQ(PolePlacement(d, std::vector<double>{b1, a1}), SynthesisResult::Ok);
      EXPECT_EQ(d.R, (std::vector<double>{1.0, -1.0})) << a1 << " " << b1;
      // the Sylvester matrix is b1 alone: s0 = (Am[1] - a1) / b1, to the division's rounding
      EXPECT_NEAR(d.DioSol[1], (d.Am[1] - a1) / b1, 1e-15 * std::fabs(d.DioSol[1]));
    }
  }
}

TEST(DesignSetup, DesiredResponses) {
  RstDesign d;
  int resp = 2;
  ASSERT_TRUE(DesignSetup(d, 2, 2, 0, resp, kPole, kWn, kZ, kH));
  const double rho = std::exp(-kZ * kWn * kH), wd = kWn * std::sqrt(1.0 - kZ * kZ);
  EXPECT_EQ(d.Am, (std::vector<double>{1.0, -2.0 * rho * std::cos(wd * kH), rho * rho}));
  const double c = -std::exp(-5.0 * kZ * kWn * kH);
  EXPECT_EQ(d.Ao, (std::vector<double>{1.0, c}));
  EXPECT_DOUBLE_EQ(d.AoSum, 1.0 + c);

  // NA = 3: one fast factor (1 + c q^-1) appended, the rest of Am zero up to nd
  ASSERT_TRUE(DesignSetup(d, 3, 3, 2, resp, kPole, kWn, kZ, kH));
  const Poly want = Mul({1.0, -2.0 * rho * std::cos(wd * kH), rho * rho}, {1.0, c});
  ASSERT_EQ(d.Am.size(), 6u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(d.Am[i], want[i], 1e-15);
  EXPECT_EQ(d.Am[4], 0.0);
  EXPECT_NEAR(d.AmSum, At1(want), 1e-15);

  // NA = 1 with order 2 selected: a first-order response, and the selection becomes 1
  ASSERT_TRUE(DesignSetup(d, 1, 1, 3, resp, kPole, kWn, kZ, kH));
  EXPECT_EQ(resp, 1);
  EXPECT_EQ(d.Am[1], -std::exp(-kPole * kH));
  EXPECT_EQ(d.Ao[1], -std::exp(-5.0 * kPole * kH));
}

TEST(DesignSetup, StructuresTheSynthesisCannotSolveAreRefused) {
  RstDesign d;
  int resp = 1;
  ASSERT_TRUE(DesignSetup(d, 2, 2, 1, resp, kPole, kWn, kZ, kH));
  const RstDesign before = d;
  struct Case {
    int NA, NB, NK;
  };
  for (const Case& c : {Case{3, 1, 1}, Case{2, 1, 0}, Case{0, 1, 1}, Case{1, 0, 1}, Case{1, 1, -1},
                        Case{3, 3, 17}}) {  // NA > NB + NK, empty A or B, negative delay, nd > 19
    EXPECT_FALSE(DesignSetup(d, c.NA, c.NB, c.NK, resp, kPole, kWn, kZ, kH)) << c.NA << c.NB << c.NK;
  }
  int second = 2;  // a damping of 1 has no damped frequency: poles not finite
  EXPECT_FALSE(DesignSetup(d, 2, 2, 1, second, kPole, kWn, 1.5, kH));
  EXPECT_EQ(second, 2);
  EXPECT_EQ(d.nd, before.nd);
  EXPECT_EQ(d.Am, before.Am);
  EXPECT_TRUE(DesignSetup(d, 3, 3, 16, resp, kPole, kWn, kZ, kH));  // nd = 19, the limit
}

// A model the synthesis cannot use keeps the last controller, and says why.
TEST(PolePlacement, UnusableModelsKeepTheLastController) {
  RstDesign d;
  int resp = 1;
  ASSERT_TRUE(DesignSetup(d, 2, 2, 1, resp, kPole, kWn, kZ, kH));
  const Model good{{1.0, -1.2, 0.45}, {0.3, 0.2}};
  ASSERT_EQ(PolePlacement(d, good.theta()), SynthesisResult::Ok);
  const Poly R = d.R, S = d.S, T = d.T;
  const double kI = d.IntGain;

  struct Case {
    Model m;
    SynthesisResult why;
  };
  const Case cases[] = {
      {{{1.0, -1.2, 0.45}, {0.5, -0.5}}, SynthesisResult::ZeroGain},  // B(1) = 0
      // A = (1 - 0.5 q^-1)(1 - 0.4 q^-1) and B = 0.3 (1 - 0.5 q^-1): a common factor
      {{{1.0, -0.9, 0.2}, {0.3, -0.15}}, SynthesisResult::Singular},
      {{{1.0, NAN, 0.45}, {0.3, 0.2}}, SynthesisResult::Singular},  // a non-finite estimate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PolePlacement(d, c.m.theta()), c.why);
    EXPECT_EQ(d.R, R);
    EXPECT_EQ(d.S, S);
    EXPECT_EQ(d.T, T);
    EXPECT_EQ(d.IntGain, kI);
  }
  EXPECT_EQ(PolePlacement(d, std::vector<double>{0.3}), SynthesisResult::NoDesign);
}

// B = -0.4228 (1 - 0.0251 q^-1) behind a dead time of 9 samples: the Sylvester matrix's condition
// number is 8.5e15, numerically singular. The synthesis says so instead of using the result.
TEST(PolePlacement, NumericallySingularEquationIsReported) {
  RstDesign d;
  int resp = 2;
  ASSERT_TRUE(DesignSetup(d, 2, 2, 9, resp, kPole, kWn, kZ, kH));
  const Model m{{1.0, -1.06833, 0.269064}, {-0.422808, 0.0106289}};
  EXPECT_GT(SylvesterCondition(m, d.nd, 9), 1e15);
  EXPECT_EQ(PolePlacement(d, m.theta()), SynthesisResult::Singular);
  EXPECT_EQ(d.R, (Poly{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));  // as set up: no controller yet
}

TEST(PolePlacement, TheLargestSearchDesignAllocatesNothing) {
  std::mt19937 rng(7);
  const Model m = RandomModel(rng, 3, 3);
  RstDesign d;
  int resp = 1;
  ASSERT_TRUE(DesignSetup(d, 3, 3, 10, resp, kPole, kWn, kZ, kH));  // nd = 13
  const std::vector<double> theta = m.theta();
  const std::size_t before = alloc_counter::Count();
  for (int i = 0; i < 10; ++i) ASSERT_EQ(PolePlacement(d, theta), SynthesisResult::Ok);
  EXPECT_EQ(alloc_counter::Count() - before, 0u);
}

}  // namespace
