// One simulation as a value that knows no screen: the plant, the three adaptive loops, the
// integrator, the clock and run flags, the load-ramp test, the limits of simulation and an outbox
// of notices for the operator. Whoever presents the simulation (the panels, a batch run, a test)
// reads the engine and shows its notices; nothing here draws or asks.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adaptive/AdaptiveLoop.h"
#include "core/Plant.h"
#include "core/integrator.h"
#include "core/text.h"
#include "engine/action_log.h"
#include "engine/alarms.h"
#include "engine/malfunctions.h"

struct RangeLimit;
struct HoldupLimit;

// Clock, run flags, load-ramp test and panel flags of the executive.
// clang-format off
#define EXEC_VARS(STATE, VAR) \
  VAR(double, SimTime, 0.0, "s", "tiempo simulado") \
  VAR(double, SimDt, 0.1, "s", "paso de integración") \
  VAR(int, SimRunning, 0, "", "la simulación se inició (START)") \
  VAR(int, SimPaused, 0, "", "la simulación está en pausa") \
  VAR(double, NextDisplayTime, 1.0, "s", "tiempo simulado del próximo refresco de los paneles") \
  VAR(double, StopAtTime, 0.0, "s", "tiempo simulado en que la corrida se pausa sola (0: ninguno)") \
  VAR(double, OpPointLoad, 0.0, "%", "punto de operación elegido: 100, 77.5, o 0 si ninguno") \
  VAR(double, TestStartTime, 0.0, "s", "inicio de la prueba de rampa") \
  VAR(double, TestEndTime, 0.0, "s", "fin de la rampa (duración hasta confirmar el panel de la prueba)") \
  VAR(double, TestSwitchDelay, 0.0, "s", "retardo entre el fin de la rampa y el regreso a control adaptable") \
  VAR(double, TestInitLoad, 0.0, "señal", "demanda de carga al inicio de la rampa") \
  VAR(int, Test1Armed, 0, "", "prueba 1 (100 % a 77.5 %) preparada") \
  VAR(int, Test2Armed, 0, "", "prueba 2 (77.5 % a 50 %) preparada") \
  VAR(int, TestDone, 0, "", "la prueba terminó (fin de la rampa más el retardo) y guarda su resultado") \
  VAR(int, SteamPanelShown, 0, "", "panel de vapor desplegado") \
  VAR(int, SuperHtrPanelShown, 0, "", "panel del sobrecalentador desplegado") \
  VAR(int, ReHtrPanelShown, 0, "", "panel del recalentador desplegado") \
  VAR(int, TurbinePanelShown, 0, "", "panel de la turbina desplegado") \
  VAR(int, CondPanelShown, 0, "", "panel del condensador desplegado") \
  VAR(int, FeedWtrPanelShown, 0, "", "panel de agua de alimentación desplegado") \
  VAR(int, EvalPanelShown, 0, "", "panel de evaluación desplegado")
// clang-format on

struct ExecVars {
  EXEC_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// The first limit of simulation that was violated: the run is frozen from then on.
struct LimitStop {
  std::string name;
  double value = 0.0;
  double time = 0.0;
  Text reason;  // why the limit holds (engine/limits.h)
};

// A message for the operator, raised by the engine (a refused test loop, a failed design, a limit
// of simulation), in the order raised.
struct Notice {
  Text title;
  Text text;
};

struct Engine : ExecVars {
  Engine();

  Plant p;
  std::array<AdaptiveLoop, 3> KREV{AdaptiveLoop(1), AdaptiveLoop(2), AdaptiveLoop(3)};
  Integrator rk;
  std::span<const StepFn> stageOrder;       // the fixed call order of one stage
  std::span<const RangeLimit> rangeLimits;  // physical ranges monitored after each tick
  std::span<const HoldupLimit> holdupLimits;  // steam volumes that must outlast a step
  std::optional<LimitStop> limitStop;
  AlarmBook alarms;  // the process alarms' states and history
  ActionLog actions;  // what the operator did, and what became of it
  MalfunctionBook malfunctions;  // the instructor's faults, active and pending
  std::vector<Notice> notices;  // the outbox: taken and emptied by whoever presents the engine

  AdaptiveLoop& loop(int n) { return KREV[n - 1]; }
  const AdaptiveLoop& loop(int n) const { return KREV[n - 1]; }
};

// Puts a notice in the outbox.
void Notify(Engine& e, Text title, Text text);

// The fixed call order of the plant modules and continuous controllers within one stage.
std::span<const StepFn> DefaultStageOrder();

// One stage of `order`: each module in turn. The program's own order is called directly, module by
// module, rather than through its list of functions; there, with `actuatorFaults` false (no
// ActFault_ flag set, and none is set within a step), FaultedActuators, which would change nothing,
// is left out.
void EvaluateStage(std::span<const StepFn> order, Plant& p, bool actuatorFaults = true);

// Steps `order` instead of the program's plant (tests, experiments). Any other order than the
// program's own leaves the missing modules' variables at zero, so the physical ranges of the plant
// are not watched for it; the finite check of the states stays.
void UsePlant(Engine& e, std::span<const StepFn> order);
