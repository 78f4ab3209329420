// The timer tick: load-ramp test actions, one Runge-Kutta step through the fixed call order, the
// adaptive loops' sample counters, simulated time, the display cadence and the limits.
#include "engine/tick.h"

#include "adaptive/AdaptiveLoop.h"
#include "adaptive/AdaptiveStep.h"
#include "core/integrator.h"
#include "engine/alarms.h"
#include "engine/limits.h"
#include "engine/malfunctions.h"
#include "plant/faults.h"

namespace {

constexpr double kRampRate = 0.0125;     // load-demand units per second: 15 % of 5.0 per minute
constexpr double kDisplayPeriod = 1.0;   // s of simulated time between plant display refreshes
constexpr double kEstimatorReset = 1.0;  // initial covariance and gain when adaptation restarts

// A loop marked for the test but without an identified model would drop to manual at its next
// sample, hold its output and let the plant run away during the ramp: it does not take part.
bool TakesPart(Engine& e, int n, TickReport& r) {
  AdaptiveLoop& L = e.loop(n);
  if (L.InTest == 0) return false;
  if (L.NoModel == 0) return true;
  L.InTest = 0;
  r.loops[n - 1].testMarkCleared = true;
  r.testActed = true;
  Notify(e, Tr(msg::engine::test::title), Tr(msg::engine::test::no_model, n, L.Mode));
  return false;
}

void TestActions(Engine& e, TickReport& r) {
  if (e.Test1Armed == 0 && e.Test2Armed == 0) return;
  const double t = e.SimTime;  // time at the start of this step

  // A. test start: the marked loops go to the fixed controller designed from their model
  if (e.TestStartTime <= t && t < e.TestStartTime + e.SimDt) {
    for (int n = 1; n <= 3; ++n) {
      if (!TakesPart(e, n, r)) continue;
      e.loop(n).Mode = AdaptiveMode::Fixed;
      r.loops[n - 1].modeSet = true;
      r.testActed = true;
    }
  }

  // B. end of the ramp plus the delay: the indices every loop accumulated are kept as the test's
  // result (the running ones go on adding); the marked loops resume adaptation with a fresh
  // estimator
  const double T = e.TestEndTime + e.TestSwitchDelay;
  if (T <= t && t < T + e.SimDt) {
    for (AdaptiveLoop& L : e.KREV) {
      L.TestPerf = L.Perf;
      L.TestIaeErr = L.IaeErr;
      L.TestIaeOut = L.IaeOut;
    }
    e.TestDone = 1;
    r.testActed = true;
    for (int n = 1; n <= 3; ++n) {
      if (!TakesPart(e, n, r)) continue;
      AdaptiveLoop& L = e.loop(n);
      L.Mode = AdaptiveMode::Adaptive;
      L.Pinit = kEstimatorReset;
      L.Gain = kEstimatorReset;
      ClearSupervision(L);
      r.loops[n - 1].modeSet = true;
      r.loops[n - 1].estimatorReset = true;
      r.testActed = true;
      ResetCovariance(L, L.Pinit);
    }
  }

  // C. ramp: the load demand falls at 15 %/min; every loop accumulates its performance index
  if (e.TestStartTime <= t && t <= e.TestEndTime) {
    e.p.SP_LoadCtrlUnit = e.TestInitLoad - kRampRate * (t - e.TestStartTime);
    for (AdaptiveLoop& L : e.KREV) L.EvalOn = 1;
  }
}

void IntegrationStep(Engine& e) {
  // the malfunctions are set between ticks: what the first stage sees holds for the step
  const bool actuatorFaults = AnyActuatorFault(e.p);
  BeginStep(e.p, e.rk);
  for (int stage = 1; stage <= 4; ++stage) {
    EvaluateStage(e.stageOrder, e.p, actuatorFaults);
    FinishStage(e.p, e.rk, stage, e.SimDt);
  }
}

// Each loop samples when its counter reaches its period, loop 1 first. A period lowered below the
// current count makes the loop sample at the next step rather than never again. A change of
// structure or mode is reported and its flag cleared within the tick, so that it is never seen
// between ticks.
void AdaptiveSampling(Engine& e, TickReport& r) {
  for (int n = 1; n <= 3; ++n) {
    AdaptiveLoop& L = e.loop(n);
    if (L.SampleCount >= L.Ns) {
      AdaptiveStep(e, n);
      r.loops[n - 1].sampled = true;
      r.sampled = true;
      r.loops[n - 1].structureChanged = TakeStructureChange(L);
      L.SampleCount = 1;
    } else {
      ++L.SampleCount;
    }
  }
}

}  // namespace

TickReport Tick(Engine& e) {
  TickReport r;
  if (e.SimRunning != 1) return r;
  if (e.SimPaused != 0) return r;
  if (e.limitStop) return r;  // frozen by a limit of simulation: nothing carries on
  r.stepped = true;

  UpdateMalfunctions(e);
  TestActions(e, r);
  IntegrationStep(e);
  AdaptiveSampling(e, r);
  e.SimTime = e.SimTime + e.SimDt;
  // a stop asked for (RunUntil): the first tick within half a step of it is the nearest to it
  if (e.StopAtTime > 0.0 && e.SimTime >= e.StopAtTime - e.SimDt / 2.0) {
    e.SimPaused = 1;
    e.StopAtTime = 0.0;
    r.stoppedAtTime = true;
  }
  if (e.NextDisplayTime <= e.SimTime) {
    r.displayDue = true;
    e.NextDisplayTime = e.NextDisplayTime + kDisplayPeriod;
  }
  CheckSimulationLimits(e);
  r.alarmsChanged = EvaluateAlarms(e);  // on the state the tick ends with, frozen or not
  return r;
}
