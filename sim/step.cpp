// The timer-tick step: load-ramp test actions, one Runge-Kutta step through the fixed call order,
// the adaptive loops' sample counters, simulated time and the display cadence.
#include <array>
#include <cstdio>

#include "adaptive/AdaptiveLoop.h"
#include "adaptive/AdaptiveStep.h"
#include "adaptive/C_sh2.h"
#include "adaptive/c_ft.h"
#include "control/C_br2.h"
#include "control/C_rh2.h"
#include "control/C_tr2.h"
#include "control/c_cn.h"
#include "control/c_fn.h"
#include "control/c_fw.h"
#include "plant/Air2.h"
#include "plant/Boil2.h"
#include "plant/Cndr2.h"
#include "plant/Fwtr2.h"
#include "plant/Genr2.h"
#include "plant/Hpt2.h"
#include "plant/Ilpt2.h"
#include "plant/Rhtr2.h"
#include "plant/Shtr2.h"
#include "sim/CaldaPl2.h"
#include "core/integrator.h"
#include "sim/limits.h"

namespace {

constexpr double kRampRate = 0.0125;     // load-demand units per second: 15 % of 5.0 per minute
constexpr double kDisplayPeriod = 1.0;   // s of simulated time between plant display refreshes
constexpr double kEstimatorReset = 1.0;  // initial covariance and gain when adaptation restarts

// The fixed order of one stage: plant models first, then continuous controllers and actuator
// stages. A variable read before its writer has run in a stage holds the previous stage's value.
constexpr auto kStageOrder = std::to_array<StepFn>({
    Air2, Shtr2, Hpt2, Rhtr2, Ilpt2, Genr2, Cndr2, Boil2, Fwtr2,  // plant
    C_sh2, C_br2, C_tr2, C_rh2, c_cn, c_fw, c_ft, c_fn,           // control
});

void ShowMode(Sim& s, int n) {
  const AdaptiveLoopDef& def = LoopDef(n);
  s.ui.SetCtrlVal(s.*def.plantPanel, def.modeCtl, s.loop(n).Mode);
}

// A loop marked for the test but without an identified model would drop to manual at its next
// sample, hold its output and let the plant run away during the ramp: it does not take part.
bool TakesPart(Sim& s, int n) {
  AdaptiveLoop& L = s.loop(n);
  if (L.InTest == 0) return false;
  if (L.NoModel == 0) return true;
  L.InTest = 0;
  s.ui.SetCtrlVal(s.ParPanel, kTestMarkControl[n - 1], 0);
  char text[256];
  std::snprintf(text, sizeof text,
                "El lazo adaptable %d no tiene un modelo identificado:\n"
                "no participa en la prueba y conserva su modo (%d).",
                n, L.Mode);
  s.ui.MessagePopup("Aviso: Prueba de rampa", text);
  return false;
}

void TestActions(Sim& s) {
  if (s.Test1Armed == 0 && s.Test2Armed == 0) return;
  const double t = s.SimTime;  // time at the start of this step

  // A. test start: the marked loops go to the fixed controller designed from their model
  if (s.TestStartTime <= t && t < s.TestStartTime + s.SimDt) {
    for (int n = 1; n <= 3; ++n) {
      if (!TakesPart(s, n)) continue;
      s.loop(n).Mode = 3;
      ShowMode(s, n);
    }
  }

  // B. end of the ramp plus the delay: the marked loops resume adaptation with a fresh estimator
  const double T = s.TestEndTime + s.TestSwitchDelay;
  if (T <= t && t < T + s.SimDt) {
    for (int n = 1; n <= 3; ++n) {
      if (!TakesPart(s, n)) continue;
      AdaptiveLoop& L = s.loop(n);
      L.Mode = 2;
      L.Pinit = kEstimatorReset;
      L.Gain = kEstimatorReset;
      ClearSupervision(L);
      ShowMode(s, n);
      const int own = s.*LoopDef(n).ownPanel;
      s.ui.SetCtrlVal(own, kPinitCtl, L.Pinit);
      s.ui.SetCtrlVal(own, kGainCtl, L.Gain);
      ResetCovariance(L, L.Pinit);
    }
  }

  // C. ramp: the load demand falls at 15 %/min; every loop accumulates its performance index
  if (s.TestStartTime <= t && t <= s.TestEndTime) {
    s.p.SP_LoadCtrlUnit = s.TestInitLoad - kRampRate * (t - s.TestStartTime);
    for (AdaptiveLoop& L : s.KREV) L.EvalOn = 1;
  }
}

void IntegrationStep(Sim& s) {
  BeginStep(s.p, s.rk);
  for (int stage = 1; stage <= 4; ++stage) {
    for (StepFn module : s.stageOrder) module(s.p);
    FinishStage(s.p, s.rk, stage, s.SimDt);
  }
}

// Each loop samples when its counter reaches its period, loop 1 first, each sample followed by the
// refresh of the loop's panel. A period lowered below the current count makes the loop sample at
// the next step rather than never again.
void AdaptiveSampling(Sim& s) {
  for (int n = 1; n <= 3; ++n) {
    AdaptiveLoop& L = s.loop(n);
    if (L.SampleCount >= L.Ns) {
      AdaptiveStep(s, n);
      PanelRefresh(s, n);
      L.SampleCount = 1;
    } else {
      ++L.SampleCount;
    }
  }
}

}  // namespace

std::span<const StepFn> DefaultStageOrder() { return kStageOrder; }

int PowerPlantEvolution(Sim& s, int /*panel*/, int /*control*/, int event) {
  if (event != ui::EVENT_TIMER_TICK) return 0;
  if (s.SimRunning != 1) return 0;
  if (s.SimPaused != 0) return 0;
  if (s.limitStop) return 0;  // frozen by a limit of simulation: nothing carries on

  TestActions(s);
  IntegrationStep(s);
  AdaptiveSampling(s);
  s.SimTime = s.SimTime + s.SimDt;
  if (s.NextDisplayTime <= s.SimTime) {
    UpdatePlantDisplay(s);
    s.NextDisplayTime = s.NextDisplayTime + kDisplayPeriod;
  }
  CheckSimulationLimits(s);
  return 0;
}
