// The operator's commands: the station rules of the conventional loops, the adaptive loops' entries
// and mode machine, the operating points and the test, the run.
#include "engine/commands.h"

#include <cmath>

#include "core/overloaded.h"
#include "engine/input_rules.h"

#include "adaptive/AdaptiveStep.h"
#include "adaptive/Analysis.h"
#include "adaptive/FuncGlob.h"
#include "engine/operating_points.h"
#include "engine/run.h"
#include "engine/tick.h"

namespace {

constexpr int kShortIdentLen = 20;  // identification length once an initial parameter is typed

namespace T = msg::engine;

Refusal Quiet(Text text) { return {Text(), std::move(text), false}; }

// SUBIR (direction > 0) or BAJAR of a manual output by its step, stopping at the limit it moves to.
void StepOutput(double& out, int direction, double step, double lo, double hi) {
  if (direction > 0) {
    out = out + step;
    if (out > hi) out = hi;
  } else {
    out = out - step;
    if (out < lo) out = lo;
  }
}

// ---- conventional stations ----

std::optional<Refusal> ApplyStation(Engine& e, const SetStation& c) {
  const StationDef& st = Station(c.station);
  Plant& p = e.p;
  switch (c.setting) {
    case StationSetting::Kp:
      if (!st.kp) return Quiet(Tr(T::station::no_kp, st.loop));
      p.*st.kp = c.value;
      return std::nullopt;
    case StationSetting::Td:
      if (!st.td) return Quiet(Tr(T::station::no_td, st.loop));
      p.*st.td = c.value;
      return std::nullopt;
    case StationSetting::Ti: {
      if (!st.ti && !st.gain) return Quiet(Tr(T::station::no_ti, st.loop));
      // The law divides by the integral time (and the gas recirculation takes the inverse of its
      // entry): an entry of zero or below is refused and the old value kept.
      if (!(c.value > 0.0)) {
        const double old = st.gain ? 1.0 / (p.*st.gain) : p.*st.ti;
        return Refusal{Tr(kTiRefusedTitle), Tr(T::station::ti_refused, old)};
      }
      if (st.gain)
        p.*st.gain = 1.0 / c.value;
      else
        p.*st.ti = c.value;
      return std::nullopt;
    }
    case StationSetting::SetPoint:
      switch (st.spKind) {
        case SetPointKind::Plain:
          p.*st.sp = c.value;
          return std::nullopt;
        case SetPointKind::Locked:
          // while running the display refresh shows the computed set-point again
          return Refusal{Tr(*st.title), Tr(*st.message), e.SimRunning == 1};
        case SetPointKind::Warning:
          p.*st.sp = c.value;
          Notify(e, Tr(*st.title), Tr(*st.message));
          return std::nullopt;
      }
  }
  return std::nullopt;
}

// Toggles MAN/AUTO while running. Before the start the mode stays. The gas recirculation has no
// mode: refused, with a message while running.
std::optional<Refusal> ApplyMode(Engine& e, const ToggleStationMode& c) {
  const StationDef& st = Station(c.station);
  if (!st.mode) return Refusal{Tr(*st.title), Tr(*st.message), e.SimRunning == 1};
  if (e.SimRunning != 1) return Quiet(Tr(T::station::mode_not_running));
  int& mode = e.p.*st.mode;
  mode = mode == 1 ? 0 : 1;
  return std::nullopt;
}

// SUBIR and BAJAR look neither at the mode nor at the run state: in AUTO the next evaluation
// overwrites the output.
std::optional<Refusal> ApplyMove(Engine& e, const MoveStationOutput& c) {
  const StationDef& st = Station(c.station);
  if (!st.out) return Quiet(Tr(T::station::no_output, st.loop));
  StepOutput(e.p.*st.out, c.direction, st.step, st.outLo, st.outHi);
  return std::nullopt;
}

// ---- adaptive loops ----

void UpdatePid(AdaptiveLoop& L) { PidCoefficients(L.h, L.Kp, L.Ti, L.Td, L.PidQ); }

// A time that divides the PID or the sample: refused at zero or below, the old value kept.
std::optional<Refusal> AcceptTime(double& field, double v, TextId what) {
  if (v > 0.0) {
    field = v;
    return std::nullopt;
  }
  return Refusal{Tr(kTimeRefusedTitle), Tr(T::adaptive::time_refused, Tr(what), field)};
}

// A structure entry is kept for the next model only if that model could be designed: at least one
// a- and one b-parameter, a delay of 0 or more, NA <= NB + NK and a design degree NB + NK of 19 at
// most (the histories hold 20 samples).
std::optional<Refusal> AcceptStructure(AdaptiveLoop& L, int n, int AdaptiveLoop::*field, int v,
                                       const char* name) {
  int na = L.NA, nb = L.NB, nk = L.NK;
  (field == &AdaptiveLoop::NA ? na : field == &AdaptiveLoop::NB ? nb : nk) = v;
  if (na >= 1 && nb >= 1 && nk >= 0 && nb + nk <= kMaxDesignDegree && na <= nb + nk) {
    L.*field = v;
    return std::nullopt;
  }
  return Refusal{Tr(kStructureRefusedTitle),
                 Tr(T::adaptive::structure_refused, na, nb, nk, n, kMaxDesignDegree, name, L.*field)};
}

// A new set-point restarts the adaptation of a frozen loop with a fresh covariance.
void AdaptiveSetPoint(AdaptiveLoop& L, double v) {
  L.SP = v;
  if (!L.HasModel() || L.Mode == AdaptiveMode::Pid) return;
  if (L.Mode == AdaptiveMode::Fixed) {
    L.Mode = AdaptiveMode::Adaptive;
    ClearSupervision(L);
  }
  L.Gain = 1.0;
  L.Pinit = 1.0;
  ResetCovariance(L, L.Pinit);
}

// An initial a-parameter (a) or b-parameter j (1..3) of the model in use.
void InitialParameter(AdaptiveLoop& L, bool a, int j, double v) {
  if (a && j == 1) L.IdentLen = kShortIdentLen;
  // only into the model, and only a parameter it has
  if (!L.HasModel()) return;
  const int na = L.Design.NA, nb = L.Design.NB;
  if (a && j <= na) L.Theta[nb + j - 1] = v;
  if (!a && j <= nb) L.Theta[j - 1] = v;
}

std::optional<Refusal> ApplyAdaptive(Engine& e, const SetAdaptive& c) {
  AdaptiveLoop& L = e.loop(c.loop);
  const double v = c.value;
  const int i = static_cast<int>(v);
  switch (c.setting) {
    case AdaptiveSetting::SP: AdaptiveSetPoint(L, v); break;
    case AdaptiveSetting::MEmax: L.MEmax = v; break;
    case AdaptiveSetting::CEmax: L.CEmax = v; break;
    case AdaptiveSetting::Umin: L.Umin = v; break;
    case AdaptiveSetting::Umax: L.Umax = v; break;
    case AdaptiveSetting::FF: L.FF = v; break;
    case AdaptiveSetting::Gain: L.Gain = v; break;
    case AdaptiveSetting::ActSup: L.ActSup = i; break;
    case AdaptiveSetting::h: return AcceptTime(L.h, v, T::adaptive::sample_time);
    case AdaptiveSetting::Ns:
      // a period lowered below the steps already counted takes effect at once: the count restarts
      L.Ns = i;
      if (L.SampleCount > L.Ns) L.SampleCount = 1;
      break;
    case AdaptiveSetting::NA: return AcceptStructure(L, c.loop, &AdaptiveLoop::NA, i, "NA");
    case AdaptiveSetting::NB: return AcceptStructure(L, c.loop, &AdaptiveLoop::NB, i, "NB");
    case AdaptiveSetting::NK: return AcceptStructure(L, c.loop, &AdaptiveLoop::NK, i, "NK");
    case AdaptiveSetting::Pinit:
      L.Pinit = v;
      if (L.HasModel()) ResetCovariance(L, L.Pinit);
      break;
    case AdaptiveSetting::Kp:
      L.Kp = v;
      UpdatePid(L);
      break;
    case AdaptiveSetting::Td:
      L.Td = v;
      UpdatePid(L);
      break;
    case AdaptiveSetting::Ti:
      if (auto refused = AcceptTime(L.Ti, v, T::adaptive::integral_time)) return refused;
      UpdatePid(L);
      break;
    case AdaptiveSetting::DesResp:
      L.DesRespSel = i;
      if (L.DesRespSel == 1) L.RespOrder = 1;       // one real pole
      else if (L.DesRespSel == 0) L.RespOrder = 2;  // a damped pair
      break;
    case AdaptiveSetting::Pole: L.Pole = v; break;
    case AdaptiveSetting::Wn: L.Wn = v; break;
    case AdaptiveSetting::Z: L.Z = v; break;
    case AdaptiveSetting::WU: L.WU = v; break;
    case AdaptiveSetting::WL: L.WL = v; break;
    case AdaptiveSetting::A1: InitialParameter(L, true, 1, v); break;
    case AdaptiveSetting::A2: InitialParameter(L, true, 2, v); break;
    case AdaptiveSetting::A3: InitialParameter(L, true, 3, v); break;
    case AdaptiveSetting::B1: InitialParameter(L, false, 1, v); break;
    case AdaptiveSetting::B2: InitialParameter(L, false, 2, v); break;
    case AdaptiveSetting::B3: InitialParameter(L, false, 3, v); break;
  }
  return std::nullopt;
}

// The mode machine: leaving identification drops the search's candidates; each mode has its entry
// action.
std::optional<Refusal> ApplyAdaptiveMode(Engine& e, const SetAdaptiveMode& c) {
  const int n = c.loop;
  AdaptiveLoop& L = e.loop(n);
  const AdaptiveLoopDef& def = LoopDef(n);
  const bool wasIdentifying = L.Mode == AdaptiveMode::Identification;
  if (wasIdentifying) ReleaseCandidates(L);
  L.Mode = c.mode;
  switch (L.Mode) {
    case AdaptiveMode::Identification:
      if (L.NoModel == 0) {
        L.SampleIdx = 0;
        L.Pinit = def.identPinit;
        L.Gain = def.identGain;
        Clear1D(L.UFilt.data(), static_cast<int>(L.UFilt.size()));
        L.NoModel = 1;
        ReleaseModel(L);
      } else if (wasIdentifying || L.SampleIdx > 0) {
        // an interrupted search: its candidates are gone, so it starts again from sample 0
        L.SampleIdx = 0;
        L.ExcitOn = 0;
      }
      break;
    case AdaptiveMode::Adaptive:
      if (L.HasModel()) {  // resume adaptation, bumplessly
        ClearSupervision(L);
        L.Gain = 1.0;
        L.Pinit = def.resumePinit;
        ResetCovariance(L, L.Pinit);
        if (def.resumeRestartsIndex) L.SampleIdx = 1;
        L.UPast = RstMemory(L);
      } else {  // start from the operator's structure and parameters
        ReleaseModel(L);
        if (RlsAlloc(L.NA + L.NB, L.Theta, L.Phi, L.Cov, L.Pinit, L.Work) == 0 ||
            !DesignSetup(L.Design, L.NA, L.NB, L.NK, L.RespOrder, L.Pole, L.Wn, L.Z, L.h)) {
          ReleaseModel(L);  // the next sample finds no model and holds the output in manual
          Notify(e, Tr(kStructureRefusedTitle), Tr(T::adaptive::no_model, n, L.NA, L.NB, L.NK));
          break;
        }
        L.NoModel = 0;
        L.ExcitOn = 1;
      }
      break;
    case AdaptiveMode::Fixed:
      if (L.HasModel()) L.UPast = RstMemory(L);
      break;
    case AdaptiveMode::Pid:
      L.UPast = PidMemory(L);
      break;
    default:
      break;
  }
  return std::nullopt;
}

std::optional<Refusal> ApplyAdaptiveMove(Engine& e, const MoveAdaptiveOutput& c) {
  const AdaptiveLoop& L = e.loop(c.loop);
  const AdaptiveLoopDef& def = LoopDef(c.loop);
  StepOutput(e.p.*def.output, c.direction, def.manualStep, L.Umin, L.Umax);
  return std::nullopt;
}

// ---- operating points and the test: only before START ----

constexpr TextId kAlreadyRunning = T::point::already_running;

std::optional<Refusal> ApplyPoint(Engine& e, const ChooseOperatingPoint& c) {
  if (e.SimRunning != 0) return Quiet(Tr(kAlreadyRunning));
  switch (c.point) {
    case OperatingPointId::Load100: InitStdySt100(e); break;
    case OperatingPointId::Load77: InitStdySt77(e); break;
    case OperatingPointId::Load50:  // not available: the entry does nothing
      return Quiet(Tr(T::point::no_50));
  }
  return std::nullopt;
}

// The two load-ramp tests: ramp length (s), delay after it before adaptation resumes (s), and the
// load demand the ramp starts from (5.0 = 100 %).
struct TestRamp {
  double length, delay, initLoad;
};
constexpr TestRamp kTestRamps[2] = {{90, 0, 5.0}, {110, 30, 3.875}};

void SetRamp(Engine& e, int test) {
  const TestRamp& t = kTestRamps[test - 1];
  e.TestEndTime = t.length;  // ramp length until the parameter panel is confirmed
  e.TestSwitchDelay = t.delay;
  e.TestInitLoad = t.initLoad;
  (test == 1 ? e.Test1Armed : e.Test2Armed) = 1;
}

std::optional<Refusal> ApplyArm(Engine& e, const ArmTest& c) {
  if (c.test == 3) return Quiet(Tr(T::test::no_3));
  if (e.SimRunning != 0) return Quiet(Tr(kAlreadyRunning));
  if (c.test == 1) {
    InitStdySt100(e);
  } else {
    InitStdySt77(e);
  }
  SetRamp(e, c.test);
  return std::nullopt;
}

std::optional<Refusal> ApplyArmOnPlant(Engine& e, const ArmTestOnPlant& c) {
  if (c.test != 1 && c.test != 2) return Quiet(Tr(T::test::only_1_2));
  if ((e.Test1Armed != 0 || e.Test2Armed != 0) && e.TestDone == 0) return Quiet(Tr(T::test::already_armed));
  if (!(c.start >= e.SimTime - e.SimDt / 2.0)) return Quiet(Tr(T::test::start_past, c.start, e.SimTime));
  const TestRamp& t = kTestRamps[c.test - 1];
  if (std::fabs(e.p.SP_LoadCtrlUnit - t.initLoad) > 1e-6)
    return Quiet(Tr(T::test::load_differs, c.test, t.initLoad, 20.0 * t.initLoad, e.p.SP_LoadCtrlUnit));
  e.Test1Armed = e.Test2Armed = 0;
  e.TestDone = 0;
  SetRamp(e, c.test);
  e.TestStartTime = c.start;
  e.TestEndTime += c.start;
  for (int n = 1; n <= 3; ++n) {
    AdaptiveLoop& L = e.loop(n);
    L.InTest = c.loops[n - 1] != 0 ? 1 : 0;
    // this test's indices start from zero, whatever an earlier one added
    L.Perf = L.IaeErr = L.IaeOut = 0.0;
    L.TestPerf = L.TestIaeErr = L.TestIaeOut = 0.0;
  }
  return std::nullopt;
}

}  // namespace

int& ShownFlag(Engine& e, ShownPanel panel) {
  switch (panel) {
    case ShownPanel::Steam: return e.SteamPanelShown;
    case ShownPanel::SuperHtr: return e.SuperHtrPanelShown;
    case ShownPanel::ReHtr: return e.ReHtrPanelShown;
    case ShownPanel::Turbine: return e.TurbinePanelShown;
    case ShownPanel::Cond: return e.CondPanelShown;
    case ShownPanel::FeedWtr: return e.FeedWtrPanelShown;
    case ShownPanel::Eval: return e.EvalPanelShown;
    case ShownPanel::KREV1: return e.loop(1).PanelShown;
    case ShownPanel::KREV2: return e.loop(2).PanelShown;
    case ShownPanel::KREV3: return e.loop(3).PanelShown;
  }
  return e.EvalPanelShown;
}

namespace {

// A run that pauses itself at the tick nearest `time`. Its refusals are the answer to whoever
// asked (no panel has this entry), not pop-ups.
std::optional<Refusal> ApplyRunUntil(Engine& e, double time) {
  if (e.SimRunning != 1) return Quiet(Tr(T::run::not_started));
  if (!(time > e.SimTime + e.SimDt / 2.0)) return Quiet(Tr(T::run::until_past, time, e.SimTime));
  if (time > kMaxRunTime) return Quiet(Tr(T::run::until_max, time, kMaxRunTime));
  e.StopAtTime = time;
  e.SimPaused = 0;
  return std::nullopt;
}

}  // namespace

std::optional<Refusal> StepRefusal(const Engine& e) {
  if (e.SimRunning != 1) return Quiet(Tr(T::run::step_not_started));
  if (e.limitStop) return Quiet(Tr(T::run::step_frozen));
  if (e.SimPaused == 0) return Quiet(Tr(T::run::step_not_paused));
  return std::nullopt;
}

namespace {

// Frozen by a limit of simulation, the run only ends: what would change the plant, the loops or
// the run is refused and says so. The panels may still be opened and closed and the alarms
// acknowledged; the operating points and tests keep their own answer after START; the single step
// says it itself.
bool PassesWhenFrozen(const Command& c) {
  return std::holds_alternative<QuitRun>(c) || std::holds_alternative<TogglePanel>(c) ||
         std::holds_alternative<HidePanel>(c) || std::holds_alternative<StepRun>(c) ||
         std::holds_alternative<ChooseOperatingPoint>(c) || std::holds_alternative<ArmTest>(c) ||
         std::holds_alternative<AcknowledgeAlarm>(c);
}

std::optional<Refusal> FrozenRefusal(const Engine& e) {
  return Refusal{Tr(kLimitRefusedTitle), Tr(T::run::frozen, e.limitStop->name, e.limitStop->value, e.limitStop->time)};
}

}  // namespace

Text GeneratorDampingDepartureText(double d) { return Tr(T::model::damping_departure, d); }

std::string GeneratorDampingDeparture(double d) { return GeneratorDampingDepartureText(d).here(); }

std::optional<Refusal> Apply(Engine& e, const Command& command) {
  if (auto why = CheckCommandText(command)) return Refusal{Tr(kValueRefusedTitle), std::move(*why)};
  if (e.limitStop && !PassesWhenFrozen(command)) return FrozenRefusal(e);
  return std::visit(
      Overloaded{
          [&](const SetStation& c) { return ApplyStation(e, c); },
          [&](const ToggleStationMode& c) { return ApplyMode(e, c); },
          [&](const MoveStationOutput& c) { return ApplyMove(e, c); },
          [&](const SetAdaptive& c) { return ApplyAdaptive(e, c); },
          [&](const SetAdaptiveMode& c) { return ApplyAdaptiveMode(e, c); },
          [&](const MoveAdaptiveOutput& c) { return ApplyAdaptiveMove(e, c); },
          [&](const ChooseOperatingPoint& c) { return ApplyPoint(e, c); },
          [&](const ArmTest& c) { return ApplyArm(e, c); },
          [&](const SetTestStart& c) -> std::optional<Refusal> {
            e.TestStartTime = c.time;
            return std::nullopt;
          },
          [&](const MarkTestLoop& c) -> std::optional<Refusal> {
            e.loop(c.loop).InTest = c.marked;
            return std::nullopt;
          },
          [&](const ArmTestOnPlant& c) { return ApplyArmOnPlant(e, c); },
          [&](const ConfirmTest&) -> std::optional<Refusal> {
            e.TestEndTime = e.TestEndTime + e.TestStartTime;
            return std::nullopt;
          },
          [&](const StartRun&) -> std::optional<Refusal> {
            Start(e);
            return std::nullopt;
          },
          [&](const PauseRun&) -> std::optional<Refusal> {
            TogglePause(e);
            if (e.SimPaused != 0) e.StopAtTime = 0.0;  // a pause cancels a pending stop
            return std::nullopt;
          },
          [&](const QuitRun&) -> std::optional<Refusal> {
            EndRun(e);
            return std::nullopt;
          },
          [&](const StepRun&) { return SingleStep(e, [&] { Tick(e); }); },
          [&](const RunUntil& c) { return ApplyRunUntil(e, c.time); },
          [&](const RunFor& c) { return ApplyRunUntil(e, e.SimTime + c.seconds); },
          [&](const TogglePanel& c) -> std::optional<Refusal> {
            int& shown = ShownFlag(e, c.panel);
            shown = shown == 0 ? 1 : 0;
            return std::nullopt;
          },
          [&](const HidePanel& c) -> std::optional<Refusal> {
            ShownFlag(e, c.panel) = 0;
            return std::nullopt;
          },
          [&](const AcknowledgeAlarm& c) -> std::optional<Refusal> {
            if (c.alarm == 0) {
              if (AckAllAlarms(e) > 0) return std::nullopt;
              return Quiet(Tr(T::alarm::none_waiting));
            }
            if (AckAlarm(e, static_cast<std::size_t>(c.alarm - 1))) return std::nullopt;
            return Quiet(Tr(T::alarm::not_waiting, kAlarms[c.alarm - 1].name));
          },
          [&](const SetGeneratorDamping& c) -> std::optional<Refusal> {
            e.p.GenDamping = c.value;
            return std::nullopt;
          },
          [&](const InsertMalfunction& c) -> std::optional<Refusal> {
            Insert(e, c.m);
            return std::nullopt;
          },
          [&](const ClearMalfunction& c) -> std::optional<Refusal> {
            if (Clear(e, c)) return std::nullopt;
            return Refusal{Tr(T::fault::refused_title),
                           c.all ? Tr(T::fault::none_active) : Tr(T::fault::not_active, kFaults[c.fault].id)};
          },
      },
      command);
}
