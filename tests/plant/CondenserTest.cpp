// Condenser, condensate and deaerator: the saturation fits against steam tables and against the
// deaerator balance's coefficients, the condensate hydraulics (balance, shut and nearly shut
// valve), and the module at full load, with its valve hold, LP heater energy balance and the
// deaerator's auxiliary inflows.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "plant/Air2.h"
#include "plant/Cndr2.h"
#include "plant/Genr2.h"
#include "plant/Hpt2.h"
#include "plant/Ilpt2.h"
#include "plant/Rhtr2.h"
#include "plant/Shtr2.h"
#include "plant/cnstat.h"
#include "plant/cpstat.h"
#include "plant/cwflow.h"
#include "plant/cwstat.h"
#include "plant/destat.h"
#include "plant/destmr.h"
#include "plant/lwstat.h"
#include "plant/torque.h"
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"
#include "console/Sim.h"

namespace {

constexpr double kCondPressFull = 0.681583;     // built-in condenser pressure, psia
constexpr double kLpExhEnthFull = 1019.128597;  // built-in LP exhaust enthalpy, Btu/lb
constexpr double kExhQuality = 0.92632;
constexpr double kPumps = 2.0;
constexpr double kPumpInertia = 468.0;        // lbf·ft·s²
constexpr double kBypassAtNoFlow = 25.60544;  // lb/s, the bypass fit at zero pumped flow

// Condensate pump curve and line, as the hydraulics document them: head C + Bp·w + A·w² (psi)
// with A = −0.0164515/ρf, Bp = 0.000120115·N, C = 0.000157933·N²·ρf; line and valve drops
// 0.003914168·n²·w²/ρf and 0.009434·n²·w²/(a²·ρv).
double PumpHead(double rhof, double N, double w) {
  return 0.000157933 * N * N * rhof + 0.000120115 * N * w - 0.0164515 / rhof * w * w;
}
double LineDrop(double rhof, double n, double w) { return 0.003914168 * n * n * w * w / rhof; }
double ValveDrop(double rhov, double n, double a, double w) {
  return 0.009434 * n * n * w * w / (a * a * rhov);
}

// Condenser pressure as a quadratic in the crossover pressure; the crossover pressure that gives
// a condenser pressure P is its positive root.
double CrossPressFor(double P) {
  const double c2 = 1.30065e-05, c1 = 0.000138076, c0 = 0.26449 - P;
  return (-c1 + std::sqrt(c1 * c1 - 4.0 * c2 * c0)) / (2.0 * c2);
}

// Full-load states of the module, with the crossover pressure that gives the built-in condenser
// pressure.
void SetFullLoad(Sim& s) {
  InitStdySt100(s);
  ASSERT_EQ(s.p.LpHtrEnth, 199.584427134951);
  ASSERT_EQ(s.p.CondPmpSpeed, 186.560105827254);
  ASSERT_EQ(s.p.CondVlvPos, 4.50731851627655);
  ASSERT_EQ(s.p.DtrStmDens, 0.12767187922975);
  ASSERT_EQ(s.p.DtrWtrVol, 6817.29107006357);
  s.p.CrossPress = CrossPressFor(kCondPressFull);
}

struct Hydraulics {
  double W, w, Pdis, Pvin, B, Wd, eta;
};
Hydraulics Flow(double Pc, double rhof, double rhov, double Pd, double N, double a, double n) {
  Hydraulics h{};
  cwflow(Pc, rhof, rhov, Pd, N, a, n, h.W, h.w, h.Pdis, h.Pvin, h.B, h.Wd, h.eta);
  return h;
}

// Full-load hydraulic inputs: hotwell density at the built-in condenser pressure, the condensate
// density at the valve and the deaerator pressure from the full-load states.
struct FullLoadLine {
  double rhof, rhov, Pd;
};
FullLoadLine FullLoadLineInputs() {
  FullLoadLine f{};
  double h = 0.0, rhog = 0.0, hf = 0.0, hg = 0.0, T = 0.0;
  cnstat(kCondPressFull, kExhQuality, h, f.rhof);
  destat(0.12767187922975, rhog, hf, hg, f.Pd);
  cwstat(199.584427134951, f.Pd, f.rhov, T);
  return f;
}

// ---- property fits ----

TEST(CondenserFits, ExhaustEnthalpyAtTheBuiltInCondenserPressure) {
  // the built-in exhaust enthalpy belongs to the built-in condenser pressure: to four decimals
  double h = 0.0, rhof = 0.0;
  cnstat(kCondPressFull, kExhQuality, h, rhof);
  EXPECT_NEAR(h, kLpExhEnthFull, 5e-5);
  // hotwell water near 89 °F: 0.01610 ft³/lb in the steam tables, 62.11 lb/ft³; the linear fit
  // is held to 0.1 lb/ft³
  EXPECT_NEAR(rhof, 62.11, 0.1);
}

TEST(CondenserFits, SaturatedLiquidEnthalpiesAgreeWithSteamTables) {
  // saturated-liquid enthalpy of the condenser fit (quality 0) and of the LP drain fit, against
  // the steam tables (Keenan and Keyes): each fit is good to a few tenths of a Btu/lb inside its
  // range (condenser fit about 0.5 to 1 psia, drain fit about 1 to 5 psia)
  struct Case {
    const char* fit;
    double P, hfTable, tol;  // psia, Btu/lb, Btu/lb
  };
  const Case cases[] = {
      {"condenser", 0.5, 47.62, 0.2}, {"condenser", 1.0, 69.73, 0.2}, {"drain", 1.0, 69.73, 0.7},
      {"drain", 2.0, 94.02, 0.2},     {"drain", 5.0, 130.20, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fit << " fit at " << c.P << " psia");
    double hf = 0.0, rhof = 0.0;
    if (c.fit[0] == 'c') {
      cnstat(c.P, 0.0, hf, rhof);
    } else {
      lwstat(c.P, hf);
    }
    EXPECT_NEAR(hf, c.hfTable, c.tol);
  }
}

TEST(CondenserFits, CondensateStateAgreesWithSteamTablesOnTheSaturationLine) {
  // saturated liquid from the steam tables (Keenan and Keyes): temperature, pressure, enthalpy
  // and specific volume. The fit is good to about 0.4 °R and 0.1 lb/ft³ there.
  struct Case {
    double TF, P, h, v;  // °F, psia, Btu/lb, ft³/lb
  };
  const Case cases[] = {{100.0, 0.9492, 67.97, 0.01613},
                        {212.0, 14.696, 180.17, 0.01672},
                        {230.0, 20.78, 198.31, 0.01684},
                        {250.0, 29.825, 218.59, 0.01700}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.TF << " °F");
    double rho = 0.0, T = 0.0;
    cwstat(c.h, c.P, rho, T);
    EXPECT_NEAR(T, c.TF + 459.67, 0.5);
    EXPECT_NEAR(rho, 1.0 / c.v, 0.15);
  }
}

TEST(CondenserFits, PumpDischargeEnthalpyOfHotwellWater) {
  // hotwell water at 90 °F (62.115 lb/ft³, 58.0 Btu/lb saturated) pumped to 294 psia gains
  // v·ΔP = 0.0161·293·144/778.17 = 0.87 Btu/lb. The fit falls by about 100 Btu/lb per lb/ft³ of
  // suction density, so the tables' density to 0.01 lb/ft³ already carries 1 Btu/lb: 1.5 Btu/lb
  double h = 0.0;
  cpstat(62.115, 294.0, h);
  EXPECT_NEAR(h, 58.0 + 0.87, 1.5);
}

TEST(CondenserFits, DeaeratorPressureAtFullLoadIsALittleAbove54Psia) {
  double rhof = 0.0, hf = 0.0, hg = 0.0, P = 0.0;
  destat(0.12767187922975, rhof, hf, hg, P);
  EXPECT_GT(P, 54.0);
  EXPECT_LT(P, 55.0);
  // saturated water is denser and lower in enthalpy than the steam over it
  EXPECT_GT(rhof, 0.12767187922975);
  EXPECT_LT(hf, hg);
}

TEST(CondenserFits, DeaeratorSlopesAreTheCoefficientsOfItsVesselBalance) {
  // Boil2 passes the deaerator's vessel balance d(rhof)/d(rhog) = a1 + 2·a2·rhog,
  // d(hf)/d(rhog) = b1 + 2·b2·rhog + 3·b3·rhog², d(hg)/d(rhog) = c1 + 2·c2·rhog with these
  // coefficients
  constexpr double a1 = -19.61207, a2 = 0.0;
  constexpr double b1 = 1905.6372, b2 = -8414.69018, b3 = 15688.03769;
  constexpr double c1 = 224.556, c2 = 0.0;

  struct Props {
    double rhof, hf, hg;
  };
  auto at = [](double r) {
    Props q{};
    double P = 0.0;
    destat(r, q.rhof, q.hf, q.hg, P);
    return q;
  };
  // five-point central slope, exact for polynomials up to degree four; with a step of 1e-3 and
  // values near 260 Btu/lb its rounding stays below 1e-10
  constexpr double h = 1e-3;
  auto slope = [&](double r, double Props::*f) {
    return (at(r - 2 * h).*f - 8.0 * (at(r - h).*f) + 8.0 * (at(r + h).*f) - at(r + 2 * h).*f) /
           (12.0 * h);
  };
  // steam densities from 77.5 % load to beyond full load
  for (double r : {0.08, 0.099343635417649, 0.12767187922975, 0.16}) {
    SCOPED_TRACE(testing::Message() << "rhog " << r);
    EXPECT_NEAR(slope(r, &Props::rhof), a1 + 2.0 * a2 * r, 1e-8);
    EXPECT_NEAR(slope(r, &Props::hg), c1 + 2.0 * c2 * r, 1e-8);
    // Boil2's b1 is the fit's 1905.63721 rounded to 1905.6372: the slopes differ by that 1e-5
    // Btu/lb per lb/ft³ (5e-9 of the slope) and by nothing else
    const double dhf = slope(r, &Props::hf) - (b1 + 2.0 * b2 * r + 3.0 * b3 * r * r);
    EXPECT_NEAR(dhf, 1e-5, 1e-8);
  }
}

// ---- condensate hydraulics ----

TEST(CondenserHydraulics, PumpHeadBalancesLineValveAndDeaeratorPressure) {
  const FullLoadLine f = FullLoadLineInputs();
  struct Case {
    const char* name;
    double N, a, n, Pd;  // rad/s, opening, pumps, psia
  };
  const Case cases[] = {
      {"full load", 186.560105827254, (4.50731851627655 - 1.0) / 4.0, 2.0, f.Pd},
      {"77.5 % valve", 186.701338509677, (3.3229311176712 - 1.0) / 4.0, 2.0, f.Pd},
      {"fully open", 186.56, 1.0, 2.0, f.Pd},
      {"slow pumps", 120.0, 0.6, 2.0, f.Pd},
      {"one pump", 186.56, 0.8, 1.0, f.Pd},
      {"low deaerator pressure", 186.56, 0.8, 2.0, 30.0},
      {"nearly shut", 186.56, 1e-3, 2.0, f.Pd},
      {"barely open", 186.56, 1e-9, 2.0, f.Pd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Hydraulics h = Flow(kCondPressFull, f.rhof, f.rhov, c.Pd, c.N, c.a, c.n);
    EXPECT_GT(h.w, 0.0);
    // from the condenser through the pump, the line and the valve to the deaerator: terms of a few
    // hundred psi, so rounding well below 1e-9 psi
    const double arrival = kCondPressFull + PumpHead(f.rhof, c.N, h.w) -
                           LineDrop(f.rhof, c.n, h.w) - ValveDrop(f.rhov, c.n, c.a, h.w);
    EXPECT_NEAR(arrival, c.Pd, 1e-9);
    // the same path through the reported pressures
    EXPECT_NEAR(h.Pdis, kCondPressFull + PumpHead(f.rhof, c.N, h.w), 1e-9);
    EXPECT_NEAR(h.Pvin - ValveDrop(f.rhov, c.n, c.a, h.w), c.Pd, 1e-9);
    // flows of at most about 1e3 lb/s: a few ulps
    EXPECT_NEAR(h.W, c.n * h.w, 1e-10);
    EXPECT_NEAR(h.Wd, h.W - h.B, 1e-10);
  }
}

TEST(CondenserHydraulics, FlowFallsInProportionToAClosingValve) {
  // As a -> 0 the valve drop takes the whole pressure rise E = Pc + C − Pd, so w -> a·sqrt(E·ρv/
  // (0.009434·n²)); the next term is relatively 0.026·a at full load, so below a = 1e-6 the
  // closed form must agree with the limit to 1e-7 (no loss of accuracy as the valve shuts). The
  // smallest opening is one rounding step of the 1-5 valve signal, 2^-52/4.
  const FullLoadLine f = FullLoadLineInputs();
  const double N = 186.560105827254;
  const double E = kCondPressFull + PumpHead(f.rhof, N, 0.0) - f.Pd;
  const double perOpening = std::sqrt(E * f.rhov / (0.009434 * kPumps * kPumps));
  for (double a : {1e-6, 1e-9, 1e-12, DBL_EPSILON / 4.0}) {
    SCOPED_TRACE(testing::Message() << "opening " << a);
    const Hydraulics h = Flow(kCondPressFull, f.rhof, f.rhov, f.Pd, N, a, kPumps);
    EXPECT_NEAR(h.w / a, perOpening, 1e-7 * perOpening);
  }
}

TEST(CondenserHydraulics, ShutValveIsTheLimitOfAClosingValve) {
  const FullLoadLine f = FullLoadLineInputs();
  const double N = 186.560105827254;
  const Hydraulics shut = Flow(kCondPressFull, f.rhof, f.rhov, f.Pd, N, 0.0, kPumps);
  // no flow, and the pumps at their shut-off head with no line loss
  EXPECT_EQ(shut.w, 0.0);
  EXPECT_EQ(shut.W, 0.0);
  EXPECT_EQ(shut.Pdis, kCondPressFull + PumpHead(f.rhof, N, 0.0));
  EXPECT_EQ(shut.Pvin, shut.Pdis);
  // the bypass fit keeps its constant at zero flow, so the deaerator loses that much condensate
  EXPECT_NEAR(shut.B, kBypassAtNoFlow, 1e-12);
  EXPECT_NEAR(shut.Wd, -kBypassAtNoFlow, 1e-12);
  EXPECT_GT(shut.eta, 0.0);

  // a valve barely open differs from the shut one by its flow of about 660·a lb/s per pump: at
  // a = 1e-12 under 1e-8 in every output (the flow enters the pressures and the efficiency
  // through terms of order 0.02 per lb/s at most)
  const Hydraulics barely = Flow(kCondPressFull, f.rhof, f.rhov, f.Pd, N, 1e-12, kPumps);
  EXPECT_NEAR(barely.w, shut.w, 1e-8);
  EXPECT_NEAR(barely.W, shut.W, 1e-8);
  EXPECT_NEAR(barely.Pdis, shut.Pdis, 1e-8);
  EXPECT_NEAR(barely.Pvin, shut.Pvin, 1e-8);
  EXPECT_NEAR(barely.B, shut.B, 1e-8);
  EXPECT_NEAR(barely.Wd, shut.Wd, 1e-8);
  EXPECT_NEAR(barely.eta, shut.eta, 1e-8);

  // openings far below any the valve signal can give, down to the smallest subnormal, still give
  // finite results with no more than the limit's flow
  for (double a : {1e-99, 1e-101, 1e-160, 1e-300, DBL_TRUE_MIN}) {
    SCOPED_TRACE(testing::Message() << "opening " << a);
    const Hydraulics h = Flow(kCondPressFull, f.rhof, f.rhov, f.Pd, N, a, kPumps);
    for (double v : {h.W, h.w, h.Pdis, h.Pvin, h.B, h.Wd, h.eta}) EXPECT_TRUE(std::isfinite(v));
    EXPECT_GE(h.w, 0.0);
    EXPECT_LT(h.w, 1e3 * a);
  }
}

// ---- the module ----

TEST(CondenserModule, FullLoadExhaustLevelAndSteadyPumps) {
  Sim s;
  SetFullLoad(s);
  Cndr2(s.p);
  // the root of the quadratic reproduces the built-in condenser pressure to rounding
  EXPECT_NEAR(s.p.CondPress, kCondPressFull, 1e-12);
  EXPECT_NEAR(s.p.LpExhEnth, kLpExhEnthFull, 5e-5);
  EXPECT_GT(s.p.DtrPress, 54.0);
  EXPECT_LT(s.p.DtrPress, 55.0);
  // the level is zero at the normal water volume 6817.29107 ft³, quoted to 1e-5 ft³, and moves
  // 0.018 per ft³ there: 2e-7
  EXPECT_NEAR(s.p.DtrLvl, 0.0, 2e-7);
  // motor torque equals the pump's load torque: 1e-6 rad/s² is 5e-4 lbf·ft of the 2100 lbf·ft
  // the motor delivers (2e-7 of it); a change of 1e-6 in the valve position already moves the
  // derivative by 2e-7 rad/s²
  EXPECT_NEAR(s.p.dCondPmpSpeed, 0.0, 1e-6);
  // the pumps deliver less than the 1355 lb/s of the flow transmitter's span, and the bypass
  // keeps part of it from the deaerator
  EXPECT_GT(s.p.CondFlow, 0.0);
  EXPECT_LT(s.p.CondFlow, 1355.0);
  EXPECT_LT(s.p.DtrCondInFlow, s.p.CondFlow);
  EXPECT_GT(s.p.CondPmpDischPress, s.p.CondVlvInPress);
  EXPECT_GT(s.p.CondVlvInPress, s.p.DtrPress);
}

TEST(CondenserModule, FullLoadStageIsSteadyAfterTheTurbineModules) {
  // The modules that run before Cndr2 in a stage give it every input but the LP heater means,
  // which start from their built-in full-load values (as does everything Fwtr2 writes). At the
  // full-load states the condenser, the pumps, the LP heater and the deaerator's inflows must
  // then balance. The operating point's flows agree to about 1e-5 of themselves (the built-in HP
  // heater drain 197.445362 lb/s against its three extractions here), hence allowances of 2e-5
  // of the quantities balanced.
  Sim s;
  InitStdySt100(s);
  for (auto step : {Air2, Shtr2, Hpt2, Rhtr2, Ilpt2, Genr2, Cndr2}) step(s.p);
  const Plant& p = s.p;

  // crossover pressure from the IP turbine: the condenser pressure moves 0.0046 psia per psia
  // of it, so 1e-5 psia; the exhaust enthalpy moves 30 Btu/lb per psia, so 1e-3 Btu/lb
  EXPECT_NEAR(p.CondPress, kCondPressFull, 1e-5);
  EXPECT_NEAR(p.LpExhEnth, kLpExhEnthFull, 1e-3);
  EXPECT_NEAR(p.dCondPmpSpeed, 0.0, 1e-6);  // 2e-7 of the motor torque (see above)
  // LP heater: 2e-5 of the 1.36e5 Btu/s taken up by the condensate, over a capacity near 5e4 lb
  EXPECT_NEAR(p.dLpHtrEnth, 0.0, 5e-5);
  EXPECT_NEAR(p.HpHtrDrainFlow, p.HpHtrDrainToDtr, 2e-5 * p.HpHtrDrainToDtr);

  // deaerator: condensate, HP heater drains, extraction steam and auxiliary steam in, feed-pump
  // suction out, in mass (1130 lb/s) and in enthalpy (2.9e5 Btu/s)
  const double massIn = p.DtrCondInFlow + p.HpHtrDrainToDtr + p.LpExt3Flow + p.DtrMiscFlowIn;
  EXPECT_NEAR(massIn, p.FeedPmpFlow, 2e-5 * p.FeedPmpFlow);
  const double enthIn = p.DtrCondInFlow * p.LpHtrEnth + p.HpHtrDrainToDtr * p.HpHtrDrainEnth +
                        p.LpExt3Flow * p.DtrExtrStmEnth + p.DtrMiscEnergyIn;
  const double enthOut = p.FeedPmpFlow * p.DtrWtrEnth;
  EXPECT_NEAR(enthIn, enthOut, 2e-5 * enthOut);
}

TEST(CondenserModule, ValvePositionIsHeldWithinItsSignalRange) {
  struct Case {
    double pos, held;
  };
  const Case cases[] = {{7.0, 5.0}, {5.0000001, 5.0}, {5.0, 5.0}, {3.0, 3.0},
                        {1.0, 1.0}, {0.9999999, 1.0}, {-2.0, 1.0}};
  Sim open;
  SetFullLoad(open);
  open.p.CondVlvPos = 5.0;
  Cndr2(open.p);
  Sim shut;
  SetFullLoad(shut);
  shut.p.CondVlvPos = 1.0;
  Cndr2(shut.p);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "position " << c.pos);
    Sim s;
    SetFullLoad(s);
    s.p.CondVlvPos = c.pos;
    Cndr2(s.p);
    EXPECT_EQ(s.p.CondVlvPos, c.held);
    // a position beyond a limit acts as the limit itself
    if (c.held == 5.0) {
      EXPECT_EQ(s.p.CondFlow, open.p.CondFlow);
    }
    if (c.held == 1.0) {
      EXPECT_EQ(s.p.CondFlow, shut.p.CondFlow);
      EXPECT_EQ(s.p.CondFlow, 0.0);
    }
  }
  EXPECT_GT(open.p.CondFlow, 0.0);
}

TEST(CondenserModule, ShutValveUnloadsThePumpsAndDrawsTheBypassFromTheDeaerator) {
  for (double pos : {1.0, 1.0 + 4e-12}) {
    SCOPED_TRACE(testing::Message() << "position " << pos);
    Sim s;
    SetFullLoad(s);
    s.p.CondVlvPos = pos;
    Cndr2(s.p);
    // shut: no condensate; barely open: about 660 lb/s per unit opening per pump (opening 1e-12)
    EXPECT_NEAR(s.p.CondFlow, 0.0, 1e-8);
    EXPECT_NEAR(s.p.DtrCondInFlow, -kBypassAtNoFlow, 1e-8);
    EXPECT_NEAR(s.p.CondVlvInPress, s.p.CondPmpDischPress, 1e-8);
    // with no flow the pumps take no torque: the motor alone accelerates pump and motor (its
    // torque of about 2100 lbf·ft, so 1e-9 relative covers rounding and the barely-open load)
    double Tm = 0.0;
    torque(s.p.SyncSpeed, s.p.MotorVoltage, 2.0, s.p.CondPmpSpeed, 0.000615533, 0.05, Tm);
    EXPECT_GT(Tm, 0.0);
    EXPECT_NEAR(s.p.dCondPmpSpeed * kPumpInertia, Tm, 1e-9 * Tm);
    EXPECT_TRUE(std::isfinite(s.p.dLpHtrEnth));
  }
}

TEST(CondenserModule, LpHeaterEnergyBalance) {
  // extraction flows (lb/s), enthalpies (Btu/lb) and drain pressures (psia) of the two LP
  // extractions, the LP heater mean state of the previous stage, the heater outlet enthalpy and
  // the valve position
  struct Case {
    const char* name;
    double F1, H1, P1, F2, H2, P2;
    double meanEnth, meanPress, outEnth, vlvPos;
  };
  const Case cases[] = {
      {"full load", 71.4, 1152.0, 0.79, 55.3, 1059.0, 5.13, 127.344738, 266.157406,
       199.584427134951, 4.50731851627655},
      {"part load", 50.0, 1140.0, 0.75, 40.0, 1050.0, 4.2, 120.0, 250.0, 187.467623922078,
       3.3229311176712},
      {"no extraction", 0.0, 1152.0, 0.79, 0.0, 1059.0, 5.13, 127.344738, 266.157406, 199.58, 4.5},
      {"shut valve", 71.4, 1152.0, 0.79, 55.3, 1059.0, 5.13, 127.344738, 266.157406, 199.58, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim s;
    SetFullLoad(s);
    s.p.LpExt1Flow = c.F1;
    s.p.LpExt1Enth = c.H1;
    s.p.LpExt1Press = c.P1;
    s.p.LpExt2Flow = c.F2;
    s.p.LpExt2Enth = c.H2;
    s.p.LpExt2Press = c.P2;
    s.p.LpHtrMeanEnth = c.meanEnth;
    s.p.LpHtrMeanPress = c.meanPress;
    s.p.LpHtrEnth = c.outEnth;
    s.p.CondVlvPos = c.vlvPos;
    Cndr2(s.p);

    // heat capacity in lb of water equivalent: the water at the mean state in 93.02 ft³, and
    // 70,376 lb of metal (0.11 Btu/(lb·°R)) at 1.05 times the outlet water temperature, over the
    // mean enthalpy
    double rhoMean = 0.0, Tmean = 0.0, rhoOut = 0.0, Tout = 0.0;
    cwstat(c.meanEnth, c.meanPress, rhoMean, Tmean);
    cwstat(c.outEnth, s.p.CondVlvInPress, rhoOut, Tout);
    const double Cl = 93.02 * rhoMean + 70376.0 * 0.11 * 1.05 * Tout / c.meanEnth;

    // the whole pumped flow is heated from the pump discharge to the outlet; each extraction
    // condenses to saturated liquid at its drain pressure; plus the constant 1647.52 Btu/s
    double hd1 = 0.0, hd2 = 0.0;
    lwstat(c.P1, hd1);
    lwstat(c.P2, hd2);
    const double flowTerm = s.p.CondFlow * (s.p.CondPmpOutEnth - c.outEnth);
    const double extrTerm = c.F1 * (c.H1 - hd1) + c.F2 * (c.H2 - hd2);
    const double heat = flowTerm + extrTerm + 1647.52;
    // terms up to about 1.4e5 Btu/s: rounding under 1e-12 of their sum of magnitudes
    const double scale = std::abs(flowTerm) + std::abs(extrTerm) + 1647.52;
    EXPECT_NEAR(s.p.dLpHtrEnth * Cl, heat, 1e-12 * scale);
  }
}

TEST(CondenserModule, HeaterHoldsItsEnthalpyWhenTheExtractionsMatchTheCondensateHeating) {
  // with the extraction 1 flow chosen to supply exactly the heat the condensate takes up, the
  // outlet enthalpy holds; more extraction steam heats it, less cools it
  Sim s;
  SetFullLoad(s);
  s.p.LpExt1Enth = 1152.0;
  s.p.LpExt1Press = 0.79;
  s.p.LpExt2Flow = 0.0;
  s.p.LpExt2Press = 5.13;
  s.p.LpExt1Flow = 0.0;
  Cndr2(s.p);
  double hd1 = 0.0;
  lwstat(0.79, hd1);
  const double need = s.p.CondFlow * (s.p.LpHtrEnth - s.p.CondPmpOutEnth) - 1647.52;
  ASSERT_GT(need, 0.0);
  const double F1 = need / (1152.0 - hd1);
  struct Case {
    double flow;
    int sign;  // of dLpHtrEnth
  };
  for (const Case& c : {Case{F1, 0}, Case{F1 + 1.0, 1}, Case{F1 - 1.0, -1}}) {
    SCOPED_TRACE(testing::Message() << "extraction 1 " << c.flow << " lb/s");
    s.p.LpExt1Flow = c.flow;
    Cndr2(s.p);
    if (c.sign == 0) {
      // heat terms near 1.4e5 Btu/s over a capacity near 5e4 lb: rounding under 1e-10 Btu/lb/s
      EXPECT_NEAR(s.p.dLpHtrEnth, 0.0, 1e-10);
    } else {
      EXPECT_EQ(s.p.dLpHtrEnth > 0.0, c.sign > 0);
    }
  }
}

TEST(CondenserModule, DeaeratorAuxiliaryInflowsAndHpHeaterDrains) {
  struct Case {
    double drumStm, turbStm, dtrStmDens;  // lb/s, lb/s, lb/ft³
  };
  const Case cases[] = {{1096.886, 1090.0, 0.12767187922975},
                        {850.0, 840.0, 0.099343635417649},
                        {0.0, 0.0, 0.12767187922975}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "drum steam " << c.drumStm << " lb/s");
    Sim s;
    SetFullLoad(s);
    s.p.DrumStmFlow = c.drumStm;
    s.p.TurbStmFlow = c.turbStm;
    s.p.DtrStmDens = c.dtrStmDens;
    s.p.HpExtFlow = 90.0;
    s.p.IpExt1Flow = 45.0;
    s.p.IpExt2Flow = 62.0;
    Cndr2(s.p);

    double m1 = 0.0, m2 = 0.0, m3 = 0.0, e1 = 0.0, e2 = 0.0;
    destmr(c.drumStm, c.turbStm, m1, m2, m3, e1, e2);
    // the constant auxiliary flow
    EXPECT_EQ(m1, 15.0975);
    EXPECT_EQ(e1, 295.6);
    // the drum gives up twice the drum steam that reaches the deaerator, where it arrives as
    // saturated steam at the deaerator's enthalpy; flows of about 30 lb/s and enthalpy flows of
    // about 3e4 Btu/s, so a few ulps
    double rhof = 0.0, hf = 0.0, hg = 0.0, P = 0.0;
    destat(c.dtrStmDens, rhof, hf, hg, P);
    EXPECT_NEAR(s.p.DrumMiscOutFlow, 2.0 * m3, 1e-12);
    EXPECT_NEAR(s.p.DtrMiscFlowIn, m1 + m2 + m3, 1e-12);
    EXPECT_NEAR(s.p.DtrMiscEnergyIn, m1 * e1 + m2 * e2 + m3 * hg, 1e-9);
    EXPECT_EQ(s.p.DtrStmEnth, hg);
    // the HP heater drains carry its three extractions
    EXPECT_NEAR(s.p.HpHtrDrainFlow, 197.0, 1e-12);
  }
}

}  // namespace
