// Air and flue-gas system: the pressure-flow network and its closure at the stack, the furnace
// quartic and its heat balance, the convective bank balance, the actuator holds, the gas
// recirculation limit, the burner tilt, and the full- and part-load operating points.
#include <gtest/gtest.h>

#include <cmath>

#include "plant/Air2.h"
#include "plant/arflow.h"
#include "plant/fnxfer.h"
#include "plant/hxfer.h"
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"
#include "console/Sim.h"

namespace {

constexpr double kAtm = 14.7;                  // psia
constexpr double kStackDraft = 0.07216667;     // psi
constexpr double kStackK = 2.109e-07;          // stack friction, psi/(lb/s)²
constexpr double kWwRadiation = 3.187029e-09;  // Btu/(s·°R⁴), waterwalls at reference
constexpr double kShRadiation = 1.38576e-10;  // Btu/(s·°R⁴), furnace gas -> primary superheater
constexpr double kTiltMax = 0.5236;           // rad
constexpr double kTiltCoef = -0.286483;

// Results of one arflow call.
struct Network {
  double Wa, Wg, Wfd, Widt, Wid, P1, P2, P3, P4, P5, P6, etafd, etaid;
};
Network Flows(double wfd, double wid, double Wgr, double Wf, double vfd, double vid) {
  Network n{};
  arflow(2.0, 2.0, wfd, wid, Wgr, Wf, vfd, vid, n.Wa, n.Wg, n.Wfd, n.Widt, n.Wid, n.P1, n.P2, n.P3,
         n.P4, n.P5, n.P6, n.etafd, n.etaid);
  return n;
}

// ---- air and gas network ----

struct NetworkCase {
  const char* name;
  double wfd, wid, Wgr, Wf, vfd, vid;
};
// The two operating points (speeds, recirculated gas and fuel flows, damper openings as Air2 forms
// them from the built-in states) and departures from them.
constexpr NetworkCase kNetworkCases[] = {
    {"100 %", 62.0767221807021, 92.9574607436373, 210.534375, 78.555008457, 0.951063158770275, 1.0},
    {"77.5 %", 62.4333397144132, 93.4959371820959, 375.015509, 62.2549865, 0.633168741,
     0.752267152},
    {"dampers half open", 62.0, 93.0, 200.0, 70.0, 0.5, 0.5},
    {"no fuel, no recirculation", 62.0, 93.0, 0.0, 0.0, 0.95, 1.0},
    {"slow fans", 50.0, 80.0, 100.0, 40.0, 0.8, 0.9},
};

TEST(AirGasNetwork, LoopClosesAtTheStackAndConservesMass) {
  for (const NetworkCase& c : kNetworkCases) {
    SCOPED_TRACE(c.name);
    const Network n = Flows(c.wfd, c.wid, c.Wgr, c.Wf, c.vfd, c.vid);
    ASSERT_GT(n.Wfd, 0.0);
    // the stack returns the ID fan outlet to the atmosphere. The pressures are sums of about a
    // dozen terms of at most 16 psia, each rounded by up to 1.8e-15 psi, and y is accurate to a
    // few ulps (slope of the closure below 0.01 psi per lb/s): 1e-13 psi covers it
    EXPECT_NEAR(n.P6 - kStackK * n.Widt * n.Widt + kStackDraft, kAtm, 1e-13);
    // mass: both FD fans carry the air, fuel and recirculated gas join it in the furnace, the
    // recirculated gas is drawn off again before the ID fans, which share what is left
    EXPECT_EQ(n.Wa, 2.0 * n.Wfd);
    EXPECT_NEAR(n.Wg, n.Wa + c.Wf + c.Wgr, 1e-12);
    EXPECT_NEAR(n.Widt, n.Wa + c.Wf, 1e-12);
    EXPECT_NEAR(2.0 * n.Wid, n.Widt, 1e-12);
  }
}

TEST(AirGasNetwork, FansRaiseAndDuctsLowerThePressure) {
  for (const NetworkCase& c : kNetworkCases) {
    SCOPED_TRACE(c.name);
    const Network n = Flows(c.wfd, c.wid, c.Wgr, c.Wf, c.vfd, c.vid);
    EXPECT_LT(n.P1, kAtm);  // intake duct
    EXPECT_GT(n.P2, n.P1);  // FD fan
    EXPECT_LT(n.P3, n.P2);  // windbox and burners
    EXPECT_LT(n.P4, n.P3);  // furnace and gas passes
    EXPECT_LT(n.P5, n.P4);  // ducts to the ID fans
    EXPECT_GT(n.P6, n.P5);  // ID fan
  }
}

TEST(AirGasNetwork, FanEfficienciesArePhysicalAtBothOperatingPoints) {
  for (int i = 0; i < 2; ++i) {
    const NetworkCase& c = kNetworkCases[i];
    SCOPED_TRACE(c.name);
    const Network n = Flows(c.wfd, c.wid, c.Wgr, c.Wf, c.vfd, c.vid);
    for (double eta : {n.etafd, n.etaid}) {
      EXPECT_GT(eta, 0.5);
      EXPECT_LT(eta, 1.0);
    }
  }
}

// ---- furnace ----

struct FurnaceCase {
  const char* name;
  double Tww, Wa, Wf, Wgr, Tgr, Kww, Tsh, x;
};
constexpr FurnaceCase kFurnaceCases[] = {
    {"100 %", 1159.64758136171, 1205.732407, 78.55500846, 210.534375, 1098.72, 3.11e-09, 1183.74881,
     0.0},
    {"77.5 %", 1148.34506788976, 955.5707475, 62.25498653, 375.015509, 1063.65, 3.21e-09, 1160.0,
     0.0},
    {"burners tilted down", 1159.6, 1205.7, 78.6, 210.5, 1098.7, kWwRadiation * 1.165, 1183.7, 0.0},
    {"low fire, no recirculation", 1100.0, 500.0, 20.0, 0.0, 972.7, kWwRadiation, 1100.0, 0.0},
    {"other gas composition", 1159.6, 1205.7, 78.6, 210.5, 1098.7, kWwRadiation, 1183.7, 1.0},
};

struct Furnace {
  double Tad, Tfg, Tex, Qww, Qsh, cpg;
};
Furnace Fire(const FurnaceCase& c) {
  Furnace f{};
  fnxfer(c.Tww, c.Wa + c.Wf + c.Wgr, c.Wa, 0.252, 948.0, c.Wf, 0.49, 650.0, 18600.0, 1.0, c.Wgr,
         0.27, c.Tgr, c.Kww, c.x, c.Tsh, kShRadiation, f.Tad, f.Tfg, f.Tex, f.Qww, f.Qsh, f.cpg);
  return f;
}

// The closed form raises to the power 0.333333 where a cube root belongs. For the resolvent's
// arguments (x up to about 1e26, ln x < 60) each power is low by the factor x^-(1/3 - 0.333333),
// that is by up to 3.3e-7 * 60 = 2e-5 relative; the root of the quartic moves by at most 1.5 times
// that relative amount (1.5 is reached when the a·Tfg term dominates the quartic). So the root is
// held to 3e-5 relative, 0.1 °R at 3500 °R. At the plant's furnace it sits about 0.022 °R
// (6e-6 relative) above the exact root; a true cube root would bring it to rounding (1e-13).
constexpr double kRootRelTol = 3e-5;
constexpr double kRootShiftFloor = 1e-6;

TEST(AirGasFurnace, QuarticSolvedToTheAccuracyOfTheApproximateCubeRoot) {
  for (const FurnaceCase& c : kFurnaceCases) {
    SCOPED_TRACE(c.name);
    const Furnace f = Fire(c);
    const double Wg = c.Wa + c.Wf + c.Wgr;
    const double K = c.Kww + kShRadiation;
    const double a = 2.0 * Wg * f.cpg / K;
    const double b = (c.Kww * std::pow(c.Tww, 4) + kShRadiation * std::pow(c.Tsh, 4) +
                      2.0 * Wg * f.cpg * f.Tad) /
                     K;
    auto quartic = [&](double T) { return T * T * T * T + a * T - b; };
    // the exact root, by Newton's method from the returned one (the quartic is convex and
    // increasing for T > 0, so this converges in a few steps)
    double T = f.Tfg;
    for (int i = 0; i < 20; ++i) T -= quartic(T) / (4.0 * T * T * T + a);

    const double rel = std::fabs(f.Tfg - T) / T;
    EXPECT_LT(rel, kRootRelTol);
    EXPECT_GT(rel, kRootShiftFloor);
    // residual of the quartic: (4·T³ + a)·ΔT, and 4·T⁴ + a·T is at most 4·b
    EXPECT_LT(std::fabs(quartic(f.Tfg)), 4.0 * kRootRelTol * b);
  }
}

TEST(AirGasFurnace, GasGivesUpWhatTheWallsAndSuperheaterReceive) {
  for (const FurnaceCase& c : kFurnaceCases) {
    SCOPED_TRACE(c.name);
    const Furnace f = Fire(c);
    const double Wg = c.Wa + c.Wf + c.Wgr;
    // a root off by ΔT leaves the balance off by (2·Wg·cpg + 4·(Kww + Ksh)·Tfg³)·ΔT
    const double slope = 2.0 * Wg * f.cpg + 4.0 * (c.Kww + kShRadiation) * std::pow(f.Tfg, 3);
    EXPECT_NEAR(2.0 * Wg * f.cpg * (f.Tad - f.Tfg), f.Qww + f.Qsh, slope * kRootRelTol * f.Tfg);
    // both surfaces see the same gas temperature: Q/K + T_surface⁴ = Tfg⁴ for each (terms of
    // about 1.5e14 °R⁴, rounded to 1e-12 relative)
    const double Tfg4 = std::pow(f.Tfg, 4);
    EXPECT_NEAR(f.Qww / c.Kww + std::pow(c.Tww, 4), Tfg4, 1e-12 * Tfg4);
    EXPECT_NEAR(f.Qsh / kShRadiation + std::pow(c.Tsh, 4), Tfg4, 1e-12 * Tfg4);
    // the furnace is one zone at the mean of the flame and exit temperatures
    EXPECT_NEAR(f.Tfg, (f.Tad + f.Tex) / 2.0, 1e-12 * f.Tad);
    // the flame is hotter than the mean gas, which is hotter than the exit gas and the walls
    EXPECT_GT(f.Tad, f.Tfg);
    EXPECT_GT(f.Tfg, f.Tex);
    EXPECT_GT(f.Qww, 0.0);
    EXPECT_GT(f.Qsh, 0.0);
  }
}

TEST(AirGasFurnace, AdiabaticFlameTemperatureBalancesTheStreams) {
  struct Case {
    const char* name;
    double HHV, T, cp;  // heating value; temperature and specific heat of all three streams
    double x, cpg;      // gas composition and the gas specific heat it gives, 0.31 + 0.145·x
    double Tad;         // expected
  };
  // no release, all streams at 900 °R with the gas's specific heat: the gas stays at 900 °R.
  // Heat release only, streams at the 537 °R reference: 60·18600 Btu/s over 1600·cpg Btu/(s·°R).
  const Case cases[] = {
      {"no release", 0.0, 900.0, 0.31, 0.0, 0.31, 900.0},
      {"no release, other gas", 0.0, 900.0, 0.455, 1.0, 0.455, 900.0},
      {"release only", 18600.0, 537.0, 0.49, 0.0, 0.31, 537.0 + 60.0 * 18600.0 / (1600.0 * 0.31)},
      {"release only, other gas", 18600.0, 537.0, 0.49, 1.0, 0.455,
       537.0 + 60.0 * 18600.0 / (1600.0 * 0.455)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double Tad = 0.0, Tfg = 0.0, Tex = 0.0, Qww = 0.0, Qsh = 0.0, cpg = 0.0;
    fnxfer(1100.0, 1600.0, 1300.0, c.cp, c.T, 60.0, c.cp, c.T, c.HHV, 1.0, 240.0, c.cp, c.T,
           kWwRadiation, c.x, 1100.0, kShRadiation, Tad, Tfg, Tex, Qww, Qsh, cpg);
    EXPECT_NEAR(cpg, c.cpg, 1e-15);
    // a sum of three or four products divided once: 1e-12 relative
    EXPECT_NEAR(Tad, c.Tad, 1e-12 * c.Tad);
  }
}

// ---- convective banks ----

struct BankCase {
  const char* name;
  double Wg, Ws, Cg, Cs, Ts, Tgi, Qx, x;
};
constexpr BankCase kBankCases[] = {
    {"primary superheater", 1494.8, 1090.86, 1.80123, 2.34465, 1183.75, 2983.15, 20773.9, 0.0},
    {"secondary superheater", 1494.8, 1108.29, 3.75513, 6.753101, 1318.75, 2572.0, 0.0, 0.0},
    {"reheater", 1494.8, 1003.11, 8.0954, 4.47939, 1281.32, 2003.1, 0.0, 0.0},
    {"economizer", 1494.8, 1092.58, 9.32379, 8.591464, 1016.02, 1531.8, 0.0, 0.0},
    {"reversed steam flow", 1400.0, -300.0, 3.75513, 6.753101, 1300.0, 2400.0, 0.0, 0.0},
    {"other gas composition", 1494.8, 1108.29, 3.75513, 6.753101, 1318.75, 2572.0, 5000.0, 1.0},
    {"gas colder than steam", 1000.0, 800.0, 3.75513, 6.753101, 1400.0, 1300.0, 0.0, 0.0},
};

struct Bank {
  double Tgo, Q, Tm, cpo;
};
Bank Exchange(const BankCase& c, double Ws, double Qx) {
  Bank b{};
  hxfer(c.Wg, Ws, c.Cg, c.Cs, c.Ts, c.Tgi, Qx, c.x, b.Tgo, b.Q, b.Tm, b.cpo);
  return b;
}

TEST(AirGasBank, GasLosesWhatTheSteamGainsThroughBothFilms) {
  for (const BankCase& c : kBankCases) {
    SCOPED_TRACE(c.name);
    const Bank b = Exchange(c, c.Ws, c.Qx);
    // gas heat content per lb, Btu/lb
    const double cp0 = 0.2484 + 0.1428 * c.x;
    const double cp1 = 1.02272e-05 + 3.5e-05 * c.x;
    auto h = [&](double T) { return cp0 * T + cp1 * T * T; };
    // the two film conductances in series
    const double Ug = std::pow(c.Wg, 0.6) * c.Cg;
    const double Us = std::pow(std::fabs(c.Ws), 0.8) * c.Cs;
    const double Tgm = (c.Tgi + b.Tgo) / 2.0;
    const double Qc = b.Q - c.Qx;
    // every term is at most Wg·h(Tgi) (below 1e6 Btu/s), summed and differenced in a few
    // roundings each: 1e-12 of that scale
    const double tol = 1e-12 * c.Wg * h(c.Tgi);
    EXPECT_NEAR(Qc, c.Wg * (h(c.Tgi) - h(b.Tgo)), tol);  // the gas side
    EXPECT_NEAR(Qc, Ug * (Tgm - b.Tm), tol);             // gas film to the tube metal
    EXPECT_NEAR(Qc, Us * (b.Tm - c.Ts), tol);            // tube metal to the steam
    // heat runs from the hotter fluid to the colder one, and the metal sits between them
    EXPECT_EQ(Qc > 0.0, c.Tgi > c.Ts);
    EXPECT_EQ(b.Tgo<c.Tgi, c.Tgi> c.Ts);
    EXPECT_GT((b.Tm - c.Ts) * (Tgm - b.Tm), 0.0);
    // outlet specific heat: the slope of the heat content at the outlet temperature (a central
    // difference is exact for a quadratic, up to rounding of h, about 1e-16·h/1e-3 relative)
    const double dT = 1.0;
    EXPECT_NEAR(b.cpo, (h(b.Tgo + dT) - h(b.Tgo - dT)) / (2.0 * dT), 1e-10);
  }
}

TEST(AirGasBank, ExtraHeatGoesToTheSteamWithoutHeatingTheMetal) {
  for (const BankCase& c : kBankCases) {
    SCOPED_TRACE(c.name);
    const Bank none = Exchange(c, c.Ws, 0.0);
    const Bank extra = Exchange(c, c.Ws, 25000.0);
    EXPECT_EQ(extra.Tgo, none.Tgo);
    EXPECT_EQ(extra.Tm, none.Tm);
    EXPECT_EQ(extra.cpo, none.cpo);
    // Q of order 1e5 Btu/s: the addition rounds within 1e-10 Btu/s
    EXPECT_NEAR(extra.Q - none.Q, 25000.0, 1e-10);
  }
}

TEST(AirGasBank, SteamFlowDirectionDoesNotMatter) {
  for (const BankCase& c : kBankCases) {
    SCOPED_TRACE(c.name);
    const Bank fwd = Exchange(c, std::fabs(c.Ws), c.Qx);
    const Bank rev = Exchange(c, -std::fabs(c.Ws), c.Qx);
    EXPECT_EQ(rev.Tgo, fwd.Tgo);
    EXPECT_EQ(rev.Q, fwd.Q);
    EXPECT_EQ(rev.Tm, fwd.Tm);
    EXPECT_EQ(rev.cpo, fwd.cpo);
  }
}

// No steam flow (an economizer when no feedwater reaches the drum): no convective heat, the gas
// leaves as it came, and the tube metal takes the gas temperature, the limit of a vanishing steam
// film conductance.
TEST(AirGasBank, NoSteamFlowLeavesTheMetalAtTheGasTemperature) {
  const BankCase& eco = kBankCases[3];
  const Bank b = Exchange(eco, 0.0, 0.0);
  EXPECT_DOUBLE_EQ(b.Tgo, eco.Tgi);
  EXPECT_NEAR(b.Q, 0.0, 1e-9 * eco.Wg * eco.Tgi);
  EXPECT_DOUBLE_EQ(b.Tm, eco.Tgi);
  // and a small flow approaches it
  const Bank small = Exchange(eco, 1e-6, 0.0);
  EXPECT_NEAR(small.Tm, eco.Tgi, 0.01 * (eco.Tgi - eco.Ts));
}

// ---- Air2: actuators ----

// The outputs of Air2 compared between runs.
constexpr double Plant::*kOutputs[] = {
    &Plant::FuelFlow,  &Plant::GasRecircFlow, &Plant::BurnerTilt,    &Plant::AirFlow,
    &Plant::FncPress,  &Plant::WtrWallHeat,   &Plant::PriSupHtrHeat, &Plant::SecSupHtrHeat,
    &Plant::ReHtrHeat, &Plant::EconHeat,      &Plant::dFDFanSpeed,   &Plant::dIDFanSpeed};

TEST(AirGasActuators, EachStateOutsideItsRangeIsWrittenBackBeforeUse) {
  struct Case {
    double Plant::*state;
    const char* name;
    double raw, held;
    bool finite;  // a shut damper divides by zero in the fan head law: outputs not compared
  };
  const Case cases[] = {
      {&Plant::AirActPos, "AirActPos", 6.2, 5.0, true},
      {&Plant::AirActPos, "AirActPos", -0.4, 1.0, false},
      {&Plant::FuelActPos, "FuelActPos", 5.7, 5.0, true},
      {&Plant::FuelActPos, "FuelActPos", 0.2, 1.0, true},
      {&Plant::FncPressActPos, "FncPressActPos", 8.0, 5.0, true},
      {&Plant::FncPressActPos, "FncPressActPos", 0.0, 1.0, false},
      {&Plant::GasRecircActPos, "GasRecircActPos", 5.3, 5.0, true},
      {&Plant::GasRecircActPos, "GasRecircActPos", -2.0, 1.0, true},
      {&Plant::BurnerTiltPos, "BurnerTiltPos", 5.01, 5.0, true},
      {&Plant::BurnerTiltPos, "BurnerTiltPos", 0.5, 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " = " << c.raw);
    Sim held;
    InitStdySt100(held);
    held.p.*c.state = c.held;
    Air2(held.p);
    Sim raw;
    InitStdySt100(raw);
    raw.p.*c.state = c.raw;
    Air2(raw.p);
    EXPECT_EQ(raw.p.*c.state, c.held);
    if (!c.finite) continue;
    for (double Plant::*out : kOutputs) EXPECT_EQ(raw.p.*out, held.p.*out);
  }
}

TEST(AirGasActuators, StatesInsideTheirRangeAreLeftAlone) {
  constexpr double Plant::*kActuators[] = {&Plant::AirActPos, &Plant::FuelActPos,
                                           &Plant::FncPressActPos, &Plant::GasRecircActPos,
                                           &Plant::BurnerTiltPos};
  Sim s;
  InitStdySt100(s);
  double before[5];
  for (int i = 0; i < 5; ++i) before[i] = s.p.*kActuators[i];
  Air2(s.p);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.p.*kActuators[i], before[i]) << i;
}

TEST(AirGasActuators, RecirculationLimitedToTwelveTimesTheFuelFlow) {
  struct Case {
    double fuel;     // lb/s, set through FuelActPos
    double request;  // GasRecircActPos before Air2
    double flow;     // expected GasRecircFlow, lb/s
    double pos;      // expected GasRecircActPos after Air2
  };
  const Case cases[] = {
      // below 500/12 lb/s of fuel a larger request is pulled down to 12 × FuelFlow
      {20.0, 4.0, 240.0, 1.0 + 4.0 * 240.0 / 500.0},
      {20.0, 5.0, 240.0, 1.0 + 4.0 * 240.0 / 500.0},
      {40.0, 4.9, 480.0, 1.0 + 4.0 * 480.0 / 500.0},
      // a request within the limit is kept
      {20.0, 2.0, 125.0, 2.0},
      // no fuel, no recirculation
      {0.0, 3.0, 0.0, 1.0},
      // from 500/12 lb/s of fuel on the limit is above full scale
      {60.0, 5.0, 500.0, 5.0},
      {60.0, 4.5, 437.5, 4.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fuel " << c.fuel << ", request " << c.request);
    Sim s;
    InitStdySt100(s);
    s.p.FuelActPos = 1.0 + 4.0 * c.fuel / 90.0;
    s.p.GasRecircActPos = c.request;
    Air2(s.p);
    // signals and flows of order 1..500 through a few roundings: 1e-12 relative of full scale
    ASSERT_NEAR(s.p.FuelFlow, c.fuel, 1e-12 * 90.0);
    EXPECT_NEAR(s.p.GasRecircFlow, c.flow, 1e-12 * 500.0);
    EXPECT_NEAR(s.p.GasRecircActPos, c.pos, 1e-12 * 5.0);
    EXPECT_LE(s.p.GasRecircFlow, 12.0 * s.p.FuelFlow + 1e-12 * 500.0);
  }
}

TEST(AirGasActuators, BurnerTiltScalesTheWaterwallRadiation) {
  struct Case {
    double pos, tilt, Ft;
  };
  const Case cases[] = {
      {3.0, 0.0, 1.0},  // horizontal: the reference coefficient (Fe = 1 with the rows as built)
      {5.0, kTiltMax, 1.0 + kTiltCoef * std::tan(kTiltMax)},
      {1.0, -kTiltMax, 1.0 - kTiltCoef * std::tan(kTiltMax)},
  };
  double heat[3] = {};
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.pos);
    Sim s;
    InitStdySt100(s);
    s.p.BurnerTiltPos = c.pos;
    Air2(s.p);
    EXPECT_EQ(s.p.BurnerTilt, c.tilt);  // the signal maps exactly onto the range ends and middle
    // the furnace as fnxfer gives it with the coefficient Kww = 3.187029e-09 × Ft
    const Plant& p = s.p;
    double Tad = 0.0, Tfg = 0.0, Tex = 0.0, Qww = 0.0, Qsh = 0.0, cpg = 0.0;
    fnxfer(p.WtrWallTemp, p.AirFlow + p.FuelFlow + p.GasRecircFlow, p.AirFlow, 0.252, 948.0,
           p.FuelFlow, 0.49, 650.0, 18600.0, 1.0, p.GasRecircFlow, 0.27,
           929.69 + 2.15172 * p.FuelFlow, kWwRadiation * c.Ft, 0.0, p.PriSupHtrMeanTemp,
           kShRadiation, Tad, Tfg, Tex, Qww, Qsh, cpg);
    // Ft and Fe each within a few ulps, and Qww no more than proportionally sensitive to Kww
    EXPECT_NEAR(p.WtrWallHeat, Qww, 1e-12 * Qww);
    heat[i] = p.WtrWallHeat;
  }
  // tilting up takes heat from the waterwalls, tilting down gives it to them
  EXPECT_LT(heat[1], heat[0]);
  EXPECT_GT(heat[2], heat[0]);
}

// ---- Air2: operating points ----

TEST(AirGasOperatingPoint, FullLoadFansSteadyAndRecirculationWithinLimit) {
  Sim s;
  InitStdySt100(s);
  Air2(s.p);
  const Plant& p = s.p;
  // the fan derivatives depend on the states alone (fan speeds and actuators, given to 15 digits,
  // whose rounding moves them by less than 1e-13 rad/s²), not on the other modules' values. The
  // built-in point holds the fans steady to about 1e-8 rad/s², some 1e-7 of the FD motor torque
  // (16 000 lbf·ft on 181 900 lbf·ft·s²); a factor two is allowed for the "about"
  EXPECT_NEAR(p.dFDFanSpeed, 0.0, 2e-8);
  EXPECT_NEAR(p.dIDFanSpeed, 0.0, 2e-8);
  EXPECT_LT(p.GasRecircFlow, 12.0 * p.FuelFlow);
  for (double Q : {p.WtrWallHeat, p.PriSupHtrHeat, p.SecSupHtrHeat, p.ReHtrHeat, p.EconHeat}) {
    EXPECT_GT(Q, 0.0);
  }
  // balanced draft: the furnace within a tenth of a psi of the atmosphere
  EXPECT_NEAR(p.FncPress, kAtm, 0.1);
}

TEST(AirGasOperatingPoint, FurnaceRadiationReachesThePrimarySuperheaterSteamOnly) {
  Sim s;
  InitStdySt100(s);
  s.p.BurnerTiltPos = 3.0;  // horizontal burners: the waterwall coefficient is the reference
  Air2(s.p);
  const Plant& p = s.p;
  // the furnace gas temperature, from what the waterwalls receive
  const double Tfg4 = p.WtrWallHeat / kWwRadiation + std::pow(p.WtrWallTemp, 4);
  const double radiant = kShRadiation * (Tfg4 - std::pow(p.PriSupHtrMeanTemp, 4));
  // the convective part crosses the steam film (conductance W^0.8·Cs) and sets the metal
  // temperature; the radiant part is added on top. Heats of about 2e5 Btu/s and a metal
  // temperature difference of about 300 °R, each rounded to about 1e-13 relative: 1e-9 of the heat
  const double Us = std::pow(p.PriSupHtrMeanFlow, 0.8) * 2.34465;
  const double convective = Us * (p.PriSupHtrMetalTemp - p.PriSupHtrMeanTemp);
  EXPECT_GT(radiant, 0.0);
  EXPECT_NEAR(p.PriSupHtrHeat, convective + radiant, 1e-9 * p.PriSupHtrHeat);
}

TEST(AirGasOperatingPoint, GasPathBalancesBankByBankAndCoolsInSeries) {
  Sim s;
  InitStdySt100(s);
  Air2(s.p);
  const Plant& p = s.p;
  const double Wg = p.AirFlow + p.FuelFlow + p.GasRecircFlow;
  // the furnace exit temperature for Air2's flows and burner tilt
  const double Ft = 1.0 + kTiltCoef * std::tan(p.BurnerTilt);
  double Tad = 0.0, Tfg = 0.0, Tex = 0.0, Qww = 0.0, Qsh = 0.0, cpg = 0.0;
  fnxfer(p.WtrWallTemp, Wg, p.AirFlow, 0.252, 948.0, p.FuelFlow, 0.49, 650.0, 18600.0, 1.0,
         p.GasRecircFlow, 0.27, 929.69 + 2.15172 * p.FuelFlow, kWwRadiation * Ft, 0.0,
         p.PriSupHtrMeanTemp, kShRadiation, Tad, Tfg, Tex, Qww, Qsh, cpg);
  ASSERT_NEAR(Qww, p.WtrWallHeat, 1e-12 * Qww);

  // walk the gas path: in each bank the convective heat crosses the gas film (conductance
  // Wg^0.6·Cg) from the mean gas temperature to the metal, which fixes the gas outlet; the gas
  // must then have given up exactly that heat, Wg·(h(Tgi) − h(Tgo)), h = 0.2484·T + 1.02272e-5·T²
  struct Link {
    const char* name;
    double Cg, Cs;
    double Plant::*flow;  // steam or water flow
    double Plant::*temp;  // its mean temperature
    double Plant::*heat;
    double Plant::*metal;
    double radiant;  // heat the steam receives besides the convective heat, Btu/s
  };
  const Link banks[] = {
      {"primary", 1.80123, 2.34465, &Plant::PriSupHtrMeanFlow, &Plant::PriSupHtrMeanTemp,
       &Plant::PriSupHtrHeat, &Plant::PriSupHtrMetalTemp, Qsh},
      {"secondary", 3.75513, 6.753101, &Plant::SecSupHtrMeanFlow, &Plant::SecSupHtrMeanTemp,
       &Plant::SecSupHtrHeat, &Plant::SecSupHtrMetalTemp, 0.0},
      {"reheater", 8.0954, 4.47939, &Plant::ReHtrMeanFlow, &Plant::ReHtrMeanTemp, &Plant::ReHtrHeat,
       &Plant::ReHtrMetalTemp, 0.0},
      {"economizer", 9.32379, 8.591464, &Plant::FwFlow, &Plant::EconMeanTemp, &Plant::EconHeat,
       &Plant::EconMetalTemp, 0.0}};
  auto h = [](double T) { return 0.2484 * T + 1.02272e-05 * T * T; };
  double Tgi = Tex;
  for (const Link& b : banks) {
    SCOPED_TRACE(b.name);
    const double Qc = p.*b.heat - b.radiant;
    // the same heat crosses the steam film (conductance W^0.8·Cs) from the metal to the steam;
    // heats of about 2e5 Btu/s, metal and steam temperatures rounded to about 1e-13 relative
    const double Us = std::pow(p.*b.flow, 0.8) * b.Cs;
    EXPECT_NEAR(Qc, Us * (p.*b.metal - p.*b.temp), 1e-9 * p.*b.heat);
    const double Tgm = p.*b.metal + Qc / (std::pow(Wg, 0.6) * b.Cg);
    const double Tgo = 2.0 * Tgm - Tgi;
    // heat contents of about 1e6 Btu/s; the inferred temperatures carry about 1e-12 relative
    // error, doubled at each bank: 1e-9 of the gas heat content is ample
    EXPECT_NEAR(Qc, Wg * (h(Tgi) - h(Tgo)), 1e-9 * Wg * h(Tgi));
    EXPECT_LT(Tgo, Tgi);  // the gas cools through every bank, one after the other
    Tgi = Tgo;
  }
}

TEST(AirGasOperatingPoint, PartLoadBurnsLessFuelAndRecirculatesMoreGas) {
  Sim full;
  InitStdySt100(full);
  Air2(full.p);
  Sim part;
  InitStdySt77(part);
  Air2(part.p);
  EXPECT_LT(part.p.FuelFlow, full.p.FuelFlow);
  EXPECT_GT(part.p.GasRecircFlow, full.p.GasRecircFlow);
  EXPECT_LT(part.p.GasRecircFlow, 12.0 * part.p.FuelFlow);
  EXPECT_LT(part.p.AirFlow, full.p.AirFlow);
}

TEST(AirGasOperatingPoint, BanksAreCrossedInSeriesInGasFlowOrder) {
  // more steam through one bank takes more heat there and leaves cooler gas for the banks after
  // it; the furnace and the banks before it do not see the change
  struct Case {
    const char* name;
    double Plant::*flow;
    int bank;  // 0 primary, 1 secondary, 2 reheater, 3 economizer
  };
  const Case cases[] = {{"primary", &Plant::PriSupHtrMeanFlow, 0},
                        {"secondary", &Plant::SecSupHtrMeanFlow, 1},
                        {"reheater", &Plant::ReHtrMeanFlow, 2},
                        {"economizer", &Plant::FwFlow, 3}};
  constexpr double Plant::*kHeat[] = {&Plant::PriSupHtrHeat, &Plant::SecSupHtrHeat,
                                      &Plant::ReHtrHeat, &Plant::EconHeat};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sim base;
    InitStdySt100(base);
    Air2(base.p);
    Sim more;
    InitStdySt100(more);
    more.p.*c.flow *= 1.05;
    Air2(more.p);
    EXPECT_EQ(more.p.WtrWallHeat, base.p.WtrWallHeat);
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      const double before = base.p.*kHeat[k];
      const double after = more.p.*kHeat[k];
      if (k < c.bank) {
        EXPECT_EQ(after, before);
      } else if (k == c.bank) {
        EXPECT_GT(after, before);
      } else {
        EXPECT_LT(after, before);
      }
    }
  }
}

// A damper at the bottom of its actuator's range is shut: the head terms divide by its opening.
// The network is then its limit as the opening goes to zero: finite, with next to nothing through
// the shut fans (near shut the flow goes as the square root of the opening). With the ID dampers
// shut the fuel's gas has no way out but back through the FD fans: a negative air flow, which the
// limits of simulation stop.
TEST(AirGasNetwork, AShutDamperGivesTheNetworksLimitNotADivisionByZero) {
  const NetworkCase& full = kNetworkCases[0];
  const Network fdShut = Flows(full.wfd, full.wid, full.Wgr, full.Wf, 0.0, full.vid);
  const Network fdHair = Flows(full.wfd, full.wid, full.Wgr, full.Wf, 1e-7, full.vid);
  const Network idShut = Flows(full.wfd, full.wid, full.Wgr, full.Wf, full.vfd, 0.0);
  for (const Network& n : {fdShut, idShut}) {
    for (double v : {n.Wa, n.Wg, n.Widt, n.P2, n.P3, n.P6, n.etafd, n.etaid})
      EXPECT_TRUE(std::isfinite(v));
  }
  EXPECT_GT(fdShut.Wa, 0.0);
  EXPECT_LT(fdShut.Wa, 0.1);  // lb/s, against 1205.7 at full load
  EXPECT_NEAR(fdShut.Wa / fdHair.Wa, std::sqrt(1e-9 / 1e-7), 1e-3);
  EXPECT_LT(std::fabs(idShut.Widt), 0.1);  // nothing through the shut ID fans
  EXPECT_LT(idShut.Wa, 0.0);
}

}  // namespace
