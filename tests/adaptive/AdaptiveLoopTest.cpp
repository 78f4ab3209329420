// The adaptive loops' controller sample and stations, without the plant: the measured variables are
// set by hand, the operator's actions go through the panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "console/AdaptiveStation.h"
#include "adaptive/AdaptiveStep.h"
#include "console/CaldaPl2.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/sim_fixture.h"
#include "tests/support/text_matchers.h"

namespace {

// Started from the 100 % point, without plant; every loop in PID (mode 4).
std::unique_ptr<Sim> Started() {
  auto s = fixture::LoadedSim();
  s->ui.pickMenu("StdySt100");
  s->ui.pickMenu("StartFun");
  return s;
}

// One controller sample of loop n and its panel refresh, as the step runs them.
void Sample(Sim& s, int n, int times = 1) {
  for (int i = 0; i < times; ++i) {
    AdaptiveStep(s, n);
    PanelRefresh(s, n, TakeStructureChange(s.loop(n)));
  }
}

void SelectMode(Sim& s, int n, int mode) {
  const AdaptiveLoopView& d = LoopView(n);
  ASSERT_FALSE(s.ui.commit(s.*d.plantPanel, d.modeCtl, static_cast<double>(mode)));
}

int ShownMode(Sim& s, int n) {
  const AdaptiveLoopView& d = LoopView(n);
  return static_cast<int>(s.ui.value(s.*d.plantPanel, d.modeCtl));
}

// Loop 1 measures the feedwater valve pressure drop on 0 .. 40 psi: y = 1 + x / 10.
void PressDropSignal(Sim& s, double y) { s.p.FwValvePressDrop = 10.0 * (y - 1.0); }

TEST(AdaptiveLoop, PidStepFollowsTheVelocityForm) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(1);  // Kp 0.5, Ti 60 s, Td 0, h 1 s; set-point 30 psi: r = 4
  const double e = 0.1;
  PressDropSignal(*s, 4.0 - e);
  double before = s->p.FeedPmpTurbCtrlOut;
  Sample(*s, 1);
  EXPECT_NEAR(s->p.FeedPmpTurbCtrlOut - before, 0.5 * (1.0 + 1.0 / 120.0) * e, 1e-12);
  for (int k = 0; k < 5; ++k) {
    before = s->p.FeedPmpTurbCtrlOut;
    Sample(*s, 1);
    EXPECT_NEAR(s->p.FeedPmpTurbCtrlOut - before, e / 120.0, 1e-12);  // (q0 + q1) e = Kp h e / Ti
  }
  EXPECT_EQ(L.Mode, 4);
}

TEST(AdaptiveLoop, MeasurementAndSetPointAreClampedToTheTransmitterRange) {
  auto s = Started();
  s->p.FwValvePressDrop = 55.0;  // above 40 psi: y = 5
  s->loop(1).SP = -3.0;          // below 0: r = 1
  AdaptiveStep(*s, 1);
  EXPECT_EQ(s->loop(1).YHist[1], 5.0);
  EXPECT_EQ(s->loop(1).RHist[1], 1.0);
  EXPECT_EQ(s->loop(1).Err[1], -4.0);
}

TEST(AdaptiveLoop, IdentificationExcitationGoesBeyondTheLimitsAdaptiveExcitationDoesNot) {
  auto s = Started();
  PressDropSignal(*s, 1.0);  // a large positive error drives the PID to its upper limit
  SelectMode(*s, 1, 1);
  double hi = 0.0, lo = 10.0;
  for (int k = 0; k < 40; ++k) {
    Sample(*s, 1);
    if (s->loop(1).Mode != 1) break;
    hi = std::max(hi, s->p.FeedPmpTurbCtrlOut);
    lo = std::min(lo, s->p.FeedPmpTurbCtrlOut);
  }
  EXPECT_NEAR(hi, 5.01, 1e-12);  // Umax plus the excitation amplitude of loop 1
  EXPECT_GE(lo, 4.0);

  auto t = Started();  // adaptive from the operator's parameters: the excitation is inside the clamp
  PressDropSignal(*t, 1.0);
  SelectMode(*t, 1, 2);
  ASSERT_EQ(t->loop(1).ExcitOn, 1);
  for (int k = 0; k < 40; ++k) {
    Sample(*t, 1);
    EXPECT_LE(t->p.FeedPmpTurbCtrlOut, 5.0);
  }
}

TEST(AdaptiveLoop, WithoutAModelAdaptiveOrFixedGoesToManualHoldingTheOutput) {
  for (int mode : {2, 3}) {
    auto s = Started();
    AdaptiveLoop& L = s->loop(3);
    L.Mode = mode;  // as the load-ramp test sets it, without the entry actions
    const double held = s->p.SupHtrTempCtrlOut;
    s->p.SupHtrOutTemp = 1300.0;
    Sample(*s, 3);
    EXPECT_EQ(L.Mode, 5);
    EXPECT_EQ(ShownMode(*s, 3), 5);
    EXPECT_EQ(s->p.SupHtrTempCtrlOut, held);
    Sample(*s, 3, 3);
    EXPECT_EQ(s->p.SupHtrTempCtrlOut, held);
  }
}

TEST(AdaptiveLoop, SupervisionFreezesOnlyWhenAllowed) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(1);
  fixture::GiveModel(L);
  SelectMode(*s, 1, 2);  // resume with the model
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, 18, 0.0));  // supervision may not freeze
  L.CovSmall = 1;
  PressDropSignal(*s, 4.0);
  Sample(*s, 1, 50);
  EXPECT_EQ(L.Mode, 2);
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, 18, 1.0));
  Sample(*s, 1);
  EXPECT_EQ(L.Mode, 3);
  EXPECT_EQ(ShownMode(*s, 1), 3);
}

TEST(AdaptiveLoop, NewSetPointRestartsAFrozenLoop) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(2);
  // in PID only the set-point changes
  ASSERT_FALSE(s->ui.commit(s->SteamPanel, 24, 2400.0));
  EXPECT_EQ(L.SP, 2400.0);
  EXPECT_EQ(L.Mode, 4);
  EXPECT_EQ(L.Gain, 1.0);  // loop 2's default, untouched

  fixture::GiveModel(L);
  SelectMode(*s, 2, 3);
  L.CovStalled = 1;
  ASSERT_FALSE(s->ui.commit(s->SteamPanel, 24, 2410.0));
  EXPECT_EQ(L.Mode, 2);
  EXPECT_EQ(ShownMode(*s, 2), 2);
  EXPECT_EQ(L.CovStalled, 0);
  EXPECT_EQ(L.Pinit, 1.0);
  EXPECT_EQ(L.Gain, 1.0);
  EXPECT_EQ(L.Cov, (std::vector<double>{1.0, 0.0, 0.0, 1.0}));
  EXPECT_EQ(s->ui.value(s->KREV2Panel, kPinitCtl), 1.0);
}

// Identification from the start: the selection comes at IdentLen samples, 60 by default, 20 once an
// initial parameter a1 has been typed.
TEST(AdaptiveLoop, IdentificationEndsAtItsLength) {
  for (bool shortened : {false, true}) {
    auto s = Started();
    AdaptiveLoop& L = s->loop(3);
    if (shortened) {
      s->ui.SetInputMode(s->ParPanel3, 8, 1);
      ASSERT_FALSE(s->ui.commit(s->ParPanel3, 8, -0.5));  // a1 typed with no model: not stored
      EXPECT_TRUE(L.Theta.empty());
    }
    SelectMode(*s, 3, 1);
    int samples = 0;
    while (L.Mode == 1 && samples < 100) {
      s->p.SupHtrOutTemp = 1459.67 + 2.0 * std::sin(0.3 * samples);
      Sample(*s, 3);
      ++samples;
    }
    EXPECT_EQ(samples, shortened ? 20 : 60);
    EXPECT_EQ(L.Mode, 2);
    EXPECT_EQ(L.NoModel, 0);
    EXPECT_EQ(L.NA, L.NB);
    EXPECT_LE(L.NA, 3);
    EXPECT_LE(L.NK, 10);
    EXPECT_EQ(L.Design.nd, L.NB + L.NK);
    EXPECT_EQ(L.FF, 0.99);
    EXPECT_TRUE(L.Cand.empty());
    EXPECT_EQ(ShownMode(*s, 3), 2);
    EXPECT_EQ(s->ui.value(s->KREV3Panel, kNKCtl), L.NK);
  }
}

TEST(AdaptiveLoop, StorageFailureOfTheSearchLeavesIdentificationForPid) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(1);
  SelectMode(*s, 1, 1);
  const double out = s->p.FeedPmpTurbCtrlOut;
  const std::size_t shown = s->ui.popups().size();
  alloc_counter::FailAllocation(10);  // within the candidates' storage
  const int result = AdaptiveStep(*s, 1);
  alloc_counter::FailAllocation(0);
  EXPECT_EQ(result, kSearchStorageFailed);
  EXPECT_EQ(L.Mode, 4);
  EXPECT_TRUE(L.Cand.empty());
  EXPECT_EQ(s->p.FeedPmpTurbCtrlOut, out);  // the sample did not update the output
  ASSERT_EQ(s->notices.size(), 1u);
  EXPECT_EQ(s->notices.back().title, "Aviso: Identificación");
  ShowNotices(*s);
  ASSERT_EQ(s->ui.popups().size(), shown + 1);
  PanelRefresh(*s, 1, TakeStructureChange(s->loop(1)));
  EXPECT_EQ(ShownMode(*s, 1), 4);
  Sample(*s, 1, 3);  // and the PID carries on
  EXPECT_EQ(L.Mode, 4);
}

// An identification left and selected again starts from sample 0 with a new candidate set.
TEST(AdaptiveLoop, InterruptedIdentificationRestartsFromTheFirstSample) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(3);
  SelectMode(*s, 3, 1);
  Sample(*s, 3, 30);
  EXPECT_EQ(L.SampleIdx, 30);
  SelectMode(*s, 3, 4);
  EXPECT_TRUE(L.Cand.empty());
  SelectMode(*s, 3, 1);
  EXPECT_EQ(L.SampleIdx, 0);
  Sample(*s, 3);
  EXPECT_EQ(static_cast<int>(L.Cand.size()), kCandidates);
  int samples = 1;
  while (L.Mode == 1 && samples < 100) {
    Sample(*s, 3);
    ++samples;
  }
  EXPECT_EQ(samples, 60);
}

// The excitation phase of adaptive mode ends at IdentLen, or at once when IdentLen is lowered below
// the index; the excitation is never read beyond its 2000 samples.
TEST(AdaptiveLoop, ExcitationPhaseEndsWhenIdentLenIsLoweredBelowTheIndex) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(1);
  SelectMode(*s, 1, 2);  // from the operator's parameters
  Sample(*s, 1, 30);
  ASSERT_EQ(L.ExcitOn, 1);
  s->ui.SetInputMode(s->ParPanel1, 8, 1);
  ASSERT_FALSE(s->ui.commit(s->ParPanel1, 8, -0.5));  // a1: IdentLen becomes 20
  Sample(*s, 1);
  EXPECT_EQ(L.ExcitOn, 0);
  L.SampleIdx = 2500;  // far beyond the sequence
  L.ExcitOn = 1;
  Sample(*s, 1);
  EXPECT_TRUE(std::isfinite(s->p.FeedPmpTurbCtrlOut));
}

TEST(AdaptiveLoop, StructureEntriesThatCannotBeDesignedAreRefused) {
  struct Case {
    int control, value;
    const char* name;
  };
  // defaults NA = NB = 1, NK = 4
  const Case refused[] = {{kNKCtl, 19, "NK"}, {kNACtl, 6, "NA"}, {kNBCtl, 0, "NB"}, {kNKCtl, -1, "NK"}};
  for (const Case& c : refused) {
    auto s = Started();
    const AdaptiveLoop before = s->loop(1);
    ASSERT_FALSE(s->ui.commit(s->KREV1Panel, c.control, static_cast<double>(c.value)));
    EXPECT_EQ(s->loop(1).NA, before.NA);
    EXPECT_EQ(s->loop(1).NB, before.NB);
    EXPECT_EQ(s->loop(1).NK, before.NK);
    EXPECT_NE(s->ui.value(s->KREV1Panel, c.control), c.value) << c.name;
    ASSERT_FALSE(s->ui.popups().empty());
    EXPECT_EQ(s->ui.popups().back().title, Tr(kStructureRefusedTitle));
  }
  auto s = Started();
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, kNBCtl, 3.0));
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, kNKCtl, 16.0));  // nd = 19, the limit
  EXPECT_EQ(s->loop(1).NK, 16);
}

// Entries made while a model exists wait for the next model: the estimator, the synthesis and a
// covariance reset keep to the model's own size, and parameter entries never leave it.
TEST(AdaptiveLoop, EntriesNeverReachBeyondTheModelInUse) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(1);
  fixture::GiveModel(L);  // NA = NB = 1
  SelectMode(*s, 1, 2);
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, kNACtl, 3.0));
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, kNBCtl, 3.0));
  EXPECT_EQ(L.NA, 3);  // kept for the next model
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, kPinitCtl, 7.0));
  EXPECT_EQ(L.Cov, (std::vector<double>{7.0, 0.0, 0.0, 7.0}));
  PressDropSignal(*s, 3.9);
  Sample(*s, 1, 5);
  EXPECT_EQ(L.ModelSize(), 2);
  // parameters the model has are written, the others not
  for (int control : {3, 4, 5, 6, 7, 8}) s->ui.SetInputMode(s->ParPanel1, control, 1);
  ASSERT_FALSE(s->ui.commit(s->ParPanel1, 5, 0.25));  // b1
  ASSERT_FALSE(s->ui.commit(s->ParPanel1, 4, 9.0));   // b2: the model has none
  ASSERT_FALSE(s->ui.commit(s->ParPanel1, 6, 9.0));   // a3: none either
  EXPECT_EQ(L.Theta.size(), 2u);
  EXPECT_EQ(L.Theta[0], 0.25);
  EXPECT_NE(L.Theta[1], 9.0);
}

// A synthesis that cannot be used keeps the last control law, and the adaptive panel says so.
TEST(AdaptiveLoop, UnusableSynthesisKeepsTheLastLaw) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(1);
  fixture::GiveModel(L);
  SelectMode(*s, 1, 2);
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, kGainCtl, 0.0));  // the estimate stays where it is
  s->ui.SetInputMode(s->ParPanel1, 5, 1);
  ASSERT_FALSE(s->ui.commit(s->ParPanel1, 5, 0.0));  // b1 = 0: the model has no gain
  const std::vector<double> R = L.Design.R, S = L.Design.S, T = L.Design.T;
  PressDropSignal(*s, 3.9);
  Sample(*s, 1);
  EXPECT_EQ(L.SynthFail, 1);
  EXPECT_EQ(L.Design.R, R);
  EXPECT_EQ(L.Design.S, S);
  EXPECT_EQ(L.Design.T, T);
  EXPECT_EQ(s->ui.value(s->KREV1Panel, kSynthFailLed), 1.0);
  EXPECT_TRUE(std::isfinite(s->p.FeedPmpTurbCtrlOut));
}

// A first synthesis that cannot be used (the operator's parameters left at zero: a model without
// gain) leaves no law to keep: the output stays where the excitation phase left it, in adaptive
// and in fixed mode, the LED says so, and the first usable synthesis takes over.
TEST(AdaptiveLoop, WithoutAUsableFirstSynthesisTheOutputIsHeld) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(2);
  ASSERT_FALSE(s->ui.commit(s->KREV2Panel, kGainCtl, 0.0));  // the estimate stays as entered
  SelectMode(*s, 2, 2);
  ASSERT_EQ(L.ExcitOn, 1);
  for (int i = 0; i < 100 && L.ExcitOn == 1; ++i) Sample(*s, 2);
  ASSERT_EQ(L.ExcitOn, 0);
  EXPECT_EQ(L.SynthFail, 1);
  EXPECT_FALSE(L.Design.HasLaw);
  const double held = s->p.PresCtrlOut;
  EXPECT_NE(held, L.Umin);
  Sample(*s, 2, 5);
  EXPECT_EQ(s->p.PresCtrlOut, held);
  EXPECT_EQ(s->ui.value(s->KREV2Panel, kSynthFailLed), 1.0);
  SelectMode(*s, 2, 3);
  Sample(*s, 2, 2);
  EXPECT_EQ(s->p.PresCtrlOut, held);

  SelectMode(*s, 2, 2);  // resumes with a data gain of 1
  ASSERT_FALSE(s->ui.commit(s->KREV2Panel, kGainCtl, 0.0));
  s->ui.SetInputMode(s->ParPanel2, 5, 1);
  ASSERT_FALSE(s->ui.commit(s->ParPanel2, 5, 0.5));  // b1: a model with gain
  Sample(*s, 2);
  EXPECT_EQ(s->p.PresCtrlOut, held);  // the law is designed after this sample's output
  EXPECT_EQ(L.SynthFail, 0);
  EXPECT_TRUE(L.Design.HasLaw);
  EXPECT_EQ(s->ui.value(s->KREV2Panel, kSynthFailLed), 0.0);
  // from the next sample on the output is the law's
  const double past = L.UPast;
  Sample(*s, 2);
  const RstDesign& d = L.Design;
  const double r = L.RHist[1], y = L.YHist[1];  // this sample's, one place on after the shift
  EXPECT_EQ(s->p.PresCtrlOut, std::clamp(d.T[0] * r - d.S[0] * y + past, L.Umin, L.Umax));
}

TEST(AdaptiveLoop, AdaptiveFromOperatorParametersOpensTheParameterPanel) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(2);
  SelectMode(*s, 2, 2);
  EXPECT_EQ(L.NoModel, 0);
  EXPECT_EQ(L.ExcitOn, 1);
  EXPECT_EQ(L.Theta, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(L.Cov, (std::vector<double>{100.0, 0.0, 0.0, 100.0}));
  EXPECT_TRUE(s->ui.visible(s->ParPanel2));
  EXPECT_TRUE(s->ui.inputEnabled(s->ParPanel2, 5));   // b1
  EXPECT_TRUE(s->ui.inputEnabled(s->ParPanel2, 8));   // a1
  EXPECT_FALSE(s->ui.inputEnabled(s->ParPanel2, 4));  // b2: NB = 1
  EXPECT_FALSE(s->ui.inputEnabled(s->ParPanel2, 7));
}

TEST(AdaptiveLoop, ManualButtonsStepTheOutputWithinItsLimits) {
  struct Case {
    int n;
    double from;
  };
  for (const Case& c : {Case{1, 4.995}, Case{2, 4.95}}) {
    auto s = Started();
    const AdaptiveLoopDef& d = LoopDef(c.n);
    const AdaptiveLoopView& v = LoopView(c.n);
    SelectMode(*s, c.n, 5);
    EXPECT_TRUE(s->ui.inputEnabled(s.get()->*v.plantPanel, v.upCtl));
    s->p.*d.output = c.from;
    ASSERT_FALSE(s->ui.commit(s.get()->*v.plantPanel, v.upCtl));
    EXPECT_NEAR(s->p.*d.output, 5.0, 1e-12) << c.n;
    ASSERT_FALSE(s->ui.commit(s.get()->*v.plantPanel, v.upCtl));
    EXPECT_EQ(s->p.*d.output, 5.0);
    SelectMode(*s, c.n, 4);
    EXPECT_FALSE(s->ui.inputEnabled(s.get()->*v.plantPanel, v.upCtl));
  }
}

TEST(AdaptiveLoop, PanelToggleAndResponseSelector) {
  auto s = Started();
  ASSERT_FALSE(s->ui.commit(s->FeedWtrPanel, 36));
  EXPECT_TRUE(s->ui.visible(s->KREV1Panel));
  ASSERT_FALSE(s->ui.commit(s->FeedWtrPanel, 36));
  EXPECT_FALSE(s->ui.visible(s->KREV1Panel));
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, 17, 0.0));  // second order
  EXPECT_EQ(s->loop(1).RespOrder, 2);
  EXPECT_TRUE(s->ui.visible(s->RespPanel1));
  EXPECT_TRUE(s->ui.inputEnabled(s->RespPanel1, 5));
  EXPECT_FALSE(s->ui.inputEnabled(s->RespPanel1, 3));
  ASSERT_FALSE(s->ui.commit(s->RespPanel1, 60));
  EXPECT_FALSE(s->ui.visible(s->RespPanel1));
}

TEST(AdaptiveLoop, ZeroTimesAreRefused) {
  auto s = Started();
  const auto q = s->loop(1).PidQ;
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, 16, 0.0));  // Ti
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, 3, -1.0));  // h
  EXPECT_EQ(s->loop(1).Ti, 60.0);
  EXPECT_EQ(s->loop(1).h, 1.0);
  EXPECT_EQ(s->loop(1).PidQ, q);
  EXPECT_EQ(s->ui.value(s->KREV1Panel, 16), 60.0);
  EXPECT_EQ(s->ui.popups().back().title, Tr(kTimeRefusedTitle));
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, 16, 120.0));
  EXPECT_NEAR(s->loop(1).PidQ[0] + s->loop(1).PidQ[1], 0.5 / 120.0, 1e-15);
}

// A period lowered below the steps counted takes effect at once.
TEST(AdaptiveLoop, LoweredSamplePeriodRestartsTheCount) {
  auto s = Started();
  fixture::Tick(*s, 7);
  ASSERT_EQ(s->loop(1).SampleCount, 8);
  ASSERT_FALSE(s->ui.commit(s->KREV1Panel, 5, 3.0));
  EXPECT_EQ(s->loop(1).SampleCount, 1);
  const double out = s->p.FeedPmpTurbCtrlOut;
  PressDropSignal(*s, 3.0);
  fixture::Tick(*s, 2);
  EXPECT_EQ(s->p.FeedPmpTurbCtrlOut, out);
  fixture::Tick(*s);  // the third step samples
  EXPECT_NE(s->p.FeedPmpTurbCtrlOut, out);
}

}  // namespace

namespace {

// QUIT releases the histories; a mode entry that computes the RST memory from them must not read
// beyond them (the random operator pressed APAGAR, then a mode selector).
TEST(AdaptiveLoop, ModeEntryAfterQuitReadsNoHistory) {
  auto s = Started();
  AdaptiveLoop& L = s->loop(3);
  fixture::GiveModel(L);
  s->ui.pickMenu("QuitFun");
  ASSERT_TRUE(L.UHist.empty());
  for (double mode : {2.0, 3.0, 4.0}) EXPECT_FALSE(s->ui.commit(s->SuperHtrPanel, 25, mode));
  EXPECT_TRUE(std::isfinite(L.UPast));
}

}  // namespace
