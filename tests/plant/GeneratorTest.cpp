// Generator on the infinite bus: the rated equilibrium, the undamped swing after a step of turbine
// power, and the loss of step, the last two through the real integrator with Genr2 alone in the
// stage.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "plant/Genr2.h"
#include "console/CaldaPl2.h"
#include "console/Sim.h"
#include "tests/support/sim_fixture.h"

namespace {

constexpr double kRated = 442800000.0;  // ft·lbf/s, the rated 600 MW
constexpr double kInertia = 625000.0;   // ft·lbf·s²
constexpr double kSyncSpeed = 376.991;  // rad/s
constexpr double kPi = std::numbers::pi;
constexpr double kH = 0.1;  // s, one tick

// A simulation at the 100 % operating point, started, stepping only the generator. TurbMechPower
// is written by nothing else, so it stays as the test holds it.
std::unique_ptr<Sim> GeneratorAlone(double mechPower) {
  static constexpr StepFn order[] = {Genr2};
  auto s = fixture::LoadedSim(order);
  if (!s) return s;
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  s->p.TurbMechPower = mechPower;
  return s;
}

struct Trace {
  std::vector<double> angle, slip, elec;  // after each tick: rad, rad/s off SyncSpeed, ft·lbf/s
};
Trace Swing(Sim& s, int ticks) {
  Trace tr;
  for (int i = 0; i < ticks; ++i) {
    s.ui.tick();
    tr.angle.push_back(s.p.GenRotorAngle);
    tr.slip.push_back(s.p.GenRotorSpeed - s.p.SyncSpeed);
    tr.elec.push_back(s.p.GenElecPower);
  }
  return tr;
}

TEST(Generator, RatedPowerAtThirtyDegreesIsAnEquilibrium) {
  Sim s;
  s.p.GenRotorAngle = kPi / 6.0;
  s.p.GenRotorSpeed = kSyncSpeed;
  s.p.TurbMechPower = kRated;
  Genr2(s.p);
  // sin(pi/6) rounds to one ulp below 0.5: GenElecPower is off by about 1e-7 ft·lbf/s, which over
  // J * w = 2.4e8 is 5e-16 rad/s²
  EXPECT_NEAR(s.p.GenElecPower, kRated, 1e-6);
  EXPECT_NEAR(s.p.dGenRotorSpeed, 0.0, 1e-14);
  EXPECT_EQ(s.p.dGenRotorAngle, 0.0);
  EXPECT_DOUBLE_EQ(s.p.TurbPowerMW, 442800000.0 * 1.355e-6);
  EXPECT_LT(s.p.TurbPowerMW, 600.0);
}

TEST(Generator, ElectricalPowerPeaksAtTwiceRatedAtAQuarterTurn) {
  struct Case {
    double angle, elecPerRated;
  };
  const Case cases[] = {{0.0, 0.0}, {kPi / 6.0, 1.0},  {kPi / 2.0, 2.0}, {5.0 * kPi / 6.0, 1.0},
                        {kPi, 0.0}, {-kPi / 6.0, -1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Sim s;
    s.p.GenRotorAngle = c.angle;
    s.p.GenRotorSpeed = kSyncSpeed + 0.5;
    s.p.TurbMechPower = kRated;
    Genr2(s.p);
    EXPECT_NEAR(s.p.GenElecPower / kRated, c.elecPerRated, 1e-15);
    // the rotor accelerates while the bus takes less than the turbine gives
    const double net = kRated - s.p.GenElecPower;
    if (std::fabs(net) > 1.0) {
      EXPECT_EQ(s.p.dGenRotorSpeed > 0.0, net > 0.0);
    }
    // the angle advances at the slip
    EXPECT_NEAR(s.p.dGenRotorAngle, 0.5, 1e-12);
    // the megawatts shown are the turbines', whatever the bus takes
    EXPECT_DOUBLE_EQ(s.p.TurbPowerMW, 442800000.0 * 1.355e-6);
  }
}

TEST(Generator, TenPercentStepSwingsUndampedAroundTheNewAngle) {
  const double power = 1.1 * kRated;
  auto s = GeneratorAlone(power);
  ASSERT_TRUE(s);
  const double angle0 = s->p.GenRotorAngle;  // the operating point: 2e-6 rad below pi/6
  const double slip0 = s->p.GenRotorSpeed - s->p.SyncSpeed;
  const Trace tr = Swing(*s, 400);
  ASSERT_FALSE(s->limitStop);

  // the new equilibrium: the bus takes 1.1 rated at sin(angle) = 0.55
  const double angleEq = std::asin(0.55);

  // small-signal swing period: J w_s d²x/dt² = -2 P_rated cos(angle_eq) x
  const double wn = std::sqrt(2.0 * kRated * std::cos(angleEq) / (kInertia * kSyncSpeed));
  const double period = 2.0 * kPi / wn;  // 3.546 s
  // upward zero crossings of the slip, interpolated linearly between ticks
  std::vector<double> crossings;
  for (std::size_t i = 1; i < tr.slip.size(); ++i) {
    if (tr.slip[i - 1] < 0.0 && tr.slip[i] >= 0.0) {
      const double frac = -tr.slip[i - 1] / (tr.slip[i] - tr.slip[i - 1]);
      crossings.push_back(kH * (static_cast<double>(i) + frac));
    }
  }
  ASSERT_GE(crossings.size(), 10u);
  const double measured =
      (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
  // the swing's amplitude (0.059 rad) lengthens the period by 0.11 a² = 4e-4 of it (second- and
  // third-order terms of sin about angle_eq), 1.4 ms; RK4 at h = 0.1 s shifts the phase by
  // (wn h)^4 / 120 = 8e-6 of it; the interpolated crossings, where the slip is nearly straight, are
  // good to far below a millisecond: 10 ms is allowed
  EXPECT_NEAR(measured, period, 0.01);
  EXPECT_NEAR(measured, 3.5, 0.1);

  // no damping: every slip peak is the one energy conservation gives. Along the swing
  // J w (w - w_s) dw = (P_mech - 2 P_rated sin angle) d angle, so with u = w - w_s
  //   J (w_s u²/2 + u³/3) |_{u0}^{u_peak} = P_mech (angle_eq - angle0) + 2 P_rated (cos angle_eq -
  //   cos angle0)
  // at the peak, where the angle passes angle_eq
  auto F = [](double u) { return kInertia * (kSyncSpeed * u * u / 2.0 + u * u * u / 3.0); };
  const double work =
      power * (angleEq - angle0) + 2.0 * kRated * (std::cos(angleEq) - std::cos(angle0));
  double uPeak = std::sqrt(2.0 * work / (kInertia * kSyncSpeed));
  for (int i = 0; i < 20; ++i) {
    const double dF = kInertia * (kSyncSpeed * uPeak + uPeak * uPeak);
    uPeak -= (F(uPeak) - F(slip0) - work) / dF;
  }
  // each positive peak from the parabola through the three ticks around it: the vertex of a
  // parabola through samples of a sinusoid is off by about (wn h)^4 / 24 = 4e-5 of the amplitude,
  // and RK4 loses (wn h)^6 / 144 = 2e-7 of it per step, 1e-4 over the run: 1e-3 of it is allowed
  int peaks = 0;
  for (std::size_t i = 1; i + 1 < tr.slip.size(); ++i) {
    const double a = tr.slip[i - 1], b = tr.slip[i], c = tr.slip[i + 1];
    if (b > 0.0 && b >= a && b > c) {
      const double vertex = b + (a - c) * (a - c) / (8.0 * (2.0 * b - a - c));
      EXPECT_NEAR(vertex, uPeak, 1e-3 * uPeak) << "peak at t = " << kH * static_cast<double>(i + 1);
      ++peaks;
    }
  }
  EXPECT_GE(peaks, 10);

  // the swing is centred on the bus frequency and on the new angle. Sampling the extremes every
  // 0.1 s misses them by up to 1 - cos(wn h / 2) = 4e-3 of the amplitude (4e-4 rad/s, 2.3e-4 rad);
  // the asymmetry of sin about angle_eq moves the angle's midpoint by tan(angle_eq) a² / 6 = 4e-4
  // rad: 1e-3 is allowed in both
  auto mid = [](const std::vector<double>& v) {
    double lo = v.front(), hi = v.front();
    for (double x : v) {
      lo = std::fmin(lo, x);
      hi = std::fmax(hi, x);
    }
    return (lo + hi) / 2.0;
  };
  EXPECT_NEAR(mid(tr.slip), 0.0, 1e-3);
  EXPECT_NEAR(mid(tr.angle), angleEq, 1e-3);
}

TEST(Generator, LargePowerStepFallsOutOfStep) {
  // Undamped, from the rated equilibrium at pi/6 a step to k times rated power swings the rotor
  // past the unstable equilibrium pi - asin(k/2), and so out of step, when the accelerating area
  // k (angle - pi/6) - 2 (cos(pi/6) - cos(angle)) is still positive there: from k = 1.75 on
  // (1.7: -0.062, 1.8: +0.093, in units of the rated power times a radian). Above k = 2 there is no
  // equilibrium at all and the rotor accelerates for ever.
  struct Case {
    double k;
    bool lost;
  };
  const Case cases[] = {{1.7, false}, {1.8, true}, {2.05, true}, {3.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    auto s = GeneratorAlone(c.k * kRated);
    ASSERT_TRUE(s);
    const Trace tr = Swing(*s, 300);
    ASSERT_FALSE(s->limitStop);
    const double unstable = kPi - std::asin(std::fmin(c.k / 2.0, 1.0));
    double maxAngle = tr.angle.front(), minSlip = tr.slip.front(), minElec = tr.elec.front();
    for (std::size_t i = 0; i < tr.angle.size(); ++i) {
      maxAngle = std::fmax(maxAngle, tr.angle[i]);
      minSlip = std::fmin(minSlip, tr.slip[i]);
      minElec = std::fmin(minElec, tr.elec[i]);
    }
    if (!c.lost) {
      EXPECT_LT(maxAngle, unstable);
      EXPECT_LT(minSlip, 0.0);  // it swings back
      continue;
    }
    // slipped poles: the angle has gone round more than once and the bus has been driven
    // backwards (negative electrical power) at some point
    EXPECT_GT(tr.angle.back(), 2.0 * kPi + unstable);
    EXPECT_LT(minElec, 0.0);
    if (c.k > 2.0) {
      // the turbine gives more than the bus can ever take: the speed rises at every step
      for (std::size_t i = 1; i < tr.slip.size(); ++i) ASSERT_GT(tr.slip[i], tr.slip[i - 1]) << i;
    }
  }
}

TEST(Generator, DampingSettingDecaysTheSwingAtTheRateItsCoefficientGives) {
  // J w du/dt = P_mech - P_elec - D P_rated u / w_s with u = w - w_s: linearised about the new
  // angle, the swing decays as exp(-sigma t) with sigma = D P_rated / (2 J w_s²), 0.0249 /s at
  // D = 10 (about 8 % of the slip lost per swing)
  constexpr double kD = 10.0;
  auto s = GeneratorAlone(1.1 * kRated);
  ASSERT_TRUE(s);
  s->p.GenDamping = kD;
  const Trace tr = Swing(*s, 600);
  ASSERT_FALSE(s->limitStop);
  const double sigma = kD * kRated / (2.0 * kInertia * kSyncSpeed * kSyncSpeed);
  std::vector<std::pair<double, double>> peaks;  // time, slip
  for (std::size_t i = 1; i + 1 < tr.slip.size(); ++i) {
    const double a = tr.slip[i - 1], b = tr.slip[i], c = tr.slip[i + 1];
    if (b > 0.0 && b >= a && b > c) {
      const double vertex = b + (a - c) * (a - c) / (8.0 * (2.0 * b - a - c));
      const double shift = (a - c) / (2.0 * (a - 2.0 * b + c));
      peaks.emplace_back(kH * (static_cast<double>(i + 1) + shift), vertex);
    }
  }
  ASSERT_GE(peaks.size(), 10u);
  // the decay over all the peaks; the parabolic vertex is good to 4e-5 of the amplitude and the
  // amplitude's own effect on the swing (sin about the angle) to a few 1e-4: 1 % of sigma
  const double measured = std::log(peaks.front().second / peaks.back().second) /
                          (peaks.back().first - peaks.front().first);
  EXPECT_NEAR(measured, sigma, 0.01 * sigma);
  // and it settles at the bus frequency and the angle where the bus takes 1.1 rated
  EXPECT_LT(std::fabs(tr.slip.back()), 0.3 * peaks.front().second);
}

}  // namespace
