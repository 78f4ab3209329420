// Induction-motor torque: breakdown, stall, symmetry about synchronous speed and the behaviour at
// and next to zero slip, for the motor data of every drive of the plant.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plant/torque.h"

namespace {

constexpr double kSupply = 376.991;  // rad/s
constexpr double kVolts = 4160.0;    // V
constexpr double kSm = 0.05;         // breakdown slip of every drive

struct Motor {
  const char* name;
  double polePairs;
  double K;  // lbf·ft/V²
};
constexpr Motor kMotors[] = {
    {"circulation pumps", 2.0, 0.000476146},
    {"forced-draft fans", 6.0, 0.0041},
    {"induced-draft fans", 4.0, 0.00616},
    {"condensate pump", 2.0, 0.000615533},
};

double TorqueAt(const Motor& m, double w) {
  double T = std::numeric_limits<double>::quiet_NaN();
  torque(kSupply, kVolts, m.polePairs, w, m.K, kSm, T);
  return T;
}

double SyncSpeed(const Motor& m) { return kSupply / m.polePairs; }

// Shaft speed at slip s.
double SpeedAtSlip(const Motor& m, double s) { return SyncSpeed(m) * (1.0 - s); }

TEST(Torque, BreakdownTorqueAtBreakdownSlipAndStallTorqueAtRest) {
  for (const Motor& m : kMotors) {
    SCOPED_TRACE(m.name);
    const double KV2 = m.K * kVolts * kVolts;
    // the slip recovered from a speed carries a few ulps of rounding; at the breakdown point the
    // curve is flat and at rest the slip is exactly 1, so 1e-12 of K·V² is ample
    EXPECT_NEAR(TorqueAt(m, SpeedAtSlip(m, kSm)), KV2 / 2.0, 1e-12 * KV2);
    EXPECT_NEAR(TorqueAt(m, 0.0), KV2 / 20.05, 1e-12 * KV2);
    // breakdown is the maximum of the curve
    EXPECT_LT(TorqueAt(m, SpeedAtSlip(m, 0.9 * kSm)), KV2 / 2.0);
    EXPECT_LT(TorqueAt(m, SpeedAtSlip(m, 1.1 * kSm)), KV2 / 2.0);
  }
}

TEST(Torque, OddInSlipAboutSynchronousSpeed) {
  // slip magnitudes from just off synchronous speed (0.0069: the circulation pumps at full load)
  // through breakdown to standstill
  const double slips[] = {0.001, 0.0069, 0.02, kSm, 0.3, 1.0};
  for (const Motor& m : kMotors) {
    for (double s : slips) {
      SCOPED_TRACE(testing::Message() << m.name << ", slip " << s);
      const double motoring = TorqueAt(m, SpeedAtSlip(m, s));
      const double generating = TorqueAt(m, SpeedAtSlip(m, -s));
      EXPECT_GT(motoring, 0.0);
      EXPECT_LT(generating, 0.0);
      // the two speeds give slips of ±s to about 1e-13 relative (rounding of ωs·(1 ∓ s) at the
      // smallest s); the torque is no more sensitive than linear in s
      EXPECT_NEAR(generating, -motoring, 1e-10 * motoring);
    }
  }
}

TEST(Torque, ZeroAtSynchronousSpeedAndFiniteNextToIt) {
  for (const Motor& m : kMotors) {
    SCOPED_TRACE(m.name);
    const double ws = SyncSpeed(m);
    const double KV2 = m.K * kVolts * kVolts;
    EXPECT_EQ(TorqueAt(m, ws), 0.0);

    // one part in 1e9 off synchronous speed the curve is linear, T ≈ K·V²·s/sm; a slip this
    // small is known only to about 2e-7 relative once ωs·(1 ∓ 1e-9) is rounded, so the slip is
    // taken from the rounded speed and compared to 1e-6
    for (double w : {ws * (1.0 - 1e-9), ws * (1.0 + 1e-9)}) {
      const double s = (ws - w) / ws;
      const double T = TorqueAt(m, w);
      EXPECT_TRUE(std::isfinite(T));
      EXPECT_NEAR(T, KV2 * s / kSm, 1e-6 * std::abs(KV2 * s / kSm));
    }

    // the nearest representable speeds on either side: finite, tiny, with the sign of the slip
    const double below = TorqueAt(m, std::nextafter(ws, 0.0));
    const double above = TorqueAt(m, std::nextafter(ws, 2.0 * ws));
    EXPECT_TRUE(std::isfinite(below));
    EXPECT_TRUE(std::isfinite(above));
    EXPECT_GT(below, 0.0);
    EXPECT_LT(above, 0.0);
    EXPECT_LT(std::abs(below), 1e-12 * KV2);
    EXPECT_LT(std::abs(above), 1e-12 * KV2);
  }
}

}  // namespace
