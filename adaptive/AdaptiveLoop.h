// The record of one sampled adaptive loop (three instances: KREV1, KREV2, KREV3), its signal
// histories, model arrays and the flags that the simulation step and the load-ramp test read and
// write. Loop 1 closes the feedwater-valve pressure drop on the feed-pump turbine, loop 2 the
// throttle pressure on the firing demand, loop 3 the main-steam temperature on the spray.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "adaptive/FuncGlob.h"
#include "adaptive/PolePlacement.h"
#include "core/declare.h"
#include "core/text.h"

// The loops' output variables, read by the plant side (actuator stages and firing control).
// clang-format off
#define ADAPTIVE_OUTPUT_VARS(STATE, VAR) \
  VAR(double, FeedPmpTurbCtrlOut, 0.0, "señal", "salida del lazo adaptativo 1 (turbina de la bomba de alimentación)") \
  VAR(double, PresCtrlOut, 0.0, "señal", "salida del lazo adaptativo 2 (presión del vapor principal)") \
  VAR(double, SupHtrTempCtrlOut, 0.0, "señal", "salida del lazo adaptativo 3 (temperatura del vapor principal)")
// clang-format on

struct AdaptiveOutputVars {
  ADAPTIVE_OUTPUT_VARS(CALDA_DECLARE_STATE, CALDA_DECLARE_VAR)
};

// Scalar fields of the record: FIELD(type, name, default loop 1, loop 2, loop 3, unit, meaning).
// The flat name of a field is KREV<n><name> (KREV2Mode). The unit "@" stands for the engineering
// unit of the loop's measured variable.
// clang-format off
#define KREV_FIELDS(FIELD) \
  FIELD(double, SP, 30.0, 2415.0, 1459.67, "@", "punto de ajuste, en unidades de la variable medida") \
  FIELD(int, Mode, 4, 4, 4, "", "modo: 1 identificación, 2 adaptable, 3 fijo, 4 PID, 5 manual") \
  FIELD(int, NoModel, 1, 1, 1, "", "1 mientras no existe un modelo identificado") \
  FIELD(int, ExcitOn, 0, 0, 0, "", "fase de excitación (o acumulación del criterio en identificación)") \
  FIELD(int, ActSup, 1, 1, 1, "", "la supervisión puede congelar la adaptación") \
  FIELD(int, EvalOn, 0, 0, 0, "", "acumula el índice de desempeño (prueba de rampa)") \
  FIELD(int, StructChanged, 0, 0, 0, "", "estructura o modo cambiados por el controlador") \
  FIELD(int, Ns, 10, 10, 10, "pasos", "periodo de muestreo en pasos de integración") \
  FIELD(double, h, 1.0, 1.0, 1.0, "s", "tiempo de muestreo del PID, del filtro y de la respuesta deseada") \
  FIELD(int, SampleIdx, 0, 0, 0, "", "índice de muestra de la identificación y de la adaptación") \
  FIELD(int, IdentSkip, 1, 1, 1, "", "muestras iniciales excluidas del criterio") \
  FIELD(int, IdentLen, 60, 60, 60, "", "muestra en la que termina la identificación o la excitación") \
  FIELD(int, NA, 1, 1, 1, "", "orden del polinomio A del modelo") \
  FIELD(int, NB, 1, 1, 1, "", "número de coeficientes del polinomio B del modelo") \
  FIELD(int, NK, 4, 5, 2, "muestras", "retardo del modelo") \
  FIELD(int, NAMax, 3, 3, 3, "", "orden máximo de la búsqueda de estructura") \
  FIELD(int, NKMax, 10, 10, 10, "muestras", "retardo máximo de la búsqueda de estructura") \
  FIELD(double, FF, 0.9, 0.9, 0.9, "", "factor de olvido") \
  FIELD(double, Pinit, 10.0, 100.0, 10.0, "", "diagonal inicial de la covarianza") \
  FIELD(double, Gain, 10.0, 1.0, 10.0, "", "ganancia de datos del estimador") \
  FIELD(double, CEmax, 0.00015, 0.00015, 0.00015, "", "límite del error de control relativo al cuadrado") \
  FIELD(double, MEmax, 0.0001, 0.0001, 0.0001, "", "límite del error de modelo relativo al cuadrado") \
  FIELD(double, Umin, 1.0, 1.0, 1.0, "señal", "límite inferior de la salida") \
  FIELD(double, Umax, 5.0, 5.0, 5.0, "señal", "límite superior de la salida") \
  FIELD(double, Kp, 0.5, 20.0, 10.0, "", "ganancia del PID") \
  FIELD(double, Ti, 60.0, 60.0, 60.0, "s", "tiempo integral del PID") \
  FIELD(double, Td, 0.0, 0.0, 0.0, "s", "tiempo derivativo del PID") \
  FIELD(int, RespOrder, 1, 1, 1, "", "respuesta deseada: 1 polo real, 2 par amortiguado") \
  FIELD(double, Pole, 1.0 / 15.0, 1.0 / 30.0, 0.025, "rad/s", "polo de la respuesta deseada de primer orden") \
  FIELD(double, Wn, 0.0424, 0.0245, 0.0127, "rad/s", "frecuencia natural de la respuesta deseada de segundo orden") \
  FIELD(double, Z, 0.7071, 0.7071, 0.7071, "", "amortiguamiento de la respuesta deseada de segundo orden") \
  FIELD(double, WL, 0.04, 0.02, 0.015, "rad/s", "frecuencia de corte inferior del filtro pasabanda") \
  FIELD(double, WU, 0.075, 0.04, 0.035, "rad/s", "frecuencia de corte superior del filtro pasabanda") \
  FIELD(int, Converged, 0, 0, 0, "", "supervisión: convergencia") \
  FIELD(int, CovStalled, 0, 0, 0, "", "supervisión: covarianza estancada") \
  FIELD(int, CovSmall, 0, 0, 0, "", "supervisión: covarianza pequeña") \
  FIELD(int, ConvCount, 0, 0, 0, "muestras", "muestras consecutivas dentro de los límites de error") \
  FIELD(int, StallCount, 0, 0, 0, "muestras", "muestras consecutivas sin disminución de P[0][0]") \
  FIELD(double, PrevCov00, 0.0, 0.0, 0.0, "", "P[0][0] en la muestra supervisada anterior") \
  FIELD(double, CtrlErr2, 0.0, 0.0, 0.0, "", "último error de control relativo al cuadrado") \
  FIELD(double, ModelErr2, 0.0, 0.0, 0.0, "", "último error de modelo relativo al cuadrado") \
  FIELD(double, BestCrit, 100.0, 100.0, 100.0, "", "mejor criterio de la búsqueda de estructura") \
  FIELD(int, BestCand, 0, 0, 0, "", "mejor candidato de la búsqueda de estructura") \
  FIELD(double, Perf, 0.0, 0.0, 0.0, "", "índice de desempeño (IaeErr + IaeOut)") \
  FIELD(double, IaeErr, 0.0, 0.0, 0.0, "", "suma de |error/referencia| durante la prueba") \
  FIELD(double, IaeOut, 0.0, 0.0, 0.0, "", "suma de |salida/Umax| durante la prueba") \
  FIELD(double, TestPerf, 0.0, 0.0, 0.0, "", "resultado de la prueba: índice de desempeño al fin de la rampa más el retardo") \
  FIELD(double, TestIaeErr, 0.0, 0.0, 0.0, "", "resultado de la prueba: suma de |error/referencia|") \
  FIELD(double, TestIaeOut, 0.0, 0.0, 0.0, "", "resultado de la prueba: suma de |salida/Umax|") \
  FIELD(double, UPast, 0.0, 0.0, 0.0, "señal", "parte de la próxima salida calculada con muestras pasadas") \
  FIELD(int, SampleCount, 1, 1, 1, "pasos", "contador de pasos hasta la próxima muestra del controlador") \
  FIELD(int, InTest, 0, 0, 0, "", "el lazo participa en la prueba de rampa") \
  FIELD(int, PanelShown, 0, 0, 0, "", "el panel adaptable está desplegado") \
  FIELD(int, DesRespSel, 1, 1, 1, "", "último valor del selector de respuesta deseada") \
  FIELD(int, SynthFail, 0, 0, 0, "", "la última síntesis no fue utilizable: se conserva la ley anterior o, si aún no hay ley, la salida")
// clang-format on

// The modes of an adaptive loop (the value of KREVnMode).
struct AdaptiveMode {
  static constexpr int Identification = 1;  // PID with excitation, structure search
  static constexpr int Adaptive = 2;        // RST law, estimation, synthesis, supervision
  static constexpr int Fixed = 3;           // RST law of the last design, no estimation
  static constexpr int Pid = 4;
  static constexpr int Manual = 5;          // the output as the operator sets it
};

// The name of an adaptive loop's mode as the operator reads it; nothing for no mode.
inline std::optional<TextId> AdaptiveModeText(int mode) {
  namespace T = msg::engine::adaptive::mode;
  static constexpr TextId kNames[] = {T::identification, T::adaptive, T::fixed, T::pid, T::manual};
  if (mode < AdaptiveMode::Identification || mode > AdaptiveMode::Manual) return std::nullopt;
  return kNames[mode - 1];
}
// ... in the process's language; nullptr for no mode
const char* AdaptiveModeName(int mode);

// Signal histories hold the current sample at index 0.
inline constexpr int kHistoryLength = 20;
inline constexpr int kExcitationLength = 2000;
inline constexpr int kExcitationSeed = 3;  // the same pattern for the three loops

// The structure search's candidates: na = 1 .. 3 (as many b- as a-parameters), nk = 0 .. 10.
inline constexpr int kCandidates = 33;
inline constexpr int kCandidateDelays = 11;

// One candidate model of the structure search: its estimator and the sum V of its squared a-priori
// errors.
struct Candidate {
  int na = 0, nk = 0;
  double V = 0.0;
  std::vector<double> theta, phi, cov;
  RlsWork work;
};

struct AdaptiveLoop {
#define CALDA_DECLARE_FIELD(type, name, d1, d2, d3, unit, meaning) type name = d1;
  KREV_FIELDS(CALDA_DECLARE_FIELD)
#undef CALDA_DECLARE_FIELD

  // Loop n (1, 2, 3) with its own defaults.
  explicit AdaptiveLoop(int n = 1);

  // Arrays obtained and released by the program; an empty vector is an absent array.
  std::vector<double> YHist, UHist, RHist;  // measurement, output, set-point (signal units)
  std::vector<double> YFilt, UFilt;         // band-pass filtered y and u
  std::vector<double> Excit;                // excitation sequence
  std::vector<double> Theta, Phi, Cov;      // model in use: parameters, regressor, covariance (row-major)
  std::array<double, 3> Err{};              // e(k), e(k-1), e(k-2), e = r - y
  std::array<double, 2> BpNum{};            // band-pass numerator
  std::array<double, 3> BpDen{};            // band-pass denominator
  std::array<double, 3> PidQ{};             // discrete PID coefficients q0, q1, q2
  std::array<double, 7> Chart{};            // values of the loop's panel charts
  RlsWork Work;                             // the estimator's work arrays for the model in use
  RstDesign Design;                         // desired polynomials, synthesis arrays and R, S, T
  std::vector<Candidate> Cand;              // the structure search's candidates while it runs
  std::array<double, kCandidates> CandCrit{};  // criterion of each candidate at the selection

  // A model and its design exist (NoModel = 0 with both arrays sized alike).
  bool HasModel() const {
    return NoModel == 0 && Design.nd > 0 && ModelSize() == Design.NA + Design.NB;
  }

  // Number of model parameters m = NA + NB of the model in use, as it was sized when created
  // (0 while there is none), so that operator entries of NA or NB made since then never reach it.
  int ModelSize() const { return static_cast<int>(Theta.size()); }
};

// Restarts the estimator of the model in use: P = p0 * I. Does nothing while no model exists.
void ResetCovariance(AdaptiveLoop& loop, double p0);

// Releases the model in use (parameters, regressor, covariance, work arrays) and its design.
void ReleaseModel(AdaptiveLoop& loop);
// Releases the structure search's candidates.
void ReleaseCandidates(AdaptiveLoop& loop);
