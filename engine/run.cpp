// The run commands of the engine: start, pause and the end of the run.
#include "engine/run.h"

#include <vector>

#include "adaptive/AdaptiveStep.h"
#include "adaptive/Analysis.h"
#include "adaptive/FuncGlob.h"
#include "engine/operating_points.h"

namespace {

// Releases an array the program obtained: emptied and its storage returned.
void Release(std::vector<double>& v) { std::vector<double>().swap(v); }

}  // namespace

void Start(Engine& e) {
  // Without an operating point every state would be zero and the adaptive loops would have no
  // histories: start from the full-load point and say so.
  if (e.OpPointLoad == 0.0) {
    InitStdySt100(e);
    Notify(e, Tr(msg::engine::point::none_chosen_title), Tr(msg::engine::point::none_chosen));
  }
  // 1. from the next tick on the plant is stepped
  e.SimRunning = 1;
  // 2. the adaptive loops' band-pass data filters
  for (AdaptiveLoop& L : e.KREV) BandPassDesign(L.BpNum, L.BpDen, L.WU, L.WL, L.h);
  // 3. fresh zero-filled filtered histories for the three loops
  for (AdaptiveLoop& L : e.KREV) {
    L.YFilt.assign(kHistoryLength, 0.0);
    L.UFilt.assign(kHistoryLength, 0.0);
  }
  // 4. the excitation (the same binary pattern, of the loop's amplitude) and the PID coefficients
  for (int n = 1; n <= 3; ++n) {
    AdaptiveLoop& L = e.loop(n);
    L.Excit.assign(kExcitationLength, 0.0);
    WhiteNoise(kExcitationLength, 1.0, kExcitationSeed, L.Excit.data());
    BinarySequence(L.Excit, L.Excit, LoopDef(n).excitAmplitude);
    PidCoefficients(L.h, L.Kp, L.Ti, L.Td, L.PidQ);
  }
}

void TogglePause(Engine& e) { e.SimPaused = e.SimPaused == 0 ? 1 : 0; }

void EndRun(Engine& e) {
  e.SimPaused = 1;
  for (AdaptiveLoop& L : e.KREV) {
    Release(L.UHist);
    Release(L.YHist);
    Release(L.RHist);
    if (L.NoModel == 0) ReleaseModel(L);
    ReleaseCandidates(L);
  }
}

