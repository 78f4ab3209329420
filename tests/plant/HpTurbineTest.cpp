// HP turbine: withdrawals, exhaust pressure, expansion efficiency, power and flow measurement.
#include <gtest/gtest.h>

#include <cmath>

#include "plant/Hpt2.h"
#include "plant/Shtr2.h"
#include "plant/hpext.h"
#include "plant/hpstat.h"
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"
#include "console/Sim.h"

namespace {

constexpr double kFullLoadInletFlow = 1108.289843;   // built-in main-steam flow, lb/s
constexpr double kFullLoadReheatFlow = 1003.105754;  // built-in hot reheat flow, lb/s

// Throttle and reheater inputs at the full-load point.
void SetFullLoadInputs(Sim& s, double w) {
  s.p.TurbStmFlow = w;
  s.p.SecSupHtrEnth = 1460.10650431282;
  s.p.ThrottleEntropy = 1.5316;
  s.p.ReHtrDens = 0.665598852489978;
  s.p.ReHtrOutPress = 563.685947;
  s.p.HotReHtrFlow = kFullLoadReheatFlow;
}

// The isentropic end point of the expansion: an efficiency of 1.
double IsentropicEnth(double sIn, double pExh, double hIn) {
  double h = 0.0;
  hpstat(sIn, pExh, 1.0, hIn, h);
  return h;
}

TEST(HpTurbine, FullLoadExhaustFlowIsTheReheatFlow) {
  // steady state: what leaves the HP turbine is what the reheater passes on
  for (double w : {kFullLoadInletFlow - 0.01, kFullLoadInletFlow, kFullLoadInletFlow + 0.01}) {
    SCOPED_TRACE(w);
    Sim s;
    SetFullLoadInputs(s, w);
    Hpt2(s.p);
    EXPECT_NEAR(s.p.HpExhFlow, kFullLoadReheatFlow, 0.01);
  }
}

TEST(HpTurbine, FullLoadFromSuperheaterStates) {
  // the superheater at its full-load states feeds the turbine its steady inlet flow and entropy
  Sim s;
  InitStdySt100(s);  // the full-load states
  s.p.ReHtrDens = 0.665598852489978;
  Shtr2(s.p);
  Hpt2(s.p);
  EXPECT_NEAR(s.p.TurbStmFlow, kFullLoadInletFlow, 0.01);
  EXPECT_NEAR(s.p.HpExhFlow, kFullLoadReheatFlow, 0.01);
  // the HP section of a reheat unit gives roughly a quarter to a third of the rated 600 MW
  // (442.8e6 ft·lbf/s)
  EXPECT_GT(s.p.HpTurbPower, 0.2 * 442.8e6);
  EXPECT_LT(s.p.HpTurbPower, 0.35 * 442.8e6);
  // the expansion ends below the throttle enthalpy and above its isentropic end point
  EXPECT_LT(s.p.HpTurbExhEnth, s.p.SecSupHtrEnth);
  EXPECT_GT(s.p.HpTurbExhEnth,
            IsentropicEnth(s.p.ThrottleEntropy, s.p.HpExhPress, s.p.SecSupHtrEnth));
}

TEST(HpTurbine, ZeroFlowCorrelationsAreUnguarded) {
  Sim s;
  SetFullLoadInputs(s, 0.0);
  Hpt2(s.p);
  // exact to the last digit: at w = 0 only the constant terms remain
  EXPECT_DOUBLE_EQ(s.p.HpExtFlow, -7.17593);
  EXPECT_DOUBLE_EQ(s.p.HpExhFlow, -17.15813 + 7.17593);
  // the efficiency recovered from the expansion: (h_in - h_exh) / (h_in - h_is)
  const double hIn = s.p.SecSupHtrEnth;
  const double eta =
      (hIn - s.p.HpTurbExhEnth) / (hIn - IsentropicEnth(s.p.ThrottleEntropy, s.p.HpExhPress, hIn));
  EXPECT_NEAR(eta, 0.589, 1e-12);
  EXPECT_EQ(s.p.HpTurbPower, 0.0);
  EXPECT_EQ(s.p.StmFlowMeas, 0.0);
}

TEST(HpTurbine, WithdrawalsAndExhaustAddUpToInletFlow) {
  for (double w : {0.0, 500.0, kFullLoadInletFlow, 1300.0}) {
    SCOPED_TRACE(w);
    Sim s;
    SetFullLoadInputs(s, w);
    Hpt2(s.p);
    double bleed = 0.0, ext = 0.0;
    hpext(w, bleed, ext);
    EXPECT_EQ(ext, s.p.HpExtFlow);
    EXPECT_NEAR(s.p.HpExhFlow + s.p.HpExtFlow + bleed, w, 1e-9);  // rounding on ~1e3 lb/s
  }
}

TEST(Hpstat, EfficiencyIsEnthalpyDropOverIsentropicDrop) {
  constexpr double sIn = 1.5316, pExh = 633.0;
  struct Case {
    double eta, hIn;
  };
  const Case cases[] = {{0.0, 1460.0}, {0.5, 1460.0}, {0.85, 1400.0}, {1.0, 1500.0}};
  const double hIs = IsentropicEnth(sIn, pExh, 1460.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eta);
    double hExh = 0.0;
    hpstat(sIn, pExh, c.eta, c.hIn, hExh);
    // the efficiency is the enthalpy drop over the isentropic drop, with an isentropic end point
    // that depends on entropy and pressure only, not on the inlet enthalpy
    EXPECT_NEAR((c.hIn - hExh) / (c.hIn - hIs), c.eta, 1e-12);
  }
}

TEST(HpTurbine, ExhaustPressureDropIsQuadraticInReheatFlow) {
  auto drop = [](double flow, double dens) {
    Sim s;
    SetFullLoadInputs(s, kFullLoadInletFlow);
    s.p.HotReHtrFlow = flow;
    s.p.ReHtrDens = dens;
    Hpt2(s.p);
    return s.p.HpExhPress - s.p.ReHtrOutPress;
  };
  const double d0 = drop(kFullLoadReheatFlow, 0.6656);
  EXPECT_GT(d0, 0.0);
  EXPECT_EQ(drop(0.0, 0.6656), 0.0);
  EXPECT_NEAR(drop(2.0 * kFullLoadReheatFlow, 0.6656), 4.0 * d0, 1e-9 * d0);
  EXPECT_NEAR(drop(kFullLoadReheatFlow, 2.0 * 0.6656), 0.5 * d0, 1e-9 * d0);
}

TEST(HpTurbine, PowerIsInletFlowTimesEnthalpyDrop) {
  struct Case {
    const char* name;
    double w, reHtrOutPress;
    bool negative;  // expected sign of the power
  };
  const Case cases[] = {
      {"full load", kFullLoadInletFlow, 563.685947, false},
      {"part flow", 400.0, 300.0, false},
      // an exhaust pressure so high that the isentrope ends above the throttle enthalpy
      {"h_is above h_in", kFullLoadInletFlow, 2000.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s;
    SetFullLoadInputs(s, c.w);
    s.p.ReHtrOutPress = c.reHtrOutPress;
    Hpt2(s.p);
    const double drop = s.p.SecSupHtrEnth - s.p.HpTurbExhEnth;  // Btu/lb
    // 778.17 ft·lbf per Btu; relative rounding of two products
    EXPECT_NEAR(s.p.HpTurbPower, c.w * drop * 778.17, 1e-12 * std::fabs(s.p.HpTurbPower));
    EXPECT_EQ(s.p.HpTurbPower < 0.0, c.negative);
    EXPECT_EQ(s.p.HpTurbExhEnth > s.p.SecSupHtrEnth, c.negative);
  }
}

TEST(HpTurbine, SteamFlowMeasurementFullScale) {
  // 1250 lb/s is the full scale 2054.8 of the measurement signal
  Sim s;
  SetFullLoadInputs(s, 1250.0);
  Hpt2(s.p);
  EXPECT_NEAR(s.p.StmFlowMeas, 2054.8, 1e-9);
}

}  // namespace
