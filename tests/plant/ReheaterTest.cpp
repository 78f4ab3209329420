// Reheater: the two reheat steam fits, the spray on the burner-tilt actuator, the outlet flow at
// the full-load state, the balances of the volume and of the spray mixing, and where the gas heat
// goes.
#include <gtest/gtest.h>

#include <cmath>

#include "plant/Hpt2.h"
#include "plant/Rhtr2.h"
#include "plant/Shtr2.h"
#include "plant/rhstat.h"
#include "plant/rystat.h"
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"
#include "console/Sim.h"

namespace {

// The reheater states and the burner-tilt actuator at a built-in operating point.
struct OpPoint {
  const char* name;
  double dens, enth, burnerTilt;
};
constexpr OpPoint kFullLoad{.name = "100 %",
                            .dens = 0.665598852489978,
                            .enth = 1518.7926709065,
                            .burnerTilt = 3.28530658169002};
constexpr OpPoint kPartLoad{.name = "77.5 %",
                            .dens = 0.488993198087949,
                            .enth = 1523.27384087319,
                            .burnerTilt = 2.89342305962902};

constexpr double kVolume = 6000.0;  // ft³

// Built-in shared values of the full-load point: hot reheat pressure and flow, mean flow and mean
// temperature.
constexpr double kFullLoadPress = 563.685947;
constexpr double kFullLoadFlow = 1003.105754;
constexpr double kFullLoadMeanFlow = 1003.105765;
constexpr double kFullLoadMeanTemp = 1281.322564;

// Hot reheat temperature: 1000 °F at both loads (the reheat temperature set-point is scheduled on
// the turbine steam flow and clamped to 1459.67 °R above 647.5 lb/s, less than either load's).
constexpr double kHotReheatTemp = 1459.67;

// The fit's coefficients carry five significant digits. Half a unit in the last digit of each term
// of P at the full-load state: 1019.1 rho -> 0.033, 1.2279 rho h -> 0.051, the rest below 0.001
// psia, together 0.085, so P is held to 0.1 psia. In T: 1.9629 h -> 0.076, 2013.4 -> 0.05, the rest
// below 0.004 °R, together 0.13, so T is held to 0.15 °R.
constexpr double kFitPressTol = 0.1;
constexpr double kFitTempTol = 0.15;

// At a steady state the density changes by less than about 1e-6 lb/ft³/s, so the inflow and the
// outflow agree to 1e-6 * 6000 ft³ = 6e-3 lb/s.
constexpr double kSteadyFlowTol = 1e-6 * kVolume;

// Flow sums of about 1e3 lb/s formed through a division and a multiplication by the volume: a few
// ulps, far below this allowance.
constexpr double kFlowRoundTol = 1e-9;

void SetStates(Sim& s, const OpPoint& op) {
  s.p.ReHtrDens = op.dens;
  s.p.ReHtrEnth = op.enth;
  s.p.BurnerTiltPos = op.burnerTilt;
}

// Cold reheat from the HP turbine as the full-load point gives it, and a plausible gas side.
void SetColdReheat(Sim& s) {
  s.p.HpExhFlow = kFullLoadFlow;
  s.p.HpTurbExhEnth = 1318.95;  // Btu/lb
  s.p.HpExhPress = 633.1;       // psia
  s.p.ReHtrHeat = 2.0e5;        // Btu/s
  s.p.ReHtrMetalTemp = 1350.0;  // °R
}

TEST(RhstatFit, HotReheatStateAtBothOperatingPoints) {
  for (const OpPoint& op : {kFullLoad, kPartLoad}) {
    SCOPED_TRACE(op.name);
    double P = 0.0, T = 0.0, sEnt = 0.0;
    rhstat(op.dens, op.enth, P, T, sEnt);
    EXPECT_NEAR(T, kHotReheatTemp, kFitTempTol);
  }
  double P = 0.0, T = 0.0, sEnt = 0.0;
  rhstat(kFullLoad.dens, kFullLoad.enth, P, T, sEnt);
  EXPECT_NEAR(P, kFullLoadPress, kFitPressTol);
  // steam tables give 1.7155 Btu/(lb·°R) at 600 psia, 1000 °F and 1.7371 at 500 psia; interpolated
  // in ln P, 1.723 ± 0.002 at 563.7 psia. With a fit accurate to a few tenths of a percent, 0.004
  // is allowed
  EXPECT_NEAR(sEnt, 1.723, 0.004);
  // at part load the reheater runs at a lower pressure (less steam at the same temperature)
  double P77 = 0.0;
  rhstat(kPartLoad.dens, kPartLoad.enth, P77, T, sEnt);
  EXPECT_LT(P77, P);
}

TEST(RystatFit, AgreesWithDensityFitAtTheColdReheat) {
  // rystat is the fit of the reheater inlet (cold reheat, about 630 psia and 1320 Btu/lb). The two
  // fits describe the same steam: going round through rystat and back through rhstat at the cold
  // reheat returns the pressure to within 3 % and the temperature to within 10 °R
  constexpr double kColdEnth = 1318.95;
  constexpr double kColdPress = 633.1;
  double rho = 0.0, T = 0.0, sEnt = 0.0;
  rystat(kColdEnth, kColdPress, rho, T, sEnt);
  double P = 0.0, T2 = 0.0, s2 = 0.0;
  rhstat(rho, kColdEnth, P, T2, s2);
  EXPECT_NEAR(P, kColdPress, 0.03 * kColdPress);
  EXPECT_NEAR(T2, T, 10.0);
  // steam tables at this enthalpy: 0.99 lb/ft³ at 600 psia, 1.16 at 700 psia, so about 1.05 at 633
  // psia; the fit is held to 4 %
  EXPECT_NEAR(rho, 1.05, 0.04);
  // the density falls as the steam is heated at constant pressure
  double rhoHot = 0.0;
  rystat(kColdEnth + 50.0, kColdPress, rhoHot, T, sEnt);
  EXPECT_LT(rhoHot, rho);
}

TEST(Reheater, SprayIsReverseActingOnTheBottomOfTheBurnerTilt) {
  struct Case {
    double tilt, flow;  // BurnerTiltPos signal, spray flow in lb/s
  };
  // clang-format off
  const Case cases[] = {{5.0, 0.0}, {kFullLoad.burnerTilt, 0.0}, {kPartLoad.burnerTilt, 0.0},
                        {2.5, 0.0}, {2.0, 0.0}, {1.75, 12.5}, {1.5, 25.0}, {1.0, 50.0},
                        {0.5, 50.0}, {-1.0, 50.0}};
  // clang-format on
  Sim s;
  SetStates(s, kFullLoad);
  SetColdReheat(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tilt);
    s.p.BurnerTiltPos = c.tilt;
    Rhtr2(s.p);
    EXPECT_DOUBLE_EQ(s.p.ReHtrSprayFlow, c.flow);
    EXPECT_GE(s.p.ReHtrSprayCmd, -2.0);
    EXPECT_LE(s.p.ReHtrSprayCmd, -1.0);
    EXPECT_EQ(s.p.BurnerTiltPos, c.tilt);  // the actuator state is not written
  }
}

TEST(Reheater, FullLoadOutflowIsTheBuiltInReheatFlow) {
  Sim s;
  SetStates(s, kFullLoad);
  SetColdReheat(s);
  Rhtr2(s.p);
  EXPECT_EQ(s.p.ReHtrSprayFlow, 0.0);
  EXPECT_EQ(s.p.ReHtrValvePos, 1.0);
  EXPECT_EQ(s.p.ReHtrInFlow, kFullLoadFlow);
  // the outlet law at the full-load state passes 1003.1030 lb/s, 2.7e-3 below the built-in value:
  // the inflow and outflow agree as a steady state requires
  EXPECT_NEAR(s.p.HotReHtrFlow, s.p.ReHtrInFlow, kSteadyFlowTol);
  EXPECT_NEAR(s.p.dReHtrDens, 0.0, 1e-6);
  EXPECT_NEAR(s.p.ReHtrMeanFlow, kFullLoadMeanFlow, kSteadyFlowTol);
  EXPECT_NEAR(s.p.ReHtrOutTemp, kHotReheatTemp, kFitTempTol);
}

TEST(Reheater, FullLoadFedByTheHpTurbineHoldsItsMassAndMeanState) {
  // the superheater and HP turbine at their full-load states feed the reheater its cold reheat
  Sim s;
  InitStdySt100(s);  // the full-load states
  SetStates(s, kFullLoad);
  s.p.ReHtrMetalTemp = 1350.0;
  Shtr2(s.p);
  Hpt2(s.p);
  Rhtr2(s.p);
  EXPECT_EQ(s.p.ReHtrSprayFlow, 0.0);
  EXPECT_NEAR(s.p.HotReHtrFlow, s.p.ReHtrInFlow, kSteadyFlowTol);
  EXPECT_NEAR(s.p.dReHtrDens, 0.0, 1e-6);
  // the built-in shared values were taken a hair away from the 15-digit states (flows differ from
  // them by 3e-3 lb/s, 3 ppm); 0.01 °R is 8 ppm of the mean temperature
  EXPECT_NEAR(s.p.ReHtrMeanTemp, kFullLoadMeanTemp, 0.01);
  EXPECT_NEAR(s.p.ReHtrMeanFlow, kFullLoadMeanFlow, kSteadyFlowTol);
  // the mean state lies between the cold and the hot reheat
  double rhoCold = 0.0, TCold = 0.0, sCold = 0.0;
  rystat(s.p.ReHtrInEnth, s.p.HpExhPress, rhoCold, TCold, sCold);
  EXPECT_GT(s.p.ReHtrMeanDens, s.p.ReHtrDens);
  EXPECT_LT(s.p.ReHtrMeanDens, s.p.ReHtrInDens);
  EXPECT_GT(s.p.ReHtrMeanTemp, TCold);
  EXPECT_LT(s.p.ReHtrMeanTemp, s.p.ReHtrOutTemp);
}

TEST(Reheater, VolumeMassBalanceAndSprayMixing) {
  struct Case {
    const OpPoint* op;
    double tilt;
  };
  const Case cases[] = {{&kFullLoad, kFullLoad.burnerTilt},
                        {&kPartLoad, kPartLoad.burnerTilt},
                        {&kFullLoad, 1.5},
                        {&kFullLoad, 1.0},
                        {&kPartLoad, 1.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op->name);
    SCOPED_TRACE(c.tilt);
    Sim s;
    SetStates(s, *c.op);
    SetColdReheat(s);
    s.p.BurnerTiltPos = c.tilt;
    Rhtr2(s.p);
    // mass: what the volume stores is the HP exhaust and the spray, less the hot reheat flow
    EXPECT_NEAR(s.p.dReHtrDens * kVolume, s.p.HpExhFlow + s.p.ReHtrSprayFlow - s.p.HotReHtrFlow,
                kFlowRoundTol);
    EXPECT_EQ(s.p.ReHtrOutFlow, s.p.HotReHtrFlow);
    // energy of the mixing: the mixture carries the cold reheat's and the spray water's enthalpy
    EXPECT_NEAR(s.p.ReHtrInFlow * s.p.ReHtrInEnth,
                s.p.HpExhFlow * s.p.HpTurbExhEnth + s.p.ReHtrSprayFlow * s.p.FwPmpOutEnth,
                1e-12 * s.p.ReHtrInFlow * s.p.HpTurbExhEnth);
    EXPECT_NEAR(s.p.ReHtrInFlow, s.p.HpExhFlow + s.p.ReHtrSprayFlow, kFlowRoundTol);
    // energy of the volume: what its steam and metal store is the enthalpy that the cold reheat
    // and the spray bring in, less what the hot reheat carries out, plus the gas heat (terms of
    // about 1.5e6 Btu/s, formed with a few roundings)
    const double enthIn = s.p.HpExhFlow * s.p.HpTurbExhEnth + s.p.ReHtrSprayFlow * s.p.FwPmpOutEnth;
    const double enthOut = s.p.HotReHtrFlow * s.p.ReHtrEnth;
    EXPECT_NEAR(s.p.dReHtrEnth * s.p.ReHtrHeatCap, enthIn - enthOut + s.p.ReHtrHeat,
                1e-12 * enthOut);
    // the mixture lies between the spray water and the cold reheat steam
    if (s.p.ReHtrSprayFlow > 0.0) {
      EXPECT_GT(s.p.ReHtrInEnth, s.p.FwPmpOutEnth);
      EXPECT_LT(s.p.ReHtrInEnth, s.p.HpTurbExhEnth);
    } else {
      EXPECT_DOUBLE_EQ(s.p.ReHtrInEnth, s.p.HpTurbExhEnth);
    }
  }
}

TEST(Reheater, SprayCoolsAndDensifiesTheInlet) {
  Sim dry, wet;
  for (Sim* s : {&dry, &wet}) {
    SetStates(*s, kFullLoad);
    SetColdReheat(*s);
  }
  wet.p.BurnerTiltPos = 1.0;  // full spray
  Rhtr2(dry.p);
  Rhtr2(wet.p);
  EXPECT_DOUBLE_EQ(dry.p.ReHtrInEnth, dry.p.HpTurbExhEnth);
  EXPECT_LT(wet.p.ReHtrInEnth, dry.p.ReHtrInEnth);
  EXPECT_GT(wet.p.ReHtrInDens, dry.p.ReHtrInDens);
  EXPECT_LT(wet.p.ReHtrMeanTemp, dry.p.ReHtrMeanTemp);
  // 50 lb/s more into the volume, the outflow unchanged (it is set by the volume's state)
  EXPECT_NEAR(wet.p.dReHtrDens - dry.p.dReHtrDens, 50.0 / kVolume, 1e-12);
  EXPECT_EQ(wet.p.HotReHtrFlow, dry.p.HotReHtrFlow);
}

TEST(Reheater, GasHeatIsStoredInSteamAndMetal) {
  constexpr double kExtraHeat = 1.0e4;  // Btu/s
  double heatCap[2] = {0.0, 0.0};
  const double metalTemps[2] = {1000.0, 1350.0};  // °R
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(metalTemps[i]);
    Sim s;
    SetStates(s, kFullLoad);
    SetColdReheat(s);
    s.p.ReHtrMetalTemp = metalTemps[i];
    Rhtr2(s.p);
    const double dEnth0 = s.p.dReHtrEnth;
    const double dDens0 = s.p.dReHtrDens;
    s.p.ReHtrHeat += kExtraHeat;
    Rhtr2(s.p);
    // the extra heat is stored in steam and hot metal together
    EXPECT_NEAR((s.p.dReHtrEnth - dEnth0) * s.p.ReHtrHeatCap, kExtraHeat, 1e-9 * kExtraHeat);
    EXPECT_EQ(s.p.dReHtrDens, dDens0);  // heat does not move mass
    // 944 000 lb of tubes outweigh the few thousand lb of steam in the volume
    EXPECT_GT(s.p.ReHtrHeatCap, 10.0 * s.p.ReHtrStmMass);
    heatCap[i] = s.p.ReHtrHeatCap;
  }
  // hotter metal holds more heat per Btu/lb of steam enthalpy
  EXPECT_GT(heatCap[1], heatCap[0]);
}

// With the turbine valves nearly shut the HP extraction takes more than the turbine passes and the
// exhaust flows back out of the reheater; the spray, opened on a hot reheater, brings the net
// inflow through zero. The mixture still lies between its two streams, and the volume's energy
// still balances what the streams carry.
TEST(Reheater, ReversedExhaustWithSprayKeepsAMixtureBetweenItsStreams) {
  struct Case {
    double exhFlow, tilt;  // lb/s, BurnerTiltPos
  };
  // spray 5 lb/s at a tilt of 1.9: net inflows of +0.01, 0, -0.01 and -4.9 lb/s; 50 lb/s against
  // 5 lb/s back; no spray and no exhaust at all
  const Case cases[] = {{-4.99, 1.9}, {-5.0, 1.9}, {-5.01, 1.9}, {-9.9, 1.9}, {-5.0, 1.0},
                        {0.0, 2.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exhFlow);
    Sim s;
    SetStates(s, kFullLoad);
    SetColdReheat(s);
    s.p.HpExhFlow = c.exhFlow;
    s.p.BurnerTiltPos = c.tilt;
    s.p.FwPmpOutEnth = 300.0;  // Btu/lb
    Rhtr2(s.p);
    EXPECT_GE(s.p.ReHtrInEnth, s.p.FwPmpOutEnth);
    EXPECT_LE(s.p.ReHtrInEnth, s.p.HpTurbExhEnth);
    EXPECT_TRUE(std::isfinite(s.p.ReHtrMeanTemp));
    EXPECT_GT(s.p.ReHtrMeanTemp, 0.0);
    EXPECT_GT(s.p.ReHtrHeatCap, 0.0);
    // mass and energy: what the two streams carry, whichever way the exhaust flows
    EXPECT_NEAR(s.p.dReHtrDens * kVolume, c.exhFlow + s.p.ReHtrSprayFlow - s.p.HotReHtrFlow,
                kFlowRoundTol);
    const double enthIn = c.exhFlow * s.p.HpTurbExhEnth + s.p.ReHtrSprayFlow * s.p.FwPmpOutEnth;
    const double enthOut = s.p.HotReHtrFlow * s.p.ReHtrEnth;
    EXPECT_NEAR(s.p.dReHtrEnth * s.p.ReHtrHeatCap, enthIn - enthOut + s.p.ReHtrHeat,
                1e-12 * enthOut);
  }
}

}  // namespace
