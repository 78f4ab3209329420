// The controller sample of an adaptive loop, in signal units 1 .. 5: measurement and set-point,
// the output by mode (manual, PID, identification with the structure search, RST law with
// estimation, synthesis and supervision in adaptive mode), the performance index, the shift of the
// histories and the memory term of the next output.
#include "adaptive/AdaptiveStep.h"

#include <cmath>
#include <new>

#include "adaptive/Analysis.h"
#include "core/signal.h"

// clang-format off
const std::array<AdaptiveLoopDef, 3> kAdaptiveLoops = {{
  {"FeedPmpTurbCtrl", &Plant::FwValvePressDrop, &Plant::TxMode_FwValvePressDrop, &Plant::TxValue_FwValvePressDrop, 0.0, 40.0, &Plant::FeedPmpTurbCtrlOut,
   0.01, 0.01, 10.0, 10.0, 1.0, false},
  {"PresCtrl", &Plant::SupHtrOutPress, &Plant::TxMode_SupHtrOutPress, &Plant::TxValue_SupHtrOutPress, 0.0, 3015.0, &Plant::PresCtrlOut,
   0.02, 0.1, 100.0, 1000.0, 1.0, false},
  {"SupHtrTempCtrl", &Plant::SupHtrOutTemp, &Plant::TxMode_SupHtrOutTemp, &Plant::TxValue_SupHtrOutTemp, 1159.67, 400.0, &Plant::SupHtrTempCtrlOut,
   0.02, 0.1, 100.0, 1000.0, 0.5, true},
}};
// clang-format on

namespace {

constexpr int kConvergedSamples = 10;    // consecutive samples within both error limits
constexpr int kStalledSamples = 10;      // consecutive samples without a decrease of P[0][0]
constexpr double kSmallCovariance = 0.015;
constexpr int kFreezeIndex = 2000;       // adaptation freezes on the sample the index reaches this
constexpr double kAdaptiveForgetting = 0.99;

// The excitation at sample index k; nothing beyond the sequence.
double Excitation(const AdaptiveLoop& L, int k) {
  return k >= 0 && k < static_cast<int>(L.Excit.size()) ? L.Excit[k] : 0.0;
}

void FilterSample(AdaptiveLoop& L) {
  Filter2(L.BpNum, L.BpDen, L.UHist, L.UFilt);
  Filter2(L.BpNum, L.BpDen, L.YHist, L.YFilt);
}

void ShiftHistories(AdaptiveLoop& L) {
  for (std::vector<double>* h : {&L.YHist, &L.UHist, &L.YFilt, &L.UFilt, &L.RHist})
    Shift(h->data(), static_cast<int>(h->size()), 1, h->data());
  Shift(L.Err.data(), 3, 1, L.Err.data());
}

// Supervision of the adaptation: freezes the loop in fixed mode once the errors stay small, the
// covariance stops decreasing or becomes small, or the index reaches 2000.
void Supervise(AdaptiveLoop& L, double r, double eps) {
  L.CtrlErr2 = (L.Err[0] / r) * (L.Err[0] / r);
  L.ModelErr2 = (eps / L.YFilt[0]) * (eps / L.YFilt[0]);
  if (L.CEmax <= L.CtrlErr2 || L.MEmax <= L.ModelErr2) {
    L.ConvCount = 0;
  } else if (++L.ConvCount >= kConvergedSamples) {
    L.Converged = 1;
  }
  const double p00 = L.Cov[0];
  if (L.PrevCov00 <= p00) {
    if (++L.StallCount >= kStalledSamples) L.CovStalled = 1;
  } else {
    L.StallCount = 0;
  }
  L.PrevCov00 = p00;
  if (p00 < kSmallCovariance) L.CovSmall = 1;
  if ((L.SampleIdx == kFreezeIndex || L.Converged || L.CovStalled || L.CovSmall) && L.ActSup == 1) {
    L.Mode = AdaptiveMode::Fixed;
    L.ConvCount = 0;
    L.StallCount = 0;
    L.StructChanged = 1;
  }
}

void Synthesise(AdaptiveLoop& L) {
  L.SynthFail = PolePlacement(L.Design, L.Theta) == SynthesisResult::Ok ? 0 : 1;
}

// A pop-up about loop n: the text's argument is the loop's number.
void Warn(Engine& e, TextId title, TextId text, int n) { Notify(e, Tr(title), Tr(text, n)); }

bool BuildCandidates(AdaptiveLoop& L) {
  try {
    L.Cand.assign(kCandidates, Candidate{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < kCandidates; ++i) {
    Candidate& c = L.Cand[i];
    c.na = 1 + i / kCandidateDelays;
    c.nk = i % kCandidateDelays;
    if (RlsAlloc(2 * c.na, c.theta, c.phi, c.cov, L.Pinit, c.work) == 0) return false;
    c.V = 0.0;
  }
  return true;
}

// The end of the search: the best candidate by its criterion becomes the loop's model, the first
// controller is designed on it, and the loop goes adaptive.
void SelectCandidate(Engine& e, int n, AdaptiveLoop& L) {
  L.Mode = AdaptiveMode::Adaptive;
  L.StructChanged = 1;
  L.FF = kAdaptiveForgetting;
  L.NoModel = 0;
  L.ExcitOn = 0;
  for (int i = 0; i < kCandidates; ++i) {
    // residual sum of squares penalised by twice the parameter count over IdentLen
    const Candidate& c = L.Cand[i];
    L.CandCrit[i] = std::log(c.V) + 4.0 * c.na / L.IdentLen;
    if (L.CandCrit[i] < L.BestCrit) {  // strict: among equal scores the lowest index stays
      L.BestCrit = L.CandCrit[i];
      L.BestCand = i;
    }
  }
  Candidate& best = L.Cand[L.BestCand];
  L.NA = best.na;
  L.NB = L.NA;
  L.NK = best.nk;
  // from here on BestCrit holds the element count of the covariance (the start value of the next
  // search's comparison)
  L.BestCrit = (L.NA + L.NB) * (L.NA + L.NB);
  L.Theta.swap(best.theta);
  L.Phi.swap(best.phi);
  L.Cov.swap(best.cov);
  std::swap(L.Work, best.work);
  ReleaseCandidates(L);

  if (!DesignSetup(L.Design, L.NA, L.NB, L.NK, L.RespOrder, L.Pole, L.Wn, L.Z, L.h)) {
    // a desired response without finite poles: no controller can be designed on the model
    ReleaseModel(L);
    L.NoModel = 1;
    L.Mode = AdaptiveMode::Pid;
    Warn(e, msg::engine::adaptive::design_title, msg::engine::adaptive::design_failed, n);
    return;
  }
  Synthesise(L);
}

}  // namespace

bool TakeStructureChange(AdaptiveLoop& L) {
  if (L.StructChanged != 1 || L.UHist.size() < 2) return false;
  L.StructChanged = 0;
  return true;
}

double PidMemory(const AdaptiveLoop& L) {
  if (L.UHist.size() < 2) return L.UPast;
  return L.UHist[1] + L.PidQ[1] * L.Err[1] + L.PidQ[2] * L.Err[2];
}

void ClearSupervision(AdaptiveLoop& L) {
  L.Converged = 0;
  L.CovStalled = 0;
  L.CovSmall = 0;
}

double RstMemory(const AdaptiveLoop& L) {
  const RstDesign& d = L.Design;
  // the histories exist from the operating point until QUIT releases them
  const std::size_t need = static_cast<std::size_t>(d.nd) + 1;
  if (L.RHist.size() < need || L.UHist.size() < need || L.YHist.size() < need ||
      d.T.size() < need || d.R.size() < need || d.S.size() < need)
    return 0.0;
  double sum = 0.0;
  for (int i = 1; i <= d.nd; ++i)
    sum += d.T[i] * L.RHist[i] - d.R[i] * L.UHist[i] - d.S[i] * L.YHist[i];
  return sum;
}

int StructureSearch(Engine& e, int n) {
  AdaptiveLoop& L = e.loop(n);
  const int k = L.SampleIdx;
  if (k == 1 && !BuildCandidates(L)) return 0;
  if (static_cast<int>(L.Cand.size()) != kCandidates) return 0;  // the set was never built

  for (Candidate& c : L.Cand) {
    const double eps = RlsStep(c.theta, c.cov, c.phi, L.Gain, c.na, c.na, c.nk, L.UFilt, L.YFilt,
                               L.FF, c.work);
    if (L.ExcitOn == 1) c.V += eps * eps;
  }
  if (k == L.IdentSkip + 1) L.ExcitOn = 1;
  // at IdentLen, or at once if IdentLen was lowered below the index meanwhile
  if (k >= L.IdentLen) SelectCandidate(e, n, L);
  return 1;
}

int AdaptiveStep(Engine& e, int n) {
  AdaptiveLoop& L = e.loop(n);
  const AdaptiveLoopDef& def = LoopDef(n);
  double& output = e.p.*def.output;
  if (L.YHist.size() < kHistoryLength || L.UHist.size() < kHistoryLength ||
      L.RHist.size() < kHistoryLength || L.YFilt.size() < kHistoryLength ||
      L.UFilt.size() < kHistoryLength)
    return 0;  // histories not created: no operating point or no start yet

  // 1-2. measurement, set-point and error in signal units
  const double y =
      control::Signal(Sensed(e.p.*def.measured, e.p.*def.txMode, e.p.*def.txValue), def.lo, def.span);
  const double r = control::Signal(L.SP, def.lo, def.span);
  L.YHist[0] = y;
  L.RHist[0] = r;
  L.Err[0] = r - y;
  double& u = L.UHist[0];

  // 3. the output
  if (L.Mode == AdaptiveMode::Manual) {
    u = output;
  } else if (L.Mode == AdaptiveMode::Identification || L.Mode == AdaptiveMode::Pid) {
    u = control::Limit(L.UPast + L.PidQ[0] * L.Err[0], L.Umin, L.Umax);
    if (L.Mode == AdaptiveMode::Identification) {
      u += Excitation(L, L.SampleIdx);  // after the clamp: u may leave the limits by its amplitude
      FilterSample(L);
      ++L.SampleIdx;
      if (StructureSearch(e, n) == 0) {
        // the candidates cannot be stored: leave identification for PID, cleanly
        ReleaseCandidates(L);
        L.Mode = AdaptiveMode::Pid;
        L.StructChanged = 1;
        Warn(e, msg::engine::adaptive::ident_title, msg::engine::adaptive::ident_no_memory, n);
        return kSearchStorageFailed;
      }
    }
    output = u;
  } else if (!L.HasModel()) {
    L.Mode = AdaptiveMode::Manual;
    u = output;
    L.StructChanged = 1;
  } else {
    if (L.ExcitOn == 1) {
      u = Excitation(L, L.SampleIdx) + L.PidQ[0] * L.Err[0] + L.UPast;
      if (L.SampleIdx >= L.IdentLen) {
        L.ExcitOn = 0;
        L.FF = kAdaptiveForgetting;
      }
    } else if (L.Design.HasLaw) {
      u = L.Design.T[0] * r - L.Design.S[0] * y + L.UPast;
    } else {
      // no synthesis has been usable for this structure yet (the adaptive panel's LED says so):
      // the output stays where it was until the first usable one
      u = output;
    }
    u = control::Limit(u, L.Umin, L.Umax);
    output = u;
    if (L.Mode == AdaptiveMode::Adaptive) {
      FilterSample(L);
      ++L.SampleIdx;
      const RstDesign& d = L.Design;
      const double eps = RlsStep(L.Theta, L.Cov, L.Phi, L.Gain, d.NA, d.NB, d.NK, L.UFilt, L.YFilt,
                                 L.FF, L.Work);
      if (L.ExcitOn == 0) {
        Synthesise(L);
        Supervise(L, r, eps);
      }
    }
  }

  // 4. performance index over the test
  if (L.EvalOn == 1) L.Perf = AccumAbs(L.IaeErr, L.IaeOut, L.Err[0] / r, u / L.Umax);

  // 5-6. histories one place on, and the memory term of the next output
  ShiftHistories(L);
  using M = AdaptiveMode;
  if (L.Mode == M::Identification || L.Mode == M::Pid || (L.Mode == M::Adaptive && L.ExcitOn == 1)) {
    L.UPast = PidMemory(L);
  } else if ((L.Mode == M::Adaptive || L.Mode == M::Fixed) && L.HasModel()) {
    L.UPast = RstMemory(L);
  }
  return 0;
}
