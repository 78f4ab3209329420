/*
 * Describes the plant's faults as catalogue entries that hold pointers to Plant members, so the
 * same code can set and clear an actuator, a transmitter or a drive. A malfunction refers to its
 * entry by index. CheckMalfunctionText judges a request, Insert puts it in the engine's book as
 * not yet begun, and UpdateMalfunctions then begins it, writes its variables through Set and drops
 * it when its time is up. Expiry, replacement and Clear go through Reset, which puts the fault
 * variables back to zero.
 */
#include "engine/malfunctions.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "engine/Engine.h"
#include "engine/commands.h"

namespace {

namespace F = msg::engine::fault;

// clang-format off
#define CALDA_ACTUATOR(x, sys, key, lo, hi) \
  FaultDef{#x, F::system::sys, F::key::text, FaultKind::Actuator, &Plant::x, &Plant::ActFault_##x, \
           &Plant::ActTarget_##x, &Plant::ActRate_##x, lo, hi, std::nullopt}
// The "Tx" prefix keeps ids apart where a position and its transmitter share a variable:
// FuelActPos and TxFuelActPos. There is no rate pointer, so only actuator modes may write one.
#define CALDA_TRANSMITTER(x, sys, key) \
  FaultDef{"Tx" #x, F::system::sys, F::key::text, FaultKind::Transmitter, &Plant::x, &Plant::TxMode_##x, \
           &Plant::TxValue_##x, nullptr, 0.0, 0.0, std::nullopt}
// A drive has neither signal nor flag: a loss above zero is itself the sign of the fault. Its
// upper limit is the largest loss accepted, in percent.
#define CALDA_DRIVE(x, sys, key, hi) \
  FaultDef{#x, F::system::sys, F::key::text, FaultKind::Drive, nullptr, nullptr, &Plant::DriveLoss_##x, nullptr, \
           0.0, hi, F::key::trip}
// clang-format on

}  // namespace

// The systems in the order of the plant's schematic: air and fuel, boiler and drum, superheater,
// turbine and generator, reheater, condensate, feedwater. What each drive's greatest loss does is
// its trip note (lang/: engine.fault.*.trip).
const std::vector<FaultDef> kFaults = {
    CALDA_ACTUATOR(FuelActPos, combustion, fuel_act_pos, 1.0, 5.0),
    CALDA_ACTUATOR(BurnerTiltPos, combustion, burner_tilt_pos, 1.0, 5.0),
    CALDA_TRANSMITTER(FuelActPos, combustion, tx_fuel_act_pos),
    CALDA_ACTUATOR(AirActPos, air_gas, air_act_pos, 1.0, 5.0),
    CALDA_ACTUATOR(FncPressActPos, air_gas, fnc_press_act_pos, 1.0, 5.0),
    CALDA_ACTUATOR(GasRecircActPos, air_gas, gas_recirc_act_pos, 1.0, 5.0),
    CALDA_TRANSMITTER(AirFlow, air_gas, tx_air_flow),
    CALDA_TRANSMITTER(FncPress, air_gas, tx_fnc_press),
    CALDA_DRIVE(FDFan, air_gas, fd_fan, 100.0),
    CALDA_DRIVE(IDFan, air_gas, id_fan, 100.0),
    CALDA_DRIVE(CircPmp, boiler, circ_pmp, 70.0),
    CALDA_TRANSMITTER(SupHtrOutPress, boiler, tx_sup_htr_out_press),
    CALDA_TRANSMITTER(DrumLevel, boiler, tx_drum_level),
    CALDA_ACTUATOR(SupHtrSprayAct, superheater, sup_htr_spray_act, 1.0, 5.0),
    CALDA_TRANSMITTER(SupHtrOutTemp, superheater, tx_sup_htr_out_temp),
    CALDA_TRANSMITTER(StmFlowMeas, superheater, tx_stm_flow_meas),
    CALDA_ACTUATOR(TurbVlvPos, turbine, turb_vlv_pos, 0.0, 5.0),
    CALDA_TRANSMITTER(TurbMechPower, turbine, tx_turb_mech_power),
    CALDA_TRANSMITTER(GenRotorSpeed, turbine, tx_gen_rotor_speed),
    CALDA_TRANSMITTER(ReHtrOutTemp, reheater, tx_re_htr_out_temp),
    CALDA_TRANSMITTER(ReHtrOutPress, reheater, tx_re_htr_out_press),
    CALDA_ACTUATOR(CondVlvPos, condensate, cond_vlv_pos, 1.0, 5.0),
    CALDA_TRANSMITTER(CondFlow, condensate, tx_cond_flow),
    CALDA_TRANSMITTER(DtrLvl, condensate, tx_dtr_lvl),
    CALDA_DRIVE(CondPmp, condensate, cond_pmp, 60.0),
    CALDA_ACTUATOR(FwVlvPos, feedwater, fw_vlv_pos, 1.0, 5.0),
    CALDA_ACTUATOR(FeedPmpTurbValvePos, feedwater, feed_pmp_turb_valve_pos, 1.0, 5.0),
    CALDA_TRANSMITTER(FwFlowMeas, feedwater, tx_fw_flow_meas),
    CALDA_TRANSMITTER(FwValvePressDrop, feedwater, tx_fw_valve_press_drop),
    CALDA_DRIVE(FeedPmpTurb, feedwater, feed_pmp_turb, 100.0),
};

// The result is what Malfunction::fault stores, so it is meaningful only against kFaults. The
// match is exact, case included.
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

// Inverts ModeWord by trying the modes in turn, so the two cannot disagree as long as the words
// stay distinct. The comparison is byte by byte: "pérdida" must arrive in the encoding of this
// source.
std::optional<FaultMode> ModeOfWord(std::string_view word) {
  for (FaultMode m : kFaultModes)
    if (ModeWord(m) == word) return m;
  return std::nullopt;
}

// Set relies on this pairing, because it follows the flag and rate pointers without testing them:
// Stuck on a drive, for example, would go through a null flag.
bool Admits(FaultKind kind, FaultMode mode) {
  switch (kind) {
    case FaultKind::Actuator: return mode == FaultMode::Stuck || mode == FaultMode::Driven;
    case FaultKind::Transmitter: return mode == FaultMode::Bias || mode == FaultMode::Drift || mode == FaultMode::Frozen;
    case FaultKind::Drive: return mode == FaultMode::Loss;
  }
  return false;
}

namespace {

// "X is an actuator: it takes ..."
TextId KindWords(FaultKind kind) {
  switch (kind) {
    case FaultKind::Actuator: return F::actuator_modes;
    case FaultKind::Transmitter: return F::transmitter_modes;
    case FaultKind::Drive: return F::drive_modes;
  }
  return F::drive_modes;
}

// The part of its full severity a malfunction has reached, elapsed s after its start.
double RampShare(const Malfunction& m, double elapsed) {
  // No ramp means full severity at once, and returning here also avoids a division by zero. With a
  // ramp of 20 s the share is 0 on the first tick, 0.25 after 5 s and 1 from 20 s on.
  if (m.ramp <= 0.0) return 1.0;
  return std::clamp(elapsed / m.ramp, 0.0, 1.0);
}

void Reset(Plant& p, const FaultDef& f) {
  // Drives have no flag and only actuators have a rate; the value pointer is set in all three
  // kinds of entry.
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
      // The target is the position captured when the malfunction began, with no movement towards
      // anything else.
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
      // The value is per minute and elapsed is in seconds: 2 per minute after 90 s gives 2 * 90 /
      // 60 = 3. It grows until the malfunction ends.
      p.*f.value = m.value * elapsed / 60.0;
      break;
    case FaultMode::Frozen:
      // The flag value 2 tells a frozen reading, where the value is the reading itself, from 1,
      // where the value is an error.
      p.*f.flag = 2;
      p.*f.value = m.held;
      break;
    case FaultMode::Loss: p.*f.value = m.value * share; break;
  }
}

}  // namespace

std::optional<Text> CheckMalfunctionText(const Malfunction& m) {
  // This has to come first, since the index is used on the next line.
  if (m.fault >= kFaults.size()) return Tr(msg::engine::value::no_fault, m.fault);
  const FaultDef& f = kFaults[m.fault];
  if (!Admits(f.kind, m.mode)) return Tr(KindWords(f.kind), f.id);
  // NaN makes the range comparisons below false, so it would pass them as if in range; it is
  // turned away here.
  for (double v : {m.value, m.rate, m.start, m.ramp, m.duration})
    if (!std::isfinite(v)) return Tr(msg::engine::value::not_finite, ShortestText(v));
  if (m.start < 0.0 || m.start > kMaxRunTime) return Tr(F::start_range);
  if (m.duration < 0.0 || m.duration > kMaxRunTime) return Tr(F::duration_range);
  if (m.ramp < 0.0 || m.ramp > kMaxRunTime) return Tr(F::ramp_range);
  // Drift already grows with time, and the other modes have no partial severity, so a ramp is
  // refused there instead of being ignored.
  const bool ramps = m.mode == FaultMode::Bias || m.mode == FaultMode::Loss;
  if (!ramps && m.ramp != 0.0) return Tr(F::ramp_only);
  if (m.mode == FaultMode::Driven) {
    // Both ends are accepted. A position of 0.5 passes for TurbVlvPos, which starts at 0, but not
    // for FuelActPos, which starts at 1.
    if (m.value < f.lo || m.value > f.hi)
      return Tr(F::position_range, f.id, ShortestText(f.lo), ShortestText(f.hi), ShortestText(m.value));
    if (!(m.rate > 0.0)) return Tr(F::rate);
  }
  if (m.mode == FaultMode::Loss && !(m.value > 0.0 && m.value <= f.hi)) {
    Text why = Tr(F::loss_range, f.id, ShortestText(f.hi), ShortestText(m.value));
    // A limit below 100 needs a reason, so the trip note is added: a loss of 80 on CircPmp (limit
    // 70) gets it, one of 120 on FDFan (limit 100) gets the range alone.
    if (f.hi < 100.0 && f.trip) {
      why += ": ";
      why += Tr(*f.trip);
    }
    return why;
  }
  return std::nullopt;
}

std::optional<std::string> CheckMalfunction(const Malfunction& m) {
  if (auto why = CheckMalfunctionText(m)) return why->here();
  return std::nullopt;
}

void UpdateMalfunctions(Engine& e) {
  auto& list = e.malfunctions.list;
  const double t = e.SimTime;
  // The index moves on only when an entry stays; after an erase the next entry already sits at i.
  for (std::size_t i = 0; i < list.size();) {
    Malfunction& m = list[i];
    const FaultDef& f = kFaults[m.fault];
    if (!m.begun) {
      // Half a step of tolerance keeps rounding in SimTime from delaying the start by a tick: with
      // a step of 0.1 and a start of 10, a tick at 9.9999 counts as due.
      if (t < m.start - e.SimDt / 2.0) {
        ++i;
        continue;
      }
      // it counts its ramp, drift and duration from the tick it begins on
      m.begun = true;
      // A start already past is replaced too: inserted with start 0 at t = 500, it ramps and
      // expires from 500.
      m.start = t;
      // Read once, before Set first writes the fault variables; later ticks reuse it.
      if (m.mode == FaultMode::Stuck || m.mode == FaultMode::Frozen) m.held = e.p.*f.signal;
    }
    const double elapsed = t - m.start;
    // The same half step applies to the end: 30 s at a step of 0.1 ends once elapsed reaches
    // 29.95. A duration of 0 skips this and waits for Clear.
    if (m.duration > 0.0 && elapsed >= m.duration - e.SimDt / 2.0) {
      // m dangles after the erase, while f points into kFaults and stays valid.
      Reset(e.p, f);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    Set(e.p, m, elapsed);
    ++i;
  }
}

// Expects a malfunction that CheckMalfunctionText accepts: the fault index is used here without a
// test.
void Insert(Engine& e, const Malfunction& m) {
  auto& list = e.malfunctions.list;
  const auto same = std::find_if(list.begin(), list.end(), [&](const Malfunction& x) { return x.fault == m.fault; });
  if (same != list.end()) list.erase(same);
  // The new malfunction may be pending for a while, and the values of the one it replaces must not
  // act in the meantime.
  Reset(e.p, kFaults[m.fault]);
  Malfunction fresh = m;
  // Run-time fields from the caller are dropped, so a copy of an active malfunction starts afresh.
  fresh.begun = false;
  fresh.held = 0.0;
  list.push_back(fresh);
}

bool Clear(Engine& e, const ClearMalfunction& c) {
  auto& list = e.malfunctions.list;
  bool any = false;
  for (std::size_t i = 0; i < list.size();) {
    // Pending entries are removed as well as begun ones; with all set, c.fault is not looked at.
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
  // Read back from the plant, so it includes the ramp or drift reached so far.
  return m.begun ? e.p.*kFaults[m.fault].value : 0.0;
}
