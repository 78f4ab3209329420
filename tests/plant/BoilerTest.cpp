// Drum boiler and circulation: the drum saturation fits, the circulation loop, the waterwall
// metal, the vessel balance routine, and the mass and energy balances of the drum and the
// deaerator as Boil2 forms them.
#include <gtest/gtest.h>

#include <cmath>

#include "plant/Boil2.h"
#include "plant/drstat.h"
#include "plant/drum.h"
#include "plant/fwstat.h"
#include "plant/rwflow.h"
#include "console/CaldaPl2.h"
#include "engine/operating_points.h"
#include "console/Sim.h"

namespace {

constexpr double kDrumVolume = 1958.72;  // ft³
constexpr double kDtrVolume = 8029.9;    // ft³
constexpr double kRiserExcess = 4.3014;  // lb/s by which the riser flow exceeds the downcomer flow

// Saturation state of a vessel as a function of its steam density.
struct Saturation {
  double rhow, hw, hs;  // lb/ft³, Btu/lb, Btu/lb
};
using SaturationFit = Saturation (*)(double);

Saturation DrumSaturation(double rhos) {
  double rhow = 0.0, hw = 0.0, hs = 0.0, P = 0.0, Tsat = 0.0;
  drstat(rhos, rhow, hw, hs, P, Tsat);
  return {rhow, hw, hs};
}

// The deaerator's saturation fits (written by the condenser module at each stage).
Saturation DeaeratorSaturation(double rhog) {
  const double r2 = rhog * rhog;
  return {60.45805 - 19.61207 * rhog,
          1905.63721 * rhog + 118.26296 - 8414.69018 * r2 + 15688.03769 * r2 * rhog,
          224.556 * rhog + 1143.4984};
}

// Rates of change of the stored mass and the stored enthalpy of a saturated vessel,
//   M(Vw, ρs) = ρw(ρs)·Vw + ρs·(V − Vw),   E(Vw, ρs) = ρw·hw·Vw + ρs·hs·(V − Vw),
// along the state rates (dVw, dρs), with the partial derivatives of M and E taken by central
// differences of the saturation fits. M and E are linear in Vw (exact difference) and
// polynomials of degree at most five in ρs; with a step of 1e-5·ρs the truncation and the
// rounding of the differences each stay below about 1e-9 of the rates' largest term.
struct StoredRates {
  double mass, enthalpy;            // lb/s, Btu/s
  double massScale, enthalpyScale;  // sum of the magnitudes of the terms, for tolerances
};
StoredRates VesselRates(SaturationFit sat, double V, double Vw, double rhos, double dVw,
                        double drhos) {
  auto M = [&](double vw, double r) {
    const Saturation q = sat(r);
    return q.rhow * vw + r * (V - vw);
  };
  auto E = [&](double vw, double r) {
    const Saturation q = sat(r);
    return q.rhow * q.hw * vw + r * q.hs * (V - vw);
  };
  const double hv = 1.0;  // ft³
  const double hr = 1e-5 * rhos;
  const double Mv = (M(Vw + hv, rhos) - M(Vw - hv, rhos)) / (2.0 * hv);
  const double Mr = (M(Vw, rhos + hr) - M(Vw, rhos - hr)) / (2.0 * hr);
  const double Ev = (E(Vw + hv, rhos) - E(Vw - hv, rhos)) / (2.0 * hv);
  const double Er = (E(Vw, rhos + hr) - E(Vw, rhos - hr)) / (2.0 * hr);
  return {Mv * dVw + Mr * drhos, Ev * dVw + Er * drhos, std::abs(Mv * dVw) + std::abs(Mr * drhos),
          std::abs(Ev * dVw) + std::abs(Er * drhos)};
}

// The deaerator's properties consistent with its steam density, as the condenser module gives
// them.
void SetDeaeratorSaturation(Plant& p) {
  const Saturation q = DeaeratorSaturation(p.DtrStmDens);
  p.DtrWtrDens = q.rhow;
  p.DtrWtrEnth = q.hw;
  p.DtrStmEnth = q.hs;
}

using InitFn = void (*)(Engine&);
struct OperatingPoint {
  const char* name;
  InitFn init;
};
constexpr OperatingPoint kPoints[] = {{"100 %", InitStdySt100}, {"77.5 %", InitStdySt77}};

// ---- drum saturation and level ----

TEST(Boiler, DrumFitsReproduceTheBuiltInDrumStateAtFullLoad) {
  Sim s;
  InitStdySt100(s);
  ASSERT_EQ(s.p.DrumStmDens, 9.43548344408017);
  Boil2(s.p);
  // the built-in drum pressure and steam enthalpy belong to the same full-load state; the
  // fits in the steam density reproduce them to a few parts in 1e4 (the pressure fit gives
  // about 2775.2 psia), so 1 psi and 0.2 Btu/lb
  EXPECT_NEAR(s.p.DrumPress, 2775.750599, 1.0);
  EXPECT_NEAR(s.p.DrumStmEnth, 1058.934518, 0.2);
  // the drum is saturated: its temperature lies between the feedwater from the economizer and
  // the waterwall metal that boils it
  double rho = 0.0, Tecon = 0.0;
  fwstat(s.p.EconEnth, s.p.DrumPress, rho, Tecon);
  EXPECT_GT(s.p.DrumSatTemp, Tecon);
  EXPECT_LT(s.p.DrumSatTemp, s.p.WtrWallTemp);
}

TEST(Boiler, DrumLevelIsZeroAtTheNormalWaterVolume) {
  Sim s;
  InitStdySt100(s);
  ASSERT_EQ(s.p.DrumWtrVol, 1170.406499444);
  Boil2(s.p);
  // zero to four decimals at the full-load water volume
  EXPECT_NEAR(s.p.DrumLevel, 0.0, 5e-5);

  // slope by a central difference (exact for a quadratic up to rounding): about 0.0270 level
  // units per ft³. That is a round figure: the quadratic's slope there is 0.02262 + 2·1.9297e-6·
  // 1170.4 = 0.02714, hence 3e-4 (about 1 %); a lost quadratic term would give 0.0226.
  const double Vw = s.p.DrumWtrVol;
  s.p.DrumWtrVol = Vw + 1.0;
  Boil2(s.p);
  const double up = s.p.DrumLevel;
  s.p.DrumWtrVol = Vw - 1.0;
  Boil2(s.p);
  const double down = s.p.DrumLevel;
  EXPECT_NEAR((up - down) / 2.0, 0.0270, 3e-4);
}

// ---- circulation loop ----

TEST(BoilerCirculation, LoopClosesAndRiserCarriesTheConstantExcess) {
  struct Case {
    const char* name;
    double rhod, rhor, w, Pd;  // lb/ft³, lb/ft³, rad/s, psia
  };
  const Saturation full = DrumSaturation(9.43548344408017);
  const Saturation part = DrumSaturation(8.23448452893204);
  const Case cases[] = {
      {"full load", full.rhow, full.rhow, 187.189974308856, 2775.166},
      {"77.5 % load", part.rhow, part.rhow, 187.111189564573, 2602.434},
      // a riser lighter than the downcomer adds a natural-circulation head
      {"light riser", full.rhow, 0.6 * full.rhow, 187.189974308856, 2775.166},
      {"slow pumps", full.rhow, full.rhow, 120.0, 2775.166},
  };
  constexpr double kKr = 8.46537e-05;  // riser friction: drop Kr·Wr²/ρr, psi
  constexpr double kH = 137.0;         // ft of riser
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double Wdc = 0.0, W = 0.0, Wr = 0.0, Psuc = 0.0, Pdis = 0.0, eta = 0.0;
    rwflow(6.0, c.rhod, c.rhor, c.w, c.Pd, Wdc, W, Wr, Psuc, Pdis, eta);
    EXPECT_GT(W, 0.0);
    // flows of about 4400 lb/s: rounding well below 1e-9 lb/s
    EXPECT_NEAR(Wdc, 6.0 * W, 1e-9);
    EXPECT_NEAR(Wr - Wdc, kRiserExcess, 1e-9);
    // from the pump discharge the riser loses its static head and its friction and arrives at
    // the drum pressure: this is the residual of a·W² − b·W − c = 0, in psi; the pressures of
    // about 2800 psia carry rounding near 1e-12 psi
    const double drumAfterRiser = Pdis - kH * c.rhor / 144.0 - kKr * Wr * Wr / c.rhor;
    EXPECT_NEAR(drumAfterRiser, c.Pd, 1e-9);
    EXPECT_GT(Pdis, Psuc);
  }
}

TEST(BoilerCirculation, PumpsRunSteadyAtBothOperatingPoints) {
  // the pump speed balance needs nothing from other modules but the supply: motor torque equals
  // the pumps' load torque at both points, to the operating points' stated accuracy (1e-5 rad/s²
  // at 100 %, 3e-3 at 77.5 %), with the efficiency near 0.88
  const double allowance[] = {1e-5, 3e-3};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(kPoints[i].name);
    Sim s;
    kPoints[i].init(s);
    Boil2(s.p);
    EXPECT_NEAR(s.p.dCircPmpSpeed, 0.0, allowance[i]);

    const Saturation q = DrumSaturation(s.p.DrumStmDens);
    double Wdc = 0.0, W = 0.0, Wr = 0.0, Psuc = 0.0, Pdis = 0.0, eta = 0.0;
    rwflow(6.0, q.rhow, q.rhow, s.p.CircPmpSpeed, s.p.DrumPress, Wdc, W, Wr, Psuc, Pdis, eta);
    EXPECT_NEAR(eta, 0.88, 0.01);
  }
}

// ---- waterwall metal ----

TEST(Boiler, WaterwallExchangesTheCubeOfItsExcessOverSaturation) {
  // metal temperature excess over saturation, °R; the cube keeps its sign
  const double excess[] = {12.0, 1.0, -1.0, -12.0};
  for (double dT : excess) {
    SCOPED_TRACE(testing::Message() << "excess " << dT << " °R");
    Sim s;
    InitStdySt100(s);
    Boil2(s.p);
    s.p.WtrWallTemp = s.p.DrumSatTemp + dT;

    // no furnace heat: a metal hotter than saturation cools, a colder one is heated by the fluid
    // (Qr < 0)
    s.p.WtrWallHeat = 0.0;
    Boil2(s.p);
    EXPECT_EQ(std::signbit(s.p.dWtrWallTemp), dT > 0.0);

    // the metal holds its temperature when the furnace heat equals what it passes to the riser
    // fluid, 173.5205·ΔT³ Btu/s; both sides near 3e5 Btu/s at most, over a capacity near 1.7e5
    // Btu/°R, so rounding leaves under 1e-10 °R/s
    s.p.WtrWallHeat = 173.5205 * dT * dT * dT;
    Boil2(s.p);
    EXPECT_NEAR(s.p.dWtrWallTemp, 0.0, 1e-10);
  }
}

// ---- the vessel balance ----

TEST(DrumBalance, RatesSatisfyTheVesselMassAndEnthalpyBalance) {
  struct Vessel {
    const char* name;
    double V, Vw, rhos;
    SaturationFit fit;
    double a1, a2, b1, b2, b3, c1, c2;  // slopes of the fits, as Boil2 passes them
  };
  const double drum100 = 9.43548344408017, drum77 = 8.23448452893204;
  const double dtr100 = 0.12767187922975, dtr77 = 0.099343635417649;
  const Vessel vessels[] = {
      {"drum 100 %", kDrumVolume, 1170.406499444, drum100, DrumSaturation, -2.13733, 0.03348,
       31.0437, -0.62086, 0.0, -21.3442, 0.20998},
      {"drum 77.5 %", kDrumVolume, 1170.4078859667, drum77, DrumSaturation, -2.13733, 0.03348,
       31.0437, -0.62086, 0.0, -21.3442, 0.20998},
      {"deaerator 100 %", kDtrVolume, 6817.29107006357, dtr100, DeaeratorSaturation, -19.61207, 0.0,
       1905.6372, -8414.69018, 15688.03769, 224.556, 0.0},
      {"deaerator 77.5 %", kDtrVolume, 6817.28851439914, dtr77, DeaeratorSaturation, -19.61207, 0.0,
       1905.6372, -8414.69018, 15688.03769, 224.556, 0.0},
  };
  // net inflows of both signs: water added, steam drawn, heat only
  struct Inflow {
    double Win, Hin;  // lb/s, Btu/s
  };
  const Inflow inflows[] = {{40.0, 2.0e4}, {-25.0, -3.0e4}, {0.0, 5.0e4}, {10.0, -1.0e4}};

  for (const Vessel& v : vessels) {
    for (const Inflow& in : inflows) {
      SCOPED_TRACE(testing::Message() << v.name << ", Win " << in.Win << ", Hin " << in.Hin);
      const Saturation q = v.fit(v.rhos);
      double dVw = 0.0, drhos = 0.0;
      drum(v.V, v.Vw, v.rhos, q.rhow, q.hw, q.hs, v.a1, v.a2, v.b1, v.b2, v.b3, v.c1, v.c2, in.Win,
           in.Hin, dVw, drhos);

      // the balance: d/dt of ρw·Vw + ρs·Vs and of ρw·hw·Vw + ρs·hs·Vs, linear in the rates
      const double Vs = v.V - v.Vw;
      const double drhow = v.a1 + 2.0 * v.a2 * v.rhos;
      const double dhw = v.b1 + 2.0 * v.b2 * v.rhos + 3.0 * v.b3 * v.rhos * v.rhos;
      const double dhs = v.c1 + 2.0 * v.c2 * v.rhos;
      const double A11 = q.rhow - v.rhos;
      const double A12 = Vs + v.Vw * drhow;
      const double A21 = q.rhow * q.hw - v.rhos * q.hs;
      const double A22 = Vs * q.hs + v.Vw * q.hw * drhow + v.Vw * q.rhow * dhw + Vs * v.rhos * dhs;

      // to rounding: a few ulps of the largest term of each sum
      const double massScale = std::abs(A11 * dVw) + std::abs(A12 * drhos) + std::abs(in.Win);
      const double enthScale = std::abs(A21 * dVw) + std::abs(A22 * drhos) + std::abs(in.Hin);
      EXPECT_NEAR(A11 * dVw + A12 * drhos, in.Win, 1e-13 * massScale);
      EXPECT_NEAR(A21 * dVw + A22 * drhos, in.Hin, 1e-13 * enthScale);

      // and the same balance from the stored mass and enthalpy of the vessel's own fits: the
      // coefficients are the slopes of those fits (the deaerator's water-enthalpy slope is the
      // fit's rounded to 1e-5, 2e-8 relative)
      const StoredRates r = VesselRates(v.fit, v.V, v.Vw, v.rhos, dVw, drhos);
      EXPECT_NEAR(r.mass, in.Win, 1e-7 * (r.massScale + std::abs(in.Win)));
      EXPECT_NEAR(r.enthalpy, in.Hin, 1e-7 * (r.enthalpyScale + std::abs(in.Hin)));
    }
  }
}

// ---- balances through Boil2 ----

TEST(Boiler, DrumStoredMassChangesAtTheNetInflow) {
  // feedwater in, steam to the superheater and auxiliary steam out, lb/s
  struct Flows {
    double feed, steam, misc;
  };
  const Flows flows[] = {
      {1092.584576, 1096.886, 0.0},  // near balance: feed plus the riser excess equals the steam
      {1200.0, 1000.0, 5.0},         // filling
      {800.0, 1100.0, 12.0},         // draining
  };
  for (const OperatingPoint& op : kPoints) {
    for (const Flows& f : flows) {
      SCOPED_TRACE(testing::Message() << op.name << ", feed " << f.feed << ", steam " << f.steam);
      Sim s;
      op.init(s);
      s.p.FwFlow = f.feed;
      s.p.DrumStmFlow = f.steam;
      s.p.DrumMiscOutFlow = f.misc;
      Boil2(s.p);

      // the circulation loop returns to the drum all it takes, plus its constant excess
      const double Win = f.feed + kRiserExcess - f.steam - f.misc;
      const StoredRates r = VesselRates(DrumSaturation, kDrumVolume, s.p.DrumWtrVol,
                                        s.p.DrumStmDens, s.p.dDrumWtrVol, s.p.dDrumStmDens);
      // difference slopes good to about 1e-9 of the largest term (see VesselRates)
      EXPECT_NEAR(r.mass, Win, 1e-8 * (r.massScale + std::abs(Win)));
    }
  }
}

TEST(Boiler, SteamDrawAndRiserHeatEnterTheDrumEnergyBalance) {
  // Boil2 is linear in the drum's net inflows at fixed states: the change of the derivatives
  // between two calls that differ in one input is the vessel's response to that input alone.
  struct Change {
    const char* name;
    double Plant::*field;
    double delta;
  };
  const Change changes[] = {
      {"steam to the superheater", &Plant::DrumStmFlow, 10.0},
      {"auxiliary steam", &Plant::DrumMiscOutFlow, 10.0},
      {"waterwall 1 °R hotter", &Plant::WtrWallTemp, 1.0},
      {"waterwall 3 °R colder", &Plant::WtrWallTemp, -3.0},
  };
  for (const OperatingPoint& op : kPoints) {
    for (const Change& c : changes) {
      SCOPED_TRACE(testing::Message() << op.name << ", " << c.name);
      Sim s;
      op.init(s);
      s.p.DrumStmFlow = 1090.0;
      s.p.DrumMiscOutFlow = 2.0;
      Boil2(s.p);
      const double dVw0 = s.p.dDrumWtrVol, drhos0 = s.p.dDrumStmDens;
      const double excess0 = s.p.WtrWallTemp - s.p.DrumSatTemp;
      s.p.*c.field += c.delta;
      Boil2(s.p);
      const double excess1 = s.p.WtrWallTemp - s.p.DrumSatTemp;

      const StoredRates r =
          VesselRates(DrumSaturation, kDrumVolume, s.p.DrumWtrVol, s.p.DrumStmDens,
                      s.p.dDrumWtrVol - dVw0, s.p.dDrumStmDens - drhos0);
      double dWin = 0.0, dHin = 0.0;
      if (c.field == &Plant::WtrWallTemp) {
        // more heat from the metal, 173.5205·ΔT³ Btu/s, and no change in mass
        dHin = 173.5205 * (excess1 * excess1 * excess1 - excess0 * excess0 * excess0);
      } else {
        // steam leaves at the saturated steam enthalpy
        dWin = -c.delta;
        dHin = -c.delta * s.p.DrumStmEnth;
      }
      // difference slopes good to about 1e-9 of the largest term (see VesselRates)
      EXPECT_NEAR(r.mass, dWin, 1e-8 * (r.massScale + std::abs(dWin)));
      EXPECT_NEAR(r.enthalpy, dHin, 1e-8 * (r.enthalpyScale + std::abs(dHin)));
    }
  }
}

TEST(Boiler, DeaeratorStoredMassAndEnthalpyChangeAtItsNetInflows) {
  struct Inflows {
    double cond, condEnth;    // condensate, lb/s and Btu/lb
    double drain, drainEnth;  // HP heater drains
    double extr, extrEnth;    // extraction steam
    double misc, miscEnergy;  // other steam: lb/s and Btu/s
    double feedPump;          // suction of the feed pumps, lb/s
  };
  const Inflows cases[] = {
      {880.0, 199.6, 197.4, 420.0, 48.0, 1290.0, 6.0, 7200.0, 1129.7},  // near balance
      {950.0, 190.0, 210.0, 430.0, 60.0, 1300.0, 4.0, 4800.0, 1000.0},  // filling
      {700.0, 205.0, 0.0, 0.0, 30.0, 1280.0, 0.0, 0.0, 1150.0},         // draining, no drains
  };
  for (const OperatingPoint& op : kPoints) {
    for (const Inflows& c : cases) {
      SCOPED_TRACE(testing::Message() << op.name << ", condensate " << c.cond);
      Sim s;
      op.init(s);
      SetDeaeratorSaturation(s.p);
      s.p.DtrCondInFlow = c.cond;
      s.p.LpHtrEnth = c.condEnth;
      s.p.HpHtrDrainToDtr = c.drain;
      s.p.HpHtrDrainEnth = c.drainEnth;
      s.p.LpExt3Flow = c.extr;
      s.p.DtrExtrStmEnth = c.extrEnth;
      s.p.DtrMiscFlowIn = c.misc;
      s.p.DtrMiscEnergyIn = c.miscEnergy;
      s.p.FeedPmpFlow = c.feedPump;
      Boil2(s.p);

      // everything that enters, less the feed-pump suction of saturated water
      const double Win = c.cond + c.drain + c.extr + c.misc - c.feedPump;
      const double Hin = c.cond * c.condEnth + c.drain * c.drainEnth + c.extr * c.extrEnth +
                         c.miscEnergy - c.feedPump * s.p.DtrWtrEnth;
      const StoredRates r = VesselRates(DeaeratorSaturation, kDtrVolume, s.p.DtrWtrVol,
                                        s.p.DtrStmDens, s.p.dDtrWtrVol, s.p.dDtrStmDens);
      // difference slopes good to about 1e-9; the enthalpy slope coefficient is the fit's
      // rounded to 1e-5 (2e-8 relative)
      EXPECT_NEAR(r.mass, Win, 1e-7 * (r.massScale + std::abs(Win)));
      EXPECT_NEAR(r.enthalpy, Hin, 1e-7 * (r.enthalpyScale + std::abs(Hin)));
    }
  }
}

// ---- compressed water ----

TEST(BoilerCompressedWater, EconomizerMeanTemperatureAtFullLoad) {
  // The built-in economizer mean temperature, 1016.024811 °R, is the compressed-water
  // temperature at the mean economizer enthalpy and pressure of the full-load state. The
  // economizer inlet pressure exceeds the drum pressure by the economizer friction
  // 0.003878121·FwFlow²/ρ (psi), ρ the density at the economizer outlet; the mean pressure is
  // midway. The temperature moves 0.0045 °R per psi there, so 0.05 °R allows some 10 psi for
  // the reconstruction of that pressure.
  const double Pd = 2775.750599, hecon = 634.757387296717, hhtr = 476.243940404276;
  const double feed = 1092.584576;
  double rhoOut = 0.0, Tout = 0.0;
  fwstat(hecon, Pd, rhoOut, Tout);
  const double Pmean = Pd + 0.5 * 0.003878121 * feed * feed / rhoOut;
  double rhoMean = 0.0, Tmean = 0.0;
  fwstat(0.5 * (hecon + hhtr), Pmean, rhoMean, Tmean);
  EXPECT_NEAR(Tmean, 1016.024811, 0.05);

  // the water leaving the economizer is subcooled at drum pressure: colder and denser than the
  // saturated water of the drum
  double rhow = 0.0, hw = 0.0, hs = 0.0, P = 0.0, Tsat = 0.0;
  drstat(9.43548344408017, rhow, hw, hs, P, Tsat);
  EXPECT_LT(Tout, Tsat);
  EXPECT_GT(rhoOut, rhow);
  // the mean economizer water, heated less, is colder and denser than the outlet's
  EXPECT_LT(Tmean, Tout);
  EXPECT_GT(rhoMean, rhoOut);
}

TEST(BoilerCompressedWater, DowncomerHoldsDrumWaterWithoutFeedwater) {
  // with no feedwater the downcomers carry drum water only, at the drum's water enthalpy and
  // pressure; with feedwater colder than the drum water, the downcomer water is denser
  Sim s;
  InitStdySt100(s);
  s.p.FwFlow = 0.0;
  Boil2(s.p);
  const Saturation q = DrumSaturation(s.p.DrumStmDens);
  double rho = 0.0, T = 0.0;
  fwstat(q.hw, s.p.DrumPress, rho, T);
  // the mixing returns hw·Wdc/Wdc, hw to an ulp, which the fit's cancellation (terms near 70
  // lb/ft³ for a result near 33) magnifies tenfold at most: 1e-12 relative
  EXPECT_NEAR(s.p.DownCmrDens, rho, 1e-12 * rho);

  s.p.FwFlow = 1092.584576;
  Boil2(s.p);
  EXPECT_GT(s.p.DownCmrDens, rho);
  fwstat(s.p.EconEnth, s.p.DrumPress, rho, T);
  EXPECT_LT(s.p.DownCmrDens, rho);
}

}  // namespace
