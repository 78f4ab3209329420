#include "engine/malfunctions.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "engine/Engine.h"
#include "engine/commands.h"

namespace {


// clang-format off
#define CALDA_ACTUATOR(x, system, text, lo, hi) \
  FaultDef{#x, system, text, FaultKind::Actuator, &Plant::x, &Plant::ActFault_##x, &Plant::ActTarget_##x, \
           &Plant::ActRate_##x, lo, hi, ""}
#define CALDA_TRANSMITTER(x, system, text) \
  FaultDef{"Tx" #x, system, text, FaultKind::Transmitter, &Plant::x, &Plant::TxMode_##x, &Plant::TxValue_##x, \
           nullptr, 0.0, 0.0, ""}
#define CALDA_DRIVE(x, system, text, hi, trip) \
  FaultDef{#x, system, text, FaultKind::Drive, nullptr, nullptr, &Plant::DriveLoss_##x, nullptr, 0.0, hi, trip}
// clang-format on

}  // namespace

// The systems in the order of the plant's schematic: air and fuel, boiler and drum, superheater,
// turbine and generator, reheater, condensate, feedwater.
const std::vector<FaultDef> kFaults = {
    CALDA_ACTUATOR(FuelActPos, "Combustión", "actuador de combustible", 1.0, 5.0),
    CALDA_ACTUATOR(BurnerTiltPos, "Combustión", "inclinación de los quemadores", 1.0, 5.0),
    CALDA_TRANSMITTER(FuelActPos, "Combustión", "transmisor del flujo de combustible (lazo de aire)"),
    CALDA_ACTUATOR(AirActPos, "Aire y gases", "actuador del aire (tiro forzado)", 1.0, 5.0),
    CALDA_ACTUATOR(FncPressActPos, "Aire y gases", "compuerta de presión del hogar (tiro inducido)", 1.0, 5.0),
    CALDA_ACTUATOR(GasRecircActPos, "Aire y gases", "recirculación de gases", 1.0, 5.0),
    CALDA_TRANSMITTER(AirFlow, "Aire y gases", "transmisor del flujo de aire"),
    CALDA_TRANSMITTER(FncPress, "Aire y gases", "transmisor de la presión del hogar"),
    CALDA_DRIVE(FDFan, "Aire y gases", "ventilador de tiro forzado: par del motor", 100.0,
                "Disparo (100 %): el ventilador se frena, el aire cae y el lazo de aire abre su actuador "
                "al máximo; la corrida se detiene en el límite de FDFanSpeed (a unos 1420 s, insertada a 100 % de carga)."),
    CALDA_DRIVE(IDFan, "Aire y gases", "ventilador de tiro inducido: par del motor", 100.0,
                "Disparo (100 %): el ventilador baja a unos 29 rad/s, movido por los gases, y oscila; el hogar "
                "queda a unos 15.2 psia (alarma de presión alta), pero las ecuaciones siguen definidas y en 8 h "
                "no se alcanza ningún límite."),
    CALDA_DRIVE(CircPmp, "Caldera", "bomba de circulación: par del motor", 70.0,
                "Sin disparo: desde un 72 % de par perdido (a 77.5 % de carga; 73 % a plena carga) el motor pasa "
                "su par máximo y se frena, y la raíz del flujo de circulación deja de estar definida (con el 100 %, "
                "valores no numéricos a los 96 s); se admite hasta 70 %, con el que la bomba gira algo más lenta."),
    CALDA_TRANSMITTER(SupHtrOutPress, "Caldera", "transmisor de la presión del vapor principal (lazo adaptable 2)"),
    CALDA_TRANSMITTER(DrumLevel, "Caldera", "transmisor del nivel del domo"),
    CALDA_ACTUATOR(SupHtrSprayAct, "Sobrecalentador", "válvula de atemperación del sobrecalentador", 1.0, 5.0),
    CALDA_TRANSMITTER(SupHtrOutTemp, "Sobrecalentador", "transmisor de la temperatura del vapor principal (lazo adaptable 3)"),
    CALDA_TRANSMITTER(StmFlowMeas, "Sobrecalentador", "transmisor del flujo de vapor (nivel y atemperación)"),
    CALDA_ACTUATOR(TurbVlvPos, "Turbina y generador", "válvula de la turbina", 0.0, 5.0),
    CALDA_TRANSMITTER(TurbMechPower, "Turbina y generador", "transmisor de la potencia mecánica de la turbina"),
    CALDA_TRANSMITTER(GenRotorSpeed, "Turbina y generador", "transmisor de la velocidad del rotor"),
    CALDA_TRANSMITTER(ReHtrOutTemp, "Recalentador", "transmisor de la temperatura del recalentado"),
    CALDA_TRANSMITTER(ReHtrOutPress, "Recalentador", "transmisor de la presión del recalentado (nivel del deareador)"),
    CALDA_ACTUATOR(CondVlvPos, "Condensado", "válvula de condensado (nivel del deareador)", 1.0, 5.0),
    CALDA_TRANSMITTER(CondFlow, "Condensado", "transmisor del flujo de condensado"),
    CALDA_TRANSMITTER(DtrLvl, "Condensado", "transmisor del nivel del deareador"),
    CALDA_DRIVE(CondPmp, "Condensado", "bomba de condensado: par del motor", 60.0,
                "Sin disparo: desde un 61 % de par perdido (a plena carga; 63 % a 77.5 %) el motor pasa su par "
                "máximo y se frena, y la raíz del flujo de condensado deja de estar definida (con el 100 %, valores "
                "no numéricos a los 26 s); se admite hasta 60 %, con el que la bomba gira algo más lenta."),
    CALDA_ACTUATOR(FwVlvPos, "Agua de alimentación", "válvula de agua de alimentación", 1.0, 5.0),
    CALDA_ACTUATOR(FeedPmpTurbValvePos, "Agua de alimentación", "válvula de la turbina de la bomba de alimentación", 1.0, 5.0),
    CALDA_TRANSMITTER(FwFlowMeas, "Agua de alimentación", "transmisor del flujo de agua de alimentación"),
    CALDA_TRANSMITTER(FwValvePressDrop, "Agua de alimentación", "transmisor de la caída de presión en la válvula de agua (lazo adaptable 1)"),
    CALDA_DRIVE(FeedPmpTurb, "Agua de alimentación", "turbina de la bomba de alimentación: par", 100.0,
                "Disparo (100 %): la bomba se frena, el agua de alimentación cae y el domo se vacía; la corrida "
                "se detiene en el límite de DrumWtrVol (a unos 32 s, insertada a 100 % de carga)."),
};

std::optional<std::size_t> FindFault(std::string_view id) {
  for (std::size_t i = 0; i < kFaults.size(); ++i)
    if (kFaults[i].id == id) return i;
  return std::nullopt;
}

std::string_view ModeWord(FaultMode mode) {
  switch (mode) {
    case FaultMode::Stuck: return "atascada";
    case FaultMode::Driven: return "a";
    case FaultMode::Bias: return "sesgo";
    case FaultMode::Drift: return "deriva";
    case FaultMode::Frozen: return "congelada";
    case FaultMode::Loss: return "pérdida";
  }
  return "";
}

std::optional<FaultMode> ModeOfWord(std::string_view word) {
  for (FaultMode m : kFaultModes)
    if (ModeWord(m) == word) return m;
  return std::nullopt;
}

bool Admits(FaultKind kind, FaultMode mode) {
  switch (kind) {
    case FaultKind::Actuator: return mode == FaultMode::Stuck || mode == FaultMode::Driven;
    case FaultKind::Transmitter: return mode == FaultMode::Bias || mode == FaultMode::Drift || mode == FaultMode::Frozen;
    case FaultKind::Drive: return mode == FaultMode::Loss;
  }
  return false;
}

namespace {

std::string_view KindWords(FaultKind kind) {
  switch (kind) {
    case FaultKind::Actuator: return "es un actuador: admite «atascada» o «a POSICIÓN ritmo R»";
    case FaultKind::Transmitter: return "es un transmisor: admite «sesgo V», «deriva V» o «congelada»";
    case FaultKind::Drive: return "es un accionamiento: admite «pérdida P»";
  }
  return "";
}

// The part of its full severity a malfunction has reached, elapsed s after its start.
double RampShare(const Malfunction& m, double elapsed) {
  if (m.ramp <= 0.0) return 1.0;
  return std::clamp(elapsed / m.ramp, 0.0, 1.0);
}

void Reset(Plant& p, const FaultDef& f) {
  if (f.flag) p.*f.flag = 0;
  p.*f.value = 0.0;
  if (f.rate) p.*f.rate = 0.0;
}

// The fault variables of a begun malfunction, elapsed s after its start.
void Set(Plant& p, const Malfunction& m, double elapsed) {
  const FaultDef& f = kFaults[m.fault];
  const double share = RampShare(m, elapsed);
  switch (m.mode) {
    case FaultMode::Stuck:
      p.*f.flag = 1;
      p.*f.value = m.held;
      p.*f.rate = 0.0;
      break;
    case FaultMode::Driven:
      p.*f.flag = 1;
      p.*f.value = m.value;
      p.*f.rate = m.rate;
      break;
    case FaultMode::Bias:
      p.*f.flag = 1;
      p.*f.value = m.value * share;
      break;
    case FaultMode::Drift:
      p.*f.flag = 1;
      p.*f.value = m.value * elapsed / 60.0;
      break;
    case FaultMode::Frozen:
      p.*f.flag = 2;
      p.*f.value = m.held;
      break;
    case FaultMode::Loss: p.*f.value = m.value * share; break;
  }
}

}  // namespace

std::optional<std::string> CheckMalfunction(const Malfunction& m) {
  if (m.fault >= kFaults.size()) return "no existe la falla " + std::to_string(m.fault);
  const FaultDef& f = kFaults[m.fault];
  if (!Admits(f.kind, m.mode)) return std::string(f.id) + " " + std::string(KindWords(f.kind));
  for (double v : {m.value, m.rate, m.start, m.ramp, m.duration})
    if (!std::isfinite(v)) return "el valor " + ShortestText(v) + " no es un número finito";
  if (m.start < 0.0 || m.start > kMaxRunTime) return "el inicio va de 0 a 1e9 s de tiempo simulado";
  if (m.duration < 0.0 || m.duration > kMaxRunTime) return "la duración va de 0 (hasta quitarla) a 1e9 s";
  if (m.ramp < 0.0 || m.ramp > kMaxRunTime) return "la rampa va de 0 (de inmediato) a 1e9 s";
  const bool ramps = m.mode == FaultMode::Bias || m.mode == FaultMode::Loss;
  if (!ramps && m.ramp != 0.0) return "solo el sesgo y la pérdida admiten una rampa";
  if (m.mode == FaultMode::Driven) {
    if (m.value < f.lo || m.value > f.hi)
      return std::string(f.id) + " va de " + ShortestText(f.lo) + " a " + ShortestText(f.hi) + " (no " + ShortestText(m.value) + ")";
    if (!(m.rate > 0.0)) return "el ritmo debe ser mayor que 0 (señal por segundo)";
  }
  if (m.mode == FaultMode::Loss && !(m.value > 0.0 && m.value <= f.hi)) {
    std::string why = "la pérdida de " + std::string(f.id) + " va de más de 0 a " + ShortestText(f.hi) + " % (no " + ShortestText(m.value) + ")";
    if (f.hi < 100.0) why += ": " + std::string(f.trip);
    return why;
  }
  return std::nullopt;
}

void UpdateMalfunctions(Engine& e) {
  auto& list = e.malfunctions.list;
  const double t = e.SimTime;
  for (std::size_t i = 0; i < list.size();) {
    Malfunction& m = list[i];
    const FaultDef& f = kFaults[m.fault];
    if (!m.begun) {
      if (t < m.start - e.SimDt / 2.0) {
        ++i;
        continue;
      }
      // it counts its ramp, drift and duration from the tick it begins on
      m.begun = true;
      m.start = t;
      if (m.mode == FaultMode::Stuck || m.mode == FaultMode::Frozen) m.held = e.p.*f.signal;
    }
    const double elapsed = t - m.start;
    if (m.duration > 0.0 && elapsed >= m.duration - e.SimDt / 2.0) {
      Reset(e.p, f);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    Set(e.p, m, elapsed);
    ++i;
  }
}

void Insert(Engine& e, const Malfunction& m) {
  auto& list = e.malfunctions.list;
  const auto same = std::find_if(list.begin(), list.end(), [&](const Malfunction& x) { return x.fault == m.fault; });
  if (same != list.end()) list.erase(same);
  Reset(e.p, kFaults[m.fault]);
  Malfunction fresh = m;
  fresh.begun = false;
  fresh.held = 0.0;
  list.push_back(fresh);
}

bool Clear(Engine& e, const ClearMalfunction& c) {
  auto& list = e.malfunctions.list;
  bool any = false;
  for (std::size_t i = 0; i < list.size();) {
    if (c.all || list[i].fault == c.fault) {
      Reset(e.p, kFaults[list[i].fault]);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      any = true;
    } else {
      ++i;
    }
  }
  return any;
}

double Severity(const Engine& e, const Malfunction& m) {
  return m.begun ? e.p.*kFaults[m.fault].value : 0.0;
}
