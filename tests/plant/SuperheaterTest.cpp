// Superheater steam path: property fits, the signed flow law, spray, throttle valve hold, low-load
// switches, reverse drum flow and the balances of the three volumes.
#include <gtest/gtest.h>

#include <cmath>

#include "plant/Shtr2.h"
#include "plant/shflow.h"
#include "plant/shstat.h"
#include "plant/systat.h"
#include "console/Sim.h"

namespace {

// The superheater states and the two actuators that drive it at a built-in operating point.
struct OpPoint {
  const char* name;
  double priDens, priEnth, secDens, secEnth, chestDens, turbVlvPos, sprayAct;
};
constexpr OpPoint kFullLoad{.name = "100 %",
                            .priDens = 4.98491535807896,
                            .priEnth = 1250.23310979154,
                            .secDens = 3.13810277829906,
                            .secEnth = 1460.10650431282,
                            .chestDens = 2.55775629533604,
                            .turbVlvPos = 4.99559866411852,
                            .sprayAct = 4.23852676859542};
constexpr OpPoint kPartLoad{.name = "77.5 %",
                            .priDens = 4.28414263231235,
                            .priEnth = 1307.46180912254,
                            .secDens = 3.13812266368245,
                            .secEnth = 1460.10204369258,
                            .chestDens = 1.86786296561757,
                            .turbVlvPos = 3.65742648350924,
                            .sprayAct = 1.67750852414475};

void SetStates(Sim& s, const OpPoint& op) {
  s.p.PriSupHtrDens = op.priDens;
  s.p.PriSupHtrEnth = op.priEnth;
  s.p.SecSupHtrDens = op.secDens;
  s.p.SecSupHtrEnth = op.secEnth;
  s.p.StmChestDens = op.chestDens;
  s.p.TurbVlvPos = op.turbVlvPos;
  s.p.SupHtrSprayAct = op.sprayAct;
  s.p.DrumStmDens = 9.43548344408017;  // drum steam state of the full-load point
}

// Main-steam set-point: 2415 psia, 1000 °F.
constexpr double kMainStmPress = 2415.0;
constexpr double kMainStmTemp = 1459.67;
// The fit's coefficients carry five significant digits. Half a unit in the last digit of the
// rho*h term of P (1.1815 * 4582 ≈ 5400 psia) alone is 0.23 psia, so P is held to 0.3 psia; in T
// the largest such term is 1.8107 * 1460 ≈ 2640 °R, 0.07 °R, so T is held to 0.1 °R.
constexpr double kFitPressTol = 0.3;
constexpr double kFitTempTol = 0.1;

// Flow sums of about 1e3 lb/s formed through a division and a multiplication by a volume: a few
// ulps, far below this allowance.
constexpr double kFlowRoundTol = 1e-9;

TEST(ShstatFit, MainSteamStateAtBothOperatingPoints) {
  for (const OpPoint& op : {kFullLoad, kPartLoad}) {
    SCOPED_TRACE(op.name);
    double P = 0.0, T = 0.0, sEnt = 0.0;
    shstat(op.secDens, op.secEnth, P, T, sEnt);
    EXPECT_NEAR(P, kMainStmPress, kFitPressTol);
    EXPECT_NEAR(T, kMainStmTemp, kFitTempTol);
    // steam tables give 1.531 ± 0.002 Btu/(lb·°R) at 2415 psia, 1000 °F; with a fit accurate to a
    // few tenths of a percent, 0.004 is allowed
    EXPECT_NEAR(sEnt, 1.531, 0.004);
  }
}

TEST(ShstatFit, EnthalpyPressureFitAgreesAtMainSteam) {
  // systat and shstat are independent regressions of the same steam table; at the main-steam point
  // each is accurate to about 1 %, so the round trip is held to 2 % in density and 3 °R
  double rho = 0.0, T = 0.0, sEnt = 0.0;
  systat(kFullLoad.secEnth, kMainStmPress, rho, T, sEnt);
  EXPECT_NEAR(rho, kFullLoad.secDens, 0.02 * kFullLoad.secDens);
  EXPECT_NEAR(T, kMainStmTemp, 3.0);
}

TEST(Shflow, SignedQuadraticPressureDrop) {
  struct Case {
    double rho, dP, K;
  };
  const Case cases[] = {
      {9.43548344408017, 236.4, 0.00188},  // drum to primary superheater at full load
      {3.138, 123.8, 0.0003162},           // primary to secondary superheater
      {1.0, -50.0, 0.01},                  // reverse
      {5.0, 1e-6, 1.0},                    // tiny difference
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dP);
    double W = 0.0, Wrev = 0.0;
    shflow(c.rho, c.dP, c.K, W);
    shflow(c.rho, -c.dP, c.K, Wrev);
    // the law inverted: K * W * |W| / rho is the pressure difference, sign included
    EXPECT_NEAR(c.K * W * std::fabs(W) / c.rho, c.dP, 1e-12 * std::fabs(c.dP));
    EXPECT_EQ(std::signbit(W), c.dP < 0.0);
    // reversing the pressure difference reverses the flow with the same magnitude
    EXPECT_EQ(Wrev, -W);
  }
}

TEST(Shflow, ZeroDifferenceGivesPositiveZeroFlow) {
  // sign(0) = +1: no difference gives +0, whichever sign bit the zero carries
  for (double dP : {0.0, -0.0}) {
    double W = 1.0;
    shflow(3.0, dP, 0.001, W);
    EXPECT_EQ(W, 0.0);
    EXPECT_FALSE(std::signbit(W)) << dP;
  }
}

TEST(Superheater, SprayIsReverseActingAndLimited) {
  struct Case {
    double act, flow;  // actuator signal, spray flow in lb/s
  };
  const Case cases[] = {{7.0, 0.0},   {5.5, 0.0},   {5.0, 0.0},   {4.0, 25.0},  {3.0, 50.0},
                        {1.0, 100.0}, {0.5, 100.0}, {0.0, 100.0}, {-3.0, 100.0}};
  Sim s;
  SetStates(s, kFullLoad);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.act);
    s.p.SupHtrSprayAct = c.act;
    Shtr2(s.p);
    EXPECT_DOUBLE_EQ(s.p.SupHtrSprayFlow, c.flow);
    EXPECT_GE(s.p.SupHtrSprayCmd, -5.0);
    EXPECT_LE(s.p.SupHtrSprayCmd, -1.0);
    EXPECT_EQ(s.p.SupHtrSprayAct, c.act);  // the spray actuator state is not written
  }
}

TEST(Superheater, ThrottleValveHeldInPlaceBeforeUse) {
  struct Case {
    double raw, held;
  };
  const Case cases[] = {{7.0, 5.0}, {5.0, 5.0}, {2.5, 2.5}, {0.0, 0.0}, {-1.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    Sim s;
    SetStates(s, kFullLoad);
    s.p.TurbVlvPos = c.held;
    Shtr2(s.p);
    const double heldFlow = s.p.ThrottleFlow;

    s.p.TurbVlvPos = c.raw;
    Shtr2(s.p);
    EXPECT_EQ(s.p.TurbVlvPos, c.held);  // written back to the state
    EXPECT_EQ(s.p.ThrottleValveLift, c.held / 5.0);
    EXPECT_EQ(s.p.ThrottleFlow, heldFlow);  // the throttle law saw the held value
  }
}

TEST(Superheater, ClosedValveSwitchesOnBothLowLoadTerms) {
  Sim s;
  SetStates(s, kFullLoad);
  s.p.TurbVlvPos = 0.0;
  s.p.FeedPmpTurbStmFlow = 40.0;
  Shtr2(s.p);
  EXPECT_EQ(s.p.ThrottleFlow, 0.0);
  // the bleed polynomial is positive at every drum flow (its minimum is 19.8 lb/s at 410 lb/s)
  EXPECT_GT(s.p.PriSupHtrBleedFlow, 19.0);
  EXPECT_EQ(s.p.FeedPmpTurbMainStmFlow, 40.0);
  // with the valve shut, only the feed-pump turbine draws from the secondary superheater
  EXPECT_EQ(s.p.SecSupHtrOutFlow, 40.0);
  // the bleed leaves the primary outlet and does not reach the attemperator: the attemperator's
  // outflow is the primary steam it receives plus the spray
  EXPECT_NEAR(s.p.SecSupHtrInFlow,
              s.p.PriSupHtrOutFlow - s.p.PriSupHtrBleedFlow + s.p.SupHtrSprayFlow, kFlowRoundTol);
}

// A steam chest drained empty within a step (a stage's input density at or below zero) passes no
// steam to the turbine instead of a NaN flow; the limits then stop the run on the density.
TEST(Superheater, EmptiedSteamChestPassesNoSteam) {
  for (double dens : {0.0, -0.05}) {
    Sim s;
    SetStates(s, kFullLoad);
    s.p.StmChestDens = dens;
    Shtr2(s.p);
    EXPECT_EQ(s.p.TurbStmFlow, 0.0) << dens;
    EXPECT_TRUE(std::isfinite(s.p.dStmChestDens)) << dens;
  }
}

TEST(Superheater, LowLoadSwitchesAreStrictAtThreshold) {
  constexpr double kThreshold = 506.7;
  Sim s;
  SetStates(s, kFullLoad);
  s.p.FeedPmpTurbStmFlow = 40.0;
  // the valve position that gives this throttle flow, refined ulp by ulp until the throttle law
  // gives the threshold exactly
  s.p.TurbVlvPos = 5.0;
  Shtr2(s.p);
  double pos = 5.0 * kThreshold / s.p.ThrottleFlow;
  bool exact = false;
  for (int i = 0; i < 200 && !exact; ++i) {
    s.p.TurbVlvPos = pos;
    Shtr2(s.p);
    if (s.p.ThrottleFlow == kThreshold) {
      exact = true;
    } else {
      pos = std::nextafter(pos, s.p.ThrottleFlow < kThreshold ? 5.0 : 0.0);
    }
  }
  ASSERT_TRUE(exact) << "no valve position gives exactly " << kThreshold << " lb/s";
  EXPECT_EQ(s.p.PriSupHtrBleedFlow, 0.0);
  EXPECT_EQ(s.p.FeedPmpTurbMainStmFlow, 0.0);

  // just below the threshold both terms are on
  while (s.p.ThrottleFlow >= kThreshold) {
    pos = std::nextafter(pos, 0.0);
    s.p.TurbVlvPos = pos;
    Shtr2(s.p);
  }
  EXPECT_GT(s.p.PriSupHtrBleedFlow, 0.0);
  EXPECT_EQ(s.p.FeedPmpTurbMainStmFlow, 40.0);
}

TEST(Superheater, DrumFlowFollowsDrumToPrimaryPressureDifference) {
  Sim s;
  SetStates(s, kFullLoad);
  Shtr2(s.p);
  const double priPress = s.p.PriSupHtrPress;  // set by the states alone
  for (double dP : {-50.0, 0.0, 50.0}) {
    SCOPED_TRACE(dP);
    s.p.DrumPress = priPress + dP;
    Shtr2(s.p);
    const double W = s.p.DrumStmFlow;
    EXPECT_TRUE(std::isfinite(W));
    EXPECT_EQ(W < 0.0, dP < 0.0);  // a drum below the primary superheater draws steam back
    // the drop is quadratic in the flow through the drum-side resistance 0.00188, at the drum
    // density
    EXPECT_NEAR(0.00188 * W * std::fabs(W) / s.p.DrumStmDens, s.p.DrumSupHtrDP, 1e-9);
    EXPECT_NEAR(s.p.DrumSupHtrDP, dP, 1e-9);
  }
}

TEST(Superheater, OperatingPointsHoldMainSteamWithLowLoadTermsOff) {
  for (const OpPoint& op : {kFullLoad, kPartLoad}) {
    SCOPED_TRACE(op.name);
    Sim s;
    SetStates(s, op);
    Shtr2(s.p);
    EXPECT_NEAR(s.p.SupHtrOutPress, kMainStmPress, kFitPressTol);
    EXPECT_NEAR(s.p.SupHtrOutTemp, kMainStmTemp, kFitTempTol);
    EXPECT_EQ(s.p.PriSupHtrBleedFlow, 0.0);
    EXPECT_EQ(s.p.FeedPmpTurbMainStmFlow, 0.0);
    // the spray mixture lies between the spray water and the primary steam
    EXPECT_GT(s.p.SecSupHtrInEnth, s.p.FwPmpOutEnth);
    EXPECT_LT(s.p.SecSupHtrInEnth, s.p.PriSupHtrEnth);
  }
}

TEST(Superheater, PartLoadSpraysMoreThanFullLoad) {
  Sim full, part;
  SetStates(full, kFullLoad);
  SetStates(part, kPartLoad);
  Shtr2(full.p);
  Shtr2(part.p);
  EXPECT_GT(part.p.SupHtrSprayFlow, full.p.SupHtrSprayFlow);
}

TEST(Superheater, FullLoadSteamChestAndVolumeBalances) {
  Sim s;
  SetStates(s, kFullLoad);
  Shtr2(s.p);
  // at the steady state the chest density changes by less than about 1e-6 lb/ft³/s, that is the
  // throttle and first-stage flows agree to 700 ft³ * 1e-6 lb/ft³/s = 7e-4 lb/s
  EXPECT_NEAR(s.p.ThrottleFlow, s.p.TurbStmFlow, 7e-4);
  // the main-steam flow is the built-in shared value to the 0.01 lb/s the turbine is held to
  EXPECT_NEAR(s.p.SecSupHtrMeanFlow, 1108.289843, 0.01);
  // mass balance of each volume: dρ·V = inflow - outflow
  EXPECT_NEAR(s.p.dPriSupHtrDens * 2000.0, s.p.DrumStmFlow - s.p.PriSupHtrOutFlow, kFlowRoundTol);
  EXPECT_NEAR(s.p.dSecSupHtrDens * 3000.0, s.p.SecSupHtrInFlow - s.p.SecSupHtrOutFlow,
              kFlowRoundTol);
  EXPECT_NEAR(s.p.dStmChestDens * 700.0, s.p.ThrottleFlow - s.p.TurbStmFlow, kFlowRoundTol);
}

TEST(Superheater, SteamPathConservesMassAcrossAllThreeVolumes) {
  // the internal flows cancel: the steam stored in the three volumes changes by what the drum and
  // the spray bring in, less the low-load bleed, the feed-pump turbine draw and the turbine flow
  struct Case {
    const OpPoint* op;
    double turbVlvPos;  // < 0: the operating point's own
  };
  const Case cases[] = {
      {&kFullLoad, -1.0}, {&kPartLoad, -1.0}, {&kFullLoad, 0.0}, {&kPartLoad, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op->name);
    SCOPED_TRACE(c.turbVlvPos);
    Sim s;
    SetStates(s, *c.op);
    if (c.turbVlvPos >= 0.0) s.p.TurbVlvPos = c.turbVlvPos;
    Shtr2(s.p);
    const double stored =
        s.p.dPriSupHtrDens * 2000.0 + s.p.dSecSupHtrDens * 3000.0 + s.p.dStmChestDens * 700.0;
    const double net = s.p.DrumStmFlow + s.p.SupHtrSprayFlow - s.p.PriSupHtrBleedFlow -
                       s.p.FeedPmpTurbMainStmFlow - s.p.TurbStmFlow;
    EXPECT_NEAR(stored, net, kFlowRoundTol);
    // energy of the attemperator: the mixture carries the primary steam's and the spray's enthalpy
    const double toMixer = s.p.SecSupHtrInFlow - s.p.SupHtrSprayFlow;
    EXPECT_NEAR(s.p.SecSupHtrInFlow * s.p.SecSupHtrInEnth,
                toMixer * s.p.PriSupHtrEnth + s.p.SupHtrSprayFlow * s.p.FwPmpOutEnth,
                1e-12 * s.p.SecSupHtrInFlow * s.p.PriSupHtrEnth);
  }
}

TEST(Superheater, GasHeatGoesIntoItsOwnSuperheaterThroughSteamAndMetal) {
  struct Case {
    const char* name;
    double Plant::*heat;
    double Plant::*dEnth;
    double Plant::*otherDEnth;
    double Plant::*heatCap;
    double Plant::*stmMass;
  };
  const Case cases[] = {
      {"primary", &Plant::PriSupHtrHeat, &Plant::dPriSupHtrEnth, &Plant::dSecSupHtrEnth,
       &Plant::PriSupHtrHeatCap, &Plant::PriSupHtrStmMass},
      {"secondary", &Plant::SecSupHtrHeat, &Plant::dSecSupHtrEnth, &Plant::dPriSupHtrEnth,
       &Plant::SecSupHtrHeatCap, &Plant::SecSupHtrStmMass},
  };
  constexpr double kExtraHeat = 1.0e4;  // Btu/s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s;
    SetStates(s, kFullLoad);
    s.p.PriSupHtrMetalTemp = 1250.0;
    s.p.SecSupHtrMetalTemp = 1400.0;
    s.p.PriSupHtrHeat = 2.0e5;
    s.p.SecSupHtrHeat = 2.5e5;
    Shtr2(s.p);
    const double dEnth0 = s.p.*c.dEnth;
    const double other0 = s.p.*c.otherDEnth;
    s.p.*c.heat += kExtraHeat;
    Shtr2(s.p);
    // the extra heat is stored in steam and hot metal together
    EXPECT_NEAR((s.p.*c.dEnth - dEnth0) * s.p.*c.heatCap, kExtraHeat, 1e-9 * kExtraHeat);
    EXPECT_GT(s.p.*c.heatCap, s.p.*c.stmMass);
    EXPECT_EQ(s.p.*c.otherDEnth, other0);
  }
}

// A throttle nearly shut under a full spray: the secondary's pressure rises above the primary's and
// its steam flows back into the attemperator, against the spray. The mixture still lies between
// its two streams and the secondary's energy still balances what they carry.
TEST(Superheater, ReversedPrimarySteamWithSprayKeepsAMixtureBetweenItsStreams) {
  for (double secDens : {3.4, 3.6, 4.0}) {  // lb/ft³: the secondary above the primary's pressure
    SCOPED_TRACE(secDens);
    Sim s;
    SetStates(s, kFullLoad);
    s.p.SecSupHtrDens = secDens;
    s.p.SupHtrSprayAct = 1.0;  // full spray, 100 lb/s
    s.p.TurbVlvPos = 0.05;
    s.p.FwPmpOutEnth = 255.0;  // Btu/lb
    s.p.SecSupHtrHeat = 1.0e5;
    s.p.SecSupHtrMetalTemp = 1500.0;
    Shtr2(s.p);
    const double toMixer = s.p.PriSupHtrOutFlow - s.p.PriSupHtrBleedFlow;
    ASSERT_LT(toMixer, 0.0);  // the primary steam flows back
    EXPECT_GE(s.p.SecSupHtrInEnth, s.p.FwPmpOutEnth);
    EXPECT_LE(s.p.SecSupHtrInEnth, s.p.PriSupHtrEnth);
    EXPECT_GT(s.p.SecSupHtrHeatCap, 0.0);
    const double enthIn = toMixer * s.p.PriSupHtrEnth + s.p.SupHtrSprayFlow * s.p.FwPmpOutEnth;
    const double enthOut = s.p.SecSupHtrOutFlow * s.p.SecSupHtrEnth;
    EXPECT_NEAR(s.p.dSecSupHtrEnth * s.p.SecSupHtrHeatCap, enthIn - enthOut + s.p.SecSupHtrHeat,
                1e-12 * (std::fabs(enthIn) + std::fabs(enthOut) + s.p.SecSupHtrHeat));
  }
}

}  // namespace
