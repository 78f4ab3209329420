// The RK4 integrator against analytic answers, through the real step and registry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/CaldaPl2.h"
#include "core/registry.h"
#include "tests/support/sim_fixture.h"

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();

// Stage functions standing in for plant modules.
void ConstantRates(Plant& p) {
  for (int i = 0; i < kStateCount; ++i) p.*kStateRegistry[i].dx = 0.5 * (i + 1) - 7.0;
}
void Exponential(Plant& p) {
  for (const StateEntry& e : kStateRegistry) p.*e.dx = p.*e.x;
}
// Holds FwVlvPos at 5 during the stage (as a limiting module does) and keeps it rising at 1/s.
double g_seenByLaterModule[4];
int g_stage = 0;
void HoldAtFive(Plant& p) {
  if (p.FwVlvPos > 5.0) p.FwVlvPos = 5.0;
  p.dFwVlvPos = 1.0;
}
void LaterReader(Plant& p) {
  g_seenByLaterModule[g_stage++ % 4] = p.FwVlvPos;
}

std::unique_ptr<Sim> StartedWith(std::span<const StepFn> order) {
  auto s = fixture::LoadedSim(order);
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  return s;
}

TEST(Integrator, ConstantDerivativesAddHTimesTheRate) {
  static constexpr StepFn order[] = {ConstantRates};
  auto s = StartedWith(order);
  std::array<double, kStateCount> x0;
  for (int i = 0; i < kStateCount; ++i) x0[i] = s->p.*kStateRegistry[i].x;
  fixture::Tick(*s);
  for (int i = 0; i < kStateCount; ++i) {
    const double c = 0.5 * (i + 1) - 7.0;
    const double expected = x0[i] + 0.1 * c;
    // a handful of roundings of numbers of the size of x0 and h*c
    EXPECT_NEAR(s->p.*kStateRegistry[i].x, expected, 8 * kEps * (std::fabs(x0[i]) + std::fabs(0.1 * c)))
        << kStateRegistry[i].name;
  }
}

TEST(Integrator, ExponentialGivesTheFourthOrderTaylorPolynomial) {
  static constexpr StepFn order[] = {Exponential};
  auto s = StartedWith(order);
  for (const StateEntry& e : kStateRegistry) s->p.*e.x = 1.0;
  fixture::Tick(*s);
  const double h = 0.1;
  const double taylor = 1 + h + h * h / 2 + h * h * h / 6 + h * h * h * h / 24;
  for (const StateEntry& e : kStateRegistry) EXPECT_NEAR(s->p.*e.x, taylor, 4 * kEps) << e.name;
  // and not e^h: the truncation error h^5/120 is far above rounding
  EXPECT_GT(std::exp(h) - s->p.GenRotorAngle, 1e-8);
}

TEST(Integrator, StateHeldByALimitingModuleMayEndTheStepBeyondTheLimit) {
  static constexpr StepFn order[] = {HoldAtFive, LaterReader};
  auto s = StartedWith(order);
  s->p.FwVlvPos = 5.0;
  g_stage = 0;
  fixture::Tick(*s);
  // stage inputs are built from StateSave, so the step ends at 5 + h; readers after the limiting
  // module saw the held value at every stage
  EXPECT_NEAR(s->p.FwVlvPos, 5.1, 1e-12);
  for (double seen : g_seenByLaterModule) EXPECT_EQ(seen, 5.0);
}

TEST(Integrator, SimTimeIsARunningSumOfTheStep) {
  auto s = StartedWith(fixture::kNoPlant);
  fixture::Tick(*s, 10);
  double sum = 0.0;
  for (int i = 0; i < 10; ++i) sum += 0.1;
  EXPECT_EQ(s->SimTime, sum);
  EXPECT_EQ(s->SimTime, std::nextafter(1.0, 0.0));  // one unit in the last place below 1
}

}  // namespace
