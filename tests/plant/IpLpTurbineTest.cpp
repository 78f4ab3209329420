// IP/LP turbine: the feed-pump-turbine valve hold, the crossover mass balance with its two steam
// sources for the feed-pump turbine, the total mechanical power, the extractions and the support
// routines, checked against the operating points' steady states and against steam-table values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plant/Hpt2.h"
#include "plant/Ilpt2.h"
#include "plant/Rhtr2.h"
#include "plant/Shtr2.h"
#include "plant/crstat.h"
#include "plant/fpturb.h"
#include "plant/lpext.h"
#include "plant/lsstat.h"
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"
#include "console/Sim.h"

namespace {

constexpr double kRatedPower = 442.8e6;  // ft·lbf/s, 600 MW
constexpr double kFtLbfPerBtu = 778.17;
constexpr double kCrossVolume = 1220.0;        // ft³
constexpr double kBuiltInFptFlow = 38.569725;  // built-in feed-pump-turbine steam flow, lb/s
constexpr double kFullLoadFptValve = 4.08521122391551;  // FeedPmpTurbValvePos at 100 %
constexpr double kBuiltInHpHtrDrain = 197.445362;       // built-in HP heater drain flow, lb/s

// The operating points are steady states known to the 0.01 lb/s to which their flows agree with the
// built-in ones (the feed-pump-turbine valve state, for one, gives 38.5651 lb/s against 38.569725).
constexpr double kSteadyFlowTol = 0.01;  // lb/s

// Flows of about 1e3 lb/s summed and passed through a division by the volume: a few ulps, far
// below this allowance.
constexpr double kFlowRoundTol = 1e-9;  // lb/s

// An operating point run through the modules upstream of Ilpt2 in stage order, then Ilpt2 itself.
// Hpt2 reads the hot reheat pressure and flow of the previous stage, so two passes are made: the
// second sees the reheater's outputs at the operating point's states. The condenser values are the
// built-in (full-load) ones.
void RunOperatingPoint(Sim& s, void (*init)(Engine&)) {
  init(s);
  for (int pass = 0; pass < 2; ++pass) {
    Shtr2(s.p);
    Hpt2(s.p);
    Rhtr2(s.p);
    Ilpt2(s.p);
  }
}
void RunFullLoad(Sim& s) { RunOperatingPoint(s, InitStdySt100); }

// Steam drawn from the crossover for the feed-pump turbine: the crossover balance less what the
// module reports as the IP inflow and the LP outflow, lb/s.
double CrossoverFptDraw(const Sim& s) {
  const double inflow = s.p.HotReHtrFlow - s.p.IpExt1Flow - s.p.IpExt2Flow;
  return inflow - s.p.LpTurbFlow - s.p.dCrossDens * kCrossVolume;
}

TEST(IpLpTurbine, FeedPumpTurbineValveHeldInPlaceAndScaled) {
  struct Case {
    double raw, held, flow;  // valve signal in, held state, lb/s
    double tol;
  };
  const Case cases[] = {
      // the full-load valve state gives the built-in flow to the steady-state allowance
      {kFullLoadFptValve, kFullLoadFptValve, kBuiltInFptFlow, kSteadyFlowTol},
      {0.5, 1.0, 0.0, 0.0},
      {1.0, 1.0, 0.0, 0.0},
      {3.0, 3.0, 25.0, 0.0},
      {5.0, 5.0, 50.0, 0.0},
      {6.0, 5.0, 50.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    Sim s;
    RunFullLoad(s);
    s.p.FeedPmpTurbValvePos = c.raw;
    Ilpt2(s.p);
    EXPECT_EQ(s.p.FeedPmpTurbValvePos, c.held);  // written back to the state
    EXPECT_NEAR(s.p.FeedPmpTurbStmFlow, c.flow, c.tol);
  }
}

TEST(IpLpTurbine, OperatingPointCrossoverIsSteady) {
  struct Case {
    const char* name;
    void (*init)(Engine&);
  };
  const Case cases[] = {{"100 %", InitStdySt100}, {"77.5 %", InitStdySt77}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s;
    RunOperatingPoint(s, c.init);
    // at both loads the throttle flow is far above the low-load threshold: the feed-pump turbine
    // runs on crossover steam
    ASSERT_EQ(s.p.FeedPmpTurbMainStmFlow, 0.0);
    EXPECT_NEAR(s.p.dCrossDens * kCrossVolume, 0.0, kSteadyFlowTol);
    // the crossover inflow is the hot reheat flow less the IP extractions and the feed-pump
    // turbine steam
    EXPECT_NEAR(CrossoverFptDraw(s), s.p.FeedPmpTurbStmFlow, kFlowRoundTol);
  }
}

TEST(IpLpTurbine, FullLoadHpHeaterDrainsAllItsExtractions) {
  // at the steady state the HP heater drains to the deaerator all the steam extracted to it: the
  // HP extraction and the two IP extractions
  Sim s;
  RunFullLoad(s);
  EXPECT_NEAR(s.p.HpExtFlow + s.p.IpExt1Flow + s.p.IpExt2Flow, kBuiltInHpHtrDrain, kSteadyFlowTol);
}

TEST(IpLpTurbine, FullLoadMechanicalPowerIsRated) {
  Sim s;
  RunFullLoad(s);
  // 0.01 lb/s of steam doing the whole specific work of the unit (throttle to cold reheat and hot
  // reheat to the LP exhaust, about 140 + 500 Btu/lb) is 0.01 * 640 * 778.17 ≈ 5e3 ft·lbf/s
  constexpr double kSteadyPowerTol = kSteadyFlowTol * 640.0 * kFtLbfPerBtu;
  EXPECT_NEAR(s.p.TurbMechPower, kRatedPower, kSteadyPowerTol);
  // and the generator at the operating point's rotor angle takes it all: P_e = 2 sin(angle) P_rated
  EXPECT_NEAR(s.p.TurbMechPower, 2.0 * std::sin(s.p.GenRotorAngle) * kRatedPower, kSteadyPowerTol);
}

TEST(IpLpTurbine, PowerUsesFullReheatAndLpFlows) {
  // the extractions and the feed-pump-turbine steam leave the crossover balance, not the power:
  // the IP turbine works on the whole hot reheat flow and the LP turbine on the whole LP flow,
  // each at a shaft factor of 0.93
  struct Case {
    const char* name;
    double fptMainFlow, hotReHtrFlow, lpExhEnth;  // hot reheat flow <= 0: the reheater's
  };
  const Case cases[] = {
      {"full load", 0.0, 0.0, 1019.128597},
      {"main steam to the feed-pump turbine", 38.5, 0.0, 1019.128597},
      {"less reheat flow", 0.0, 700.0, 1019.128597},
      {"wetter exhaust", 0.0, 0.0, 980.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s;
    RunFullLoad(s);
    s.p.FeedPmpTurbMainStmFlow = c.fptMainFlow;
    if (c.hotReHtrFlow > 0.0) s.p.HotReHtrFlow = c.hotReHtrFlow;
    s.p.LpExhEnth = c.lpExhEnth;
    Ilpt2(s.p);
    const double ipWork = s.p.HotReHtrFlow * (s.p.ReHtrEnth - s.p.CrossEnth);  // Btu/s
    const double lpWork = s.p.LpTurbFlow * (s.p.CrossEnth - s.p.LpExhEnth);    // Btu/s
    const double expected = s.p.HpTurbPower + 0.93 * kFtLbfPerBtu * (ipWork + lpWork);
    // relative rounding of sums of products of about 4e8 ft·lbf/s
    EXPECT_NEAR(s.p.TurbMechPower, expected, 1e-12 * kRatedPower);
  }
}

TEST(IpLpTurbine, FeedPumpTurbineSteamSource) {
  struct Case {
    const char* name;
    double mainFlow;  // FeedPmpTurbMainStmFlow from the superheater, lb/s
    bool fromCrossover;
  };
  const Case cases[] = {
      {"normal load", 0.0, true},
      {"low load", 38.5, false},
      {"low load, tiny main-steam flow", 1e-9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s;
    RunFullLoad(s);
    s.p.FeedPmpTurbMainStmFlow = c.mainFlow;
    Ilpt2(s.p);
    // the crossover loses the feed-pump-turbine steam only when it feeds that turbine
    EXPECT_NEAR(CrossoverFptDraw(s), c.fromCrossover ? s.p.FeedPmpTurbStmFlow : 0.0, kFlowRoundTol);
    // and the turbine expands the steam of its source: crossover or throttle
    const double hIn = c.fromCrossover ? s.p.CrossEnth : s.p.SecSupHtrEnth;
    double torque = 0.0, power = 0.0;
    fpturb(s.p.FeedPmpTurbStmFlow, hIn, s.p.FeedPmpTurbSpeed, torque, power);
    EXPECT_EQ(s.p.FeedPmpTurbTorque, torque);
    EXPECT_GT(s.p.FeedPmpTurbTorque, 0.0);
  }
}

TEST(IpLpTurbine, FeedPumpTurbineInletBelowExhaustEnthalpyBrakes) {
  // throttle steam wetter than the turbine's 1059 Btu/lb exhaust: negative power, nothing limits it
  Sim s;
  RunFullLoad(s);
  s.p.FeedPmpTurbMainStmFlow = 38.5;
  s.p.SecSupHtrEnth = 1000.0;
  Ilpt2(s.p);
  EXPECT_LT(s.p.FeedPmpTurbTorque, 0.0);
  // the torque at this speed carries the whole enthalpy drop of the steam flow
  EXPECT_NEAR(s.p.FeedPmpTurbTorque * s.p.FeedPmpTurbSpeed,
              s.p.FeedPmpTurbStmFlow * (1000.0 - 1059.0) * kFtLbfPerBtu,
              1e-12 * std::fabs(s.p.FeedPmpTurbTorque * s.p.FeedPmpTurbSpeed));
}

TEST(Fpturb, PowerIsEnthalpyDropOfTheFlowAndTorqueIsPowerOverSpeed) {
  struct Case {
    double w, hIn, N;
  };
  const Case cases[] = {
      {38.5651, 1379.07, 541.283}, {38.5651, 1460.1, 541.283}, {50.0, 1059.0, 500.0},
      {20.0, 1000.0, 400.0},       {0.0, 1400.0, 541.283},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hIn);
    double torque = 0.0, power = 0.0;
    fpturb(c.w, c.hIn, c.N, torque, power);
    // all of the enthalpy drop to the 1059 Btu/lb exhaust reaches the shaft; rounding only
    const double drop = c.w * (c.hIn - 1059.0) * kFtLbfPerBtu;  // ft·lbf/s
    EXPECT_NEAR(power, drop, 1e-12 * std::fabs(drop) + 1e-300);
    EXPECT_NEAR(torque * c.N, power, 1e-12 * std::fabs(power) + 1e-300);
    EXPECT_EQ(power < 0.0, c.hIn < 1059.0 && c.w > 0.0);
    EXPECT_EQ(torque < 0.0, power < 0.0);
  }
}

TEST(Fpturb, ZeroSpeedGivesInfiniteTorque) {
  double torque = 0.0, power = 0.0;
  fpturb(38.5, 1379.0, 0.0, torque, power);
  EXPECT_GT(power, 0.0);
  EXPECT_EQ(torque, std::numeric_limits<double>::infinity());
}

TEST(Crstat, EfficiencyIsEnthalpyDropOverIsentropicDrop) {
  constexpr double sIn = 1.722, rho = 0.2559;  // hot reheat entropy, crossover density
  double hIs = 0.0, pIs = 0.0;
  crstat(sIn, rho, 1.0, 1518.79, hIs, pIs);
  struct Case {
    double eta, hIn;
  };
  const Case cases[] = {{0.0, 1518.79}, {0.5, 1518.79}, {0.814, 1523.27}, {1.0, 1480.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eta);
    double hOut = 0.0, P = 0.0;
    crstat(sIn, rho, c.eta, c.hIn, hOut, P);
    // the isentropic end point depends on entropy and density only, not on the inlet enthalpy
    EXPECT_NEAR((c.hIn - hOut) / (c.hIn - hIs), c.eta, 1e-12);
    // at a given density, a wetter (lower-enthalpy) exhaust is at a lower pressure
    EXPECT_EQ(P < pIs, hOut < hIs);
  }
}

TEST(IpLpTurbine, FullLoadCrossoverStateLiesBetweenReheatAndCondenser) {
  Sim s;
  RunFullLoad(s);
  EXPECT_LT(s.p.CrossPress, s.p.ReHtrOutPress);
  EXPECT_GT(s.p.CrossPress, s.p.CondPress);
  EXPECT_LT(s.p.CrossEnth, s.p.ReHtrEnth);
  EXPECT_GT(s.p.CrossEnth, s.p.LpExhEnth);
  // a real IP expansion: from hot reheat down to, at most, the isentrope
  double hIs = 0.0, pIs = 0.0;
  crstat(s.p.ReHtrOutEntropy, s.p.CrossDens, 1.0, s.p.ReHtrEnth, hIs, pIs);
  EXPECT_GT(s.p.CrossEnth, hIs);
  // extraction 1 leaves partway down the IP turbine, extraction 2 at its exhaust
  EXPECT_GT(s.p.IpExt1Enth, s.p.CrossEnth);
  EXPECT_LT(s.p.IpExt1Enth, s.p.ReHtrEnth);
}

TEST(Lpext, FullLoadExtractionsLieAlongTheLpExpansion) {
  Sim s;
  RunFullLoad(s);
  double e1 = 0.0, e2 = 0.0, e3 = 0.0, p1 = 0.0, p2 = 0.0, h1 = 0.0, h2 = 0.0, h3 = 0.0;
  lpext(s.p.LpTurbFlow, s.p.CrossPress, s.p.CondPress, s.p.CrossEnth, s.p.LpExhEnth, e1, e2, e3, p1,
        p2, h1, h2, h3);
  // the module passes the results on in the documented order
  EXPECT_EQ(s.p.LpExt1Flow, e1);
  EXPECT_EQ(s.p.LpExt2Flow, e2);
  EXPECT_EQ(s.p.LpExt3Flow, e3);
  EXPECT_EQ(s.p.LpExt1Press, p1);
  EXPECT_EQ(s.p.LpExt2Press, p2);
  EXPECT_EQ(s.p.LpExt1Enth, h1);
  EXPECT_EQ(s.p.LpExt2Enth, h2);
  EXPECT_EQ(s.p.DtrExtrStmEnth, h3);
  // positive flows that together are a fraction of the LP flow
  for (double e : {e1, e2, e3}) EXPECT_GT(e, 0.0);
  EXPECT_LT(e1 + e2 + e3, 0.5 * s.p.LpTurbFlow);
  // every extraction is taken between the crossover and the exhaust; the deaerator's first, then
  // the two to the LP heater
  for (double h : {h1, h2, h3}) {
    EXPECT_LT(h, s.p.CrossEnth);
    EXPECT_GT(h, s.p.LpExhEnth);
  }
  EXPECT_GT(h3, h1);
  EXPECT_GT(h1, h2);
  // drain pressures between the condenser and the crossover
  for (double p : {p1, p2}) {
    EXPECT_GT(p, s.p.CondPress);
    EXPECT_LT(p, s.p.CrossPress);
  }
}

TEST(Lsstat, SaturatedLiquidEnthalpyMatchesSteamTables) {
  struct Case {
    double P, hf;  // psia, Btu/lb from the steam tables
  };
  const Case cases[] = {{50.0, 250.2}, {70.0, 272.7}, {80.0, 282.1}, {100.0, 298.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.P);
    double hf = 0.0;
    lsstat(c.P, hf);
    // a cubic fit over the heater range: within 2 Btu/lb (about 0.7 %) of the tables
    EXPECT_NEAR(hf, c.hf, 2.0);
  }
}

TEST(IpLpTurbine, FullLoadHpHeaterDrainIsInTheHeaterRange) {
  // the HP heater shell is within the 50-100 psia range of the saturated-liquid fit
  Sim s;
  RunFullLoad(s);
  EXPECT_GT(s.p.HpHtrDrainEnth, 250.2);
  EXPECT_LT(s.p.HpHtrDrainEnth, 298.5);
}

}  // namespace
