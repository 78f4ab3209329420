// The pole-placement synthesis: the closed-loop identity, integral action and set-point gain on a
// table of structures with random well-posed models; the exact first-order case; the desired
// responses; and models the synthesis cannot use.
#include "adaptive/PolePlacement.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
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

// The Sylvester matrix of the equation A R0 + q^-(NK+1) B S0 = Am: rows of A shifted for r1 ..
// r_{nd-1}, rows of B behind the dead time for s0 .. s_{nd-1}.
Eigen::MatrixXd Sylvester(const Model& m, int nd, int NK) {
  const int n = 2 * nd - 1, NA = static_cast<int>(m.a.size()) - 1, NB = static_cast<int>(m.b.size());
  Eigen::MatrixXd M = Eigen::MatrixXd::Zero(n, n);
  for (int i = 0; i <= nd - 2; ++i)
    for (int j = 0; j <= NA; ++j) M(i, i + j) = m.a[j];
  for (int i = 0; i <= nd - 1; ++i)
    for (int j = 0; j < NB; ++j) M(nd - 1 + i, i + NK + j) = m.b[j];
  return M;
}

// Its condition number, which bounds the solution's relative error.
double SylvesterCondition(const Model& m, int nd, int NK) {
  const Eigen::JacobiSVD<Eigen::MatrixXd> svd(Sylvester(m, nd, NK));
  return svd.singularValues()(0) / svd.singularValues()(svd.singularValues().size() - 1);
}

// The largest coefficient of A R + q^-(NK+1) B S - Am Ao, against the size of the terms summed in
// the identity.
double ClosedLoopIdentityError(const Model& m, const RstDesign& d, int NK) {
  Poly lhs = Mul(m.a, d.R);
  const Poly bs = Mul(m.b, d.S);
  const Poly target = Mul(d.Am, d.Ao);
  lhs.resize(std::max({lhs.size(), bs.size() + NK + 1, target.size()}), 0.0);
  for (std::size_t i = 0; i < bs.size(); ++i) lhs[i + NK + 1] += bs[i];
  const double scale = SumAbs(Mul(m.a, d.R)) + SumAbs(bs) + SumAbs(target);
  double worst = 0.0;
  for (std::size_t i = 0; i < lhs.size(); ++i) {
    const double want = i < target.size() ? target[i] : 0.0;
    worst = std::max(worst, std::fabs(lhs[i] - want) / scale);
  }
  return worst;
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
      // A = (1 - 0.5 q^-1)(1 - 0.25 q^-1) and B = 0.5 (1 - 0.5 q^-1): a common factor, exact in
      // binary, so the elimination meets a pivot of exactly 0
      {{{1.0, -0.75, 0.125}, {0.5, -0.25}}, SynthesisResult::Singular},
      {{{1.0, NAN, 0.45}, {0.3, 0.2}}, SynthesisResult::Singular},  // a non-finite estimate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PolePlacement(d, c.m.theta()), c.why);
    EXPECT_EQ(d.R, R);
    EXPECT_EQ(d.S, S);
    EXPECT_EQ(d.T, T);
    EXPECT_EQ(d.IntGain, kI);
    EXPECT_TRUE(d.HasLaw);
  }
  EXPECT_EQ(PolePlacement(d, std::vector<double>{0.3}), SynthesisResult::NoDesign);

  // before the first usable synthesis there is no law to keep, and the design says so
  RstDesign fresh;
  ASSERT_TRUE(DesignSetup(fresh, 2, 2, 1, resp, kPole, kWn, kZ, kH));
  EXPECT_EQ(PolePlacement(fresh, cases[0].m.theta()), SynthesisResult::ZeroGain);
  EXPECT_FALSE(fresh.HasLaw);
}

// Models whose Sylvester matrix is badly conditioned (cond up to 1e33) but not singular in double
// precision: the synthesis uses them, and the closed-loop identity holds to rounding. The first
// is B = -0.4228 (1 - 0.0251 q^-1) behind nine samples (cond 8.5e15); the other two are models the
// plant's structure search adopted (main-steam temperature from 100 % at sample 70, with
// b3 = -2.2e-4; throttle pressure after its second identification, with a1 = 1786). LU with
// partial pivoting is backward stable: the identity's coefficients are off by a few eps times the
// terms summed in them, whatever the condition number; 1e-13 allows 450 eps.
TEST(PolePlacement, IllConditionedButSolvableDesignsAreUsed) {
  struct Case {
    const char* what;
    int NA, NK, order;
    double pole;
    std::vector<double> theta;
  };
  const Case cases[] = {
      {"B con un cero cerca del origen", 2, 9, 2, kPole,
       {-0.422808, 0.0106289, -1.06833, 0.269064}},
      {"lazo 3, muestra 70", 3, 10, 1, 0.025,
       {-0x1.f9b4797f72596p-9, 0x1.a8290bda90768p-7, -0x1.d0d70fa3e3e80p-13, -0x1.45df4ad3483b0p-2,
        -0x1.39095c11d2c0fp-2, -0x1.340217275e183p-2}},
      {"lazo 2, segunda identificación", 1, 10, 1, 1.0 / 30.0,
       {0x1.233923185aa61p+9, 0x1.be818c33b490ep+10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RstDesign d;
    int resp = c.order;
    ASSERT_TRUE(DesignSetup(d, c.NA, c.NA, c.NK, resp, c.pole, kWn, kZ, kH));
    ASSERT_EQ(PolePlacement(d, c.theta), SynthesisResult::Ok);
    EXPECT_TRUE(d.HasLaw);
    Model m;
    m.b.assign(c.theta.begin(), c.theta.begin() + c.NA);
    m.a = {1.0};
    m.a.insert(m.a.end(), c.theta.begin() + c.NA, c.theta.end());
    EXPECT_LE(ClosedLoopIdentityError(m, d, c.NK), 1e-13);
    EXPECT_LE(std::fabs(At1(d.R)), 1e-13 * SumAbs(d.R));
  }
}

// The two plant samples above as captured: the transposed Sylvester matrix (built from the model)
// and the right-hand side Am - A, against the exact solution of that double-precision system
// (computed in rational arithmetic, then rounded). The full-pivoting inverse with a rank threshold
// refused both, and was 21 % off on the first even without the threshold.
TEST(PolePlacement, CapturedPlantEquationsAreSolvedToTheExactSolution) {
  struct Case {
    const char* what;
    Model m;
    int nd, NK;
    std::vector<double> rhs;  // rhs[1 ..] of the synthesis; zeros beyond
    std::vector<double> x;    // (r1 .. r_{nd-1}, s0 ..); zeros beyond
    double tol;
    bool ofEach;              // tol relative to each unknown, or to max |x|
  };
  const Case cases[] = {
      // An independent partial-pivoting solve in double agrees with the exact one to 2.3e-15 of
      // max |x| (the condition number, 2e20, promises nothing): allow 1e-13.
      {"lazo 3, muestra 70",
       {{1.0, -0x1.45df4ad3483b0p-2, -0x1.39095c11d2c0fp-2, -0x1.340217275e183p-2},
        {-0x1.f9b4797f72596p-9, 0x1.a8290bda90768p-7, -0x1.d0d70fa3e3e80p-13}},
       13, 10,
       {-0x1.36065c54d3352p+1, 0x1.6728459f13475p+1, -0x1.d5cb2f297355fp-2},
       {-0x1.36065c54d3352p+1, 0x1.047f26471e6bcp+1, -0x1.1a6611b32cc8ap-1, -0x1.20af596604343p-2,
        0x1.6a4f0b6997d44p-2, -0x1.1dac65a8de180p-3, -0x1.587fcf78e138bp-6, 0x1.d3b10c5594393p-5,
        -0x1.ef0fdbf5bc14bp-6, 0x1.8c766df1045fdp-10, 0x1.bd270d2bc7d4dp-8, -0x1.eb9d76d7a0a2dp-14,
        -0x1.af104a7e01fe3p-2, 0x1.dceeb4c1a4094p-3, 0x1.45bfe4c0a955cp-3},
       1e-13, false},
      // r_k = -a1 r_{k-1} step by step up to 1e33: each unknown is a few roundings from the exact
      // one, so every one is held to 1e-14 of its own size (max |x| is the last one's).
      {"lazo 2, segunda identificación",
       {{1.0, 0x1.be818c33b490ep+10}, {0x1.233923185aa61p+9}},
       11, 10,
       {-0x1.bebf7312107ffp+10},
       {-0x1.bebf7312107ffp+10, 0x1.8599ceceb1834p+21, -0x1.53c38f160e79fp+32,
        0x1.284d51738c989p+43, -0x1.02665291bd8e1p+54, 0x1.c2b106eda97a5p+64,
        -0x1.890a3e0d30fbbp+75, 0x1.56c35ec29e17bp+86, -0x1.2aeae9a0f1005p+97,
        0x1.04ae438d7aaf7p+108, -0x1.8fad948569594p+109},
       1e-14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = 2 * c.nd - 1;
    using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
    const RowMajor MT = Sylvester(c.m, c.nd, c.NK).transpose();
    std::vector<double> inv(static_cast<std::size_t>(n) * n), rhs(n, 0.0), x(n, 0.0);
    std::copy(c.rhs.begin(), c.rhs.end(), rhs.begin());
    ASSERT_EQ(InvMatrix(MT.data(), n, inv.data()), kAnalysisOk);
    MatrixMul(inv.data(), rhs.data(), n, n, 1, x.data());
    double xmax = 0.0;
    for (double v : c.x) xmax = std::max(xmax, std::fabs(v));
    for (int i = 0; i < n; ++i) {
      const double want = i < static_cast<int>(c.x.size()) ? c.x[i] : 0.0;
      const double allowed = c.ofEach ? c.tol * std::fabs(want) : c.tol * xmax;
      EXPECT_LE(std::fabs(x[i] - want), allowed) << "incógnita " << i;
    }
  }
}

// B scaled by 2^-60 (a model with a tiny gain, as a badly chosen unit would give) is the same
// design: partial pivoting picks the same pivots in a column scaled by a power of two, so R is the
// same to the last bit and S, T and kI are 2^60 times as large, exactly.
TEST(PolePlacement, BadlyScaledGainGivesTheScaledDesign) {
  const Model m{{1.0, -1.2, 0.45, -0.05}, {0.3, 0.2, -0.1}};
  const double k = std::ldexp(1.0, -60);
  Model tiny = m;
  for (double& b : tiny.b) b *= k;
  RstDesign d, e;
  int resp = 1;
  ASSERT_TRUE(DesignSetup(d, 3, 3, 4, resp, kPole, kWn, kZ, kH));
  ASSERT_TRUE(DesignSetup(e, 3, 3, 4, resp, kPole, kWn, kZ, kH));
  ASSERT_EQ(PolePlacement(d, m.theta()), SynthesisResult::Ok);
  ASSERT_EQ(PolePlacement(e, tiny.theta()), SynthesisResult::Ok);
  EXPECT_EQ(e.R, d.R);
  for (std::size_t i = 0; i < d.S.size(); ++i) {
    EXPECT_EQ(e.S[i], d.S[i] / k) << i;
    EXPECT_EQ(e.T[i], d.T[i] / k) << i;
  }
  EXPECT_EQ(e.IntGain, d.IntGain / k);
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
