// One simulation: the plant, the three adaptive loops, the clock and flags of the executive, the
// integrator and the panel runtime. Step functions and callbacks take it by reference, so tests,
// batch runs and sweeps can hold many independent simulations in one process.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "adaptive/AdaptiveLoop.h"
#include "core/Plant.h"
#include "core/integrator.h"
#include "ui/Runtime.h"

struct Sim;
struct RangeLimit;

// Clock, run flags, load-ramp test and panel flags of the executive.
// clang-format off
#define EXEC_VARS(STATE, VAR) \
  VAR(double, SimTime, 0.0, "s", "tiempo simulado") \
  VAR(double, SimDt, 0.1, "s", "paso de integración") \
  VAR(int, SimRunning, 0, "", "la simulación se inició (START)") \
  VAR(int, SimPaused, 0, "", "la simulación está en pausa") \
  VAR(double, NextDisplayTime, 1.0, "s", "tiempo simulado del próximo refresco de los paneles") \
  VAR(double, OpPointLoad, 0.0, "%", "punto de operación elegido: 100, 77.5, o 0 si ninguno") \
  VAR(double, TestStartTime, 0.0, "s", "inicio de la prueba de rampa") \
  VAR(double, TestEndTime, 0.0, "s", "fin de la rampa (duración hasta confirmar el panel de la prueba)") \
  VAR(double, TestSwitchDelay, 0.0, "s", "retardo entre el fin de la rampa y el regreso a control adaptable") \
  VAR(double, TestInitLoad, 0.0, "señal", "demanda de carga al inicio de la rampa") \
  VAR(int, Test1Armed, 0, "", "prueba 1 (100 % a 77.5 %) preparada") \
  VAR(int, Test2Armed, 0, "", "prueba 2 (77.5 % a 50 %) preparada") \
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

// Handles of the 18 panels, set once by LoadPanels (0 until then).
// clang-format off
#define PANEL_HANDLES(P) \
  P(MainPanel, 11) P(SteamPanel, 1) P(SuperHtrPanel, 17) P(ReHtrPanel, 12) P(TurbinePanel, 18) \
  P(CondPanel, 5) P(FeedWtrPanel, 7) P(KREV1Panel, 2) P(KREV2Panel, 3) P(KREV3Panel, 4) \
  P(EvalPanel, 6) P(ParPanel, 16) P(RespPanel1, 13) P(RespPanel2, 14) P(RespPanel3, 15) \
  P(ParPanel1, 8) P(ParPanel2, 9) P(ParPanel3, 10)
// clang-format on

struct PanelHandles {
#define CALDA_DECLARE_HANDLE(name, resource) int name = 0;
  PANEL_HANDLES(CALDA_DECLARE_HANDLE)
#undef CALDA_DECLARE_HANDLE
};

// The first limit of simulation that was violated: the run is frozen from then on.
struct LimitStop {
  std::string name;
  double value = 0.0;
  double time = 0.0;
  std::string reason;
};

struct Sim : ExecVars, PanelHandles {
  // Binds the resource file's callbacks to the program's callback table; throws ui::ResourceError
  // when a name does not resolve. Panels are loaded by LoadPanels.
  explicit Sim(std::shared_ptr<const ui::ResourceFile> uir);
  Sim();  // with the resource file compiled into the program
  Sim(const Sim&) = delete;
  Sim& operator=(const Sim&) = delete;

  Plant p;
  std::array<AdaptiveLoop, 3> KREV{AdaptiveLoop(1), AdaptiveLoop(2), AdaptiveLoop(3)};
  Integrator rk;
  std::span<const StepFn> stageOrder;       // the fixed call order of one stage
  std::span<const RangeLimit> rangeLimits;  // physical ranges monitored after each tick
  std::optional<LimitStop> limitStop;
  std::array<double, 2> FuelAirChartPair{};  // fuel and air actuator positions, chart 55 of SteamPanel
  ui::Runtime ui;

  AdaptiveLoop& loop(int n) { return KREV[n - 1]; }
};

// Steps `order` instead of the program's plant (tests, experiments). Any other order than the
// program's own leaves the missing modules' variables at zero, so the physical ranges of the plant
// are not watched for it; the finite check of the states stays.
void UsePlant(Sim& s, std::span<const StepFn> order);
