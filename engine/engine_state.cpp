/*
 * Walks the engine through a visitor that either writes each named value or reads it back into the
 * same place, so one sequence of calls defines both directions. Counts go before the elements they
 * size, and on reading each list is resized before its elements are visited. Enums, table indices
 * and translated texts pass through locals, converted back only when reading. The catalogue's
 * scalars come first because the later checks of loops and alarms depend on them. A failed check
 * throws StateError at once, which leaves the engine partly overwritten.
 */
#include "engine/engine_state.h"

#include <string_view>

#include "engine/catalogue.h"
#include "engine/limits.h"

namespace {

namespace T = msg::engine::state;

// Appends in two steps because a std::string and a std::string_view have no common operator+ in
// C++20.
std::string Name(std::string_view prefix, std::string_view name) {
  std::string s(prefix);
  s += name;
  return s;
}

void VisitWork(StateVisitor& v, const std::string& p, RlsWork& w) {
  v.reals(p + "K", w.K);
  v.reals(p + "M", w.M);
  v.reals(p + "phiScaled", w.phiScaled);
}

void VisitDesign(StateVisitor& v, const std::string& p, RstDesign& d) {
  v.integer(p + "nd", d.nd);
  v.integer(p + "NA", d.NA);
  v.integer(p + "NB", d.NB);
  v.integer(p + "NK", d.NK);
  // The pairs hold pointers, so the visitor reads into the design's own vectors and not into
  // copies. The names are the keys of the saved values: renaming one changes the format.
  for (auto [name, vec] : {std::pair{"A", &d.A}, {"B", &d.B}, {"Am", &d.Am}, {"Ao", &d.Ao}, {"One", &d.One},
                           {"DioRhs", &d.DioRhs}, {"DioSol", &d.DioSol}, {"Sylv", &d.Sylv}, {"SylvT", &d.SylvT},
                           {"R", &d.R}, {"S", &d.S}, {"T", &d.T}, {"F", &d.F}, {"Rnew", &d.Rnew},
                           {"Snew", &d.Snew}, {"Tnew", &d.Tnew}})
    v.reals(p + name, *vec);
  v.real(p + "AmSum", d.AmSum);
  v.real(p + "AoSum", d.AoSum);
  v.real(p + "IntGain", d.IntGain);
  VisitFlag(v, p + "HasLaw", d.HasLaw);
}

// ---- what a read state must satisfy, so that no step indexes past an array ----

void Expect(bool ok, const Text& what) {
  if (!ok) throw StateError(Tr(T::sizes, what));
}
void Expect(bool ok, const std::string& what) { Expect(ok, Text(what)); }

bool SizeIs(const std::vector<double>& v, std::size_t n) { return v.size() == n; }
// Accepts an array that is not allocated yet as well as one of full length; a partly filled size
// is refused.
bool EmptyOr(const std::vector<double>& v, std::size_t n) { return v.empty() || v.size() == n; }

// A parameter set of n parameters: parameters, regressor, covariance and the update's work arrays.
void CheckEstimator(const std::vector<double>& theta, const std::vector<double>& phi,
                    const std::vector<double>& cov, const RlsWork& w, const Text& what) {
  // The parameter vector sets the size for the rest: with 6 parameters the regressor, K and
  // phiScaled need 6 values, the covariance and M 36. A wholly empty set passes with n = 0. The
  // bound of 64 is tested first and also keeps n * n small.
  const std::size_t n = theta.size();
  Expect(n <= 64 && SizeIs(phi, n) && SizeIs(cov, n * n) && SizeIs(w.K, n) && SizeIs(w.M, n * n) &&
             SizeIs(w.phiScaled, n),
         what);
}

// Runs only on a loop just read. The scalars tested here (NA, NB, NK, Ns, Mode) must already have
// been restored, since the structure rule compares them with each other: NB = 3 and NK = 1 allow
// NA from 1 to 4, provided that NB + NK is within kMaxDesignDegree.
void CheckLoop(const AdaptiveLoop& L, const std::string& p) {
  // the entries the panels would have refused: the next model's structure, the sample period, the mode
  if (!(L.NA >= 1 && L.NB >= 1 && L.NK >= 0 && L.NB + L.NK <= kMaxDesignDegree && L.NA <= L.NB + L.NK))
    throw StateError(Tr(T::structure, p));
  if (L.Ns < 1) throw StateError(Tr(T::sample_period, p));
  if (L.Mode < AdaptiveMode::Identification || L.Mode > AdaptiveMode::Manual) throw StateError(Tr(T::modes, p));
  for (const std::vector<double>* h : {&L.YHist, &L.UHist, &L.RHist, &L.YFilt, &L.UFilt})
    Expect(EmptyOr(*h, kHistoryLength), Text(p) + Tr(T::histories));
  Expect(EmptyOr(L.Excit, kExcitationLength), p + "Excit");
  CheckEstimator(L.Theta, L.Phi, L.Cov, L.Work, Text(p) + Tr(T::model));
  const RstDesign& d = L.Design;
  // A degree of 0 means that there is no design to check, whatever its arrays hold.
  if (d.nd != 0) {
    const auto nd = static_cast<std::size_t>(d.nd);
    // For nd = 3, m is 5: the Sylvester matrices need 25 values, the Diophantine vectors 6, and A,
    // R, S and T 4 each. A negative nd wraps to a huge unsigned number here, which does no harm
    // because the condition below tests d.nd > 0 before it uses any size.
    const std::size_t m = 2 * nd - 1;
    Expect(d.nd > 0 && d.nd < 64 && d.NA >= 1 && d.NB >= 1 && d.NK >= 0 && SizeIs(d.A, nd + 1) &&
               SizeIs(d.B, static_cast<std::size_t>(d.NB)) && SizeIs(d.One, nd) && SizeIs(d.DioRhs, 2 * nd) &&
               SizeIs(d.DioSol, 2 * nd) && SizeIs(d.Sylv, m * m) && SizeIs(d.SylvT, m * m) &&
               SizeIs(d.R, nd + 1) && SizeIs(d.S, nd + 1) && SizeIs(d.T, nd + 1) && SizeIs(d.F, nd) &&
               SizeIs(d.Rnew, nd + 1) && SizeIs(d.Snew, nd + 1) && SizeIs(d.Tnew, nd + 1) &&
               static_cast<std::size_t>(d.NA + 1) <= d.Am.size() && d.Am.size() <= nd + 1 && SizeIs(d.Ao, 2),
           p + "Design");
  }
  // The visitor was given kCandidates only as a bound on the count; here a number between zero and
  // the full set is refused.
  Expect(L.Cand.empty() || L.Cand.size() == kCandidates, p + "Cand");
  for (std::size_t i = 0; i < L.Cand.size(); ++i) {
    const Candidate& c = L.Cand[i];
    CheckEstimator(c.theta, c.phi, c.cov, c.work, Text(p + "Cand." + std::to_string(i)));
  }
}

}  // namespace

void VisitEngineState(Engine& e, StateVisitor& v) {
  for (const CatalogueEntry& c : Catalogue()) {
    void* a = c.address(e);
    // The entry's type tag is the only thing that says what the untyped address points to, so the
    // cast must follow it.
    if (c.type == VarType::Int) {
      v.integer(c.name, *static_cast<int*>(a));
    } else {
      v.real(c.name, *static_cast<double*>(a));
    }
  }

  for (int n = 1; n <= 3; ++n) {
    AdaptiveLoop& L = e.loop(n);
    const std::string p = "KREV" + std::to_string(n) + ".";
    for (auto [name, vec] : {std::pair{"YHist", &L.YHist}, {"UHist", &L.UHist}, {"RHist", &L.RHist},
                             {"YFilt", &L.YFilt}, {"UFilt", &L.UFilt}, {"Excit", &L.Excit}, {"Theta", &L.Theta},
                             {"Phi", &L.Phi}, {"Cov", &L.Cov}})
      v.reals(p + name, *vec);
    v.fixedReals(p + "Err", L.Err);
    v.fixedReals(p + "BpNum", L.BpNum);
    v.fixedReals(p + "BpDen", L.BpDen);
    v.fixedReals(p + "PidQ", L.PidQ);
    v.fixedReals(p + "Chart", L.Chart);
    v.fixedReals(p + "CandCrit", L.CandCrit);
    VisitWork(v, p + "Work.", L.Work);
    VisitDesign(v, p + "Design.", L.Design);
    // The count travels in a local: writing takes it from the list, reading replaces it. Only then
    // is the list rebuilt with blank candidates, so that the loop below has elements to read into.
    std::size_t cands = L.Cand.size();
    v.size(p + "Cand", cands, kCandidates);
    if (v.reading()) L.Cand.assign(cands, Candidate{});
    for (std::size_t i = 0; i < cands; ++i) {
      Candidate& c = L.Cand[i];
      const std::string q = p + "Cand." + std::to_string(i) + ".";
      v.integer(q + "na", c.na);
      v.integer(q + "nk", c.nk);
      v.real(q + "V", c.V);
      v.reals(q + "theta", c.theta);
      v.reals(q + "phi", c.phi);
      v.reals(q + "cov", c.cov);
      VisitWork(v, q + "work.", c.work);
    }
    // Waits until the loop's last array is in, because the sizes are checked against each other.
    if (v.reading()) CheckLoop(L, p);
  }

  AlarmBook& book = e.alarms;
  // The states themselves came in with the catalogue; they are checked here, before anything else
  // of the alarms is restored.
  if (v.reading())
    for (std::size_t i = 0; i < kAlarmCount; ++i)
      if (book.state[i] < 0 || book.state[i] > 3) throw StateError(Tr(T::alarm_states, kAlarms[i].name));
  for (std::size_t i = 0; i < kAlarmCount; ++i) v.real(Name("alarms.raisedAt.", kAlarms[i].name), book.raisedAt[i]);
  v.counter("alarms.events", book.events);
  std::size_t events = book.history.size();
  v.size("alarms.history", events, AlarmBook::kHistoryKept);
  // The blank events point at alarm 0, a valid index, because the loop looks up kAlarms[ev.alarm]
  // even when reading, before the real name is known.
  if (v.reading()) book.history.assign(events, AlarmEvent{0.0, 0, AlarmEventKind::Raised, 0.0});
  for (std::size_t k = 0; k < events; ++k) {
    AlarmEvent& ev = book.history[k];
    const std::string q = "alarms.history." + std::to_string(k) + ".";
    v.real(q + "time", ev.time);
    // An event is saved under its alarm's name and not its index, so a saved history does not
    // depend on the order of kAlarms.
    std::string alarm(kAlarms[ev.alarm].name);
    v.text(q + "alarm", alarm);
    int kind = static_cast<int>(ev.kind);
    v.integer(q + "kind", kind);
    v.real(q + "value", ev.value);
    if (v.reading()) {
      // Turns the name back into an index; i reaching kAlarmCount means that no alarm has that
      // name. The event's alarm and kind are assigned only after both tests pass.
      std::size_t i = 0;
      while (i < kAlarmCount && kAlarms[i].name != alarm) ++i;
      if (i == kAlarmCount) throw StateError(Tr(T::no_alarm, q, alarm));
      if (kind < 0 || kind > 2) throw StateError(Tr(T::alarm_kind, q));
      ev.alarm = i;
      ev.kind = static_cast<AlarmEventKind>(kind);
    }
  }

  ActionLog& log = e.actions;
  v.counter("actions.total", log.total);
  std::size_t actions = log.records.size();
  v.size("actions.log", actions, ActionLog::kKept);
  if (v.reading()) log.records.assign(actions, ActionRecord{});
  for (std::size_t k = 0; k < actions; ++k) {
    ActionRecord& a = log.records[k];
    const std::string q = "actions.log." + std::to_string(k) + ".";
    v.counter(q + "tick", a.tick);
    v.real(q + "time", a.time);
    v.text(q + "source", a.source);
    v.text(q + "action", a.action);
    // the Spanish text, as the files have always held it
    std::string refusal = a.refusal.es();
    v.text(q + "refusal", refusal);
    if (v.reading()) a.refusal = Text(std::move(refusal));
  }

  auto& faults = e.malfunctions.list;
  std::size_t active = faults.size();
  // The number of known faults is bound enough, since the check at the end of the loop allows each
  // fault once.
  v.size("malfunctions", active, kFaults.size());
  if (v.reading()) faults.assign(active, Malfunction{});
  for (std::size_t k = 0; k < active; ++k) {
    Malfunction& m = faults[k];
    const std::string q = "malfunctions." + std::to_string(k) + ".";
    // Saved by the fault's id, for the same reason as the alarm's name above.
    std::string id(kFaults[m.fault].id);
    v.text(q + "fault", id);
    int mode = static_cast<int>(m.mode);
    v.integer(q + "mode", mode);
    v.real(q + "value", m.value);
    v.real(q + "rate", m.rate);
    v.real(q + "start", m.start);
    v.real(q + "ramp", m.ramp);
    v.real(q + "duration", m.duration);
    VisitFlag(v, q + "begun", m.begun);
    v.real(q + "held", m.held);
    if (v.reading()) {
      const auto fault = FindFault(id);
      if (!fault) throw StateError(Tr(T::no_fault, q, id));
      if (mode < 0 || mode > static_cast<int>(FaultMode::Loss)) throw StateError(Tr(T::fault_modes, q));
      m.fault = *fault;
      m.mode = static_cast<FaultMode>(mode);
      // Must follow the assignments of fault and mode, because it judges the whole record, numbers
      // included.
      if (auto why = CheckMalfunctionText(m)) throw StateError(Text(q) + *why);
      // Compares with the earlier entries only: entry 2 is tested against 0 and 1, and later ones
      // will be tested against it.
      for (std::size_t j = 0; j < k; ++j)
        if (faults[j].fault == m.fault) throw StateError(Tr(T::fault_twice, q, id));
    }
  }

  // When writing, the flag already agrees with e.limitStop, so neither branch below changes the
  // engine. When reading, the saved flag decides: a stop is created if the engine had none, or an
  // existing one is dropped so that the restored run is not held by it.
  bool frozen = e.limitStop.has_value();
  VisitFlag(v, "limitStop", frozen);
  if (frozen) {
    if (!e.limitStop) e.limitStop.emplace();
    v.text("limitStop.name", e.limitStop->name);
    v.real("limitStop.value", e.limitStop->value);
    v.real("limitStop.time", e.limitStop->time);
    // the Spanish text; read back, the reason of a limit of this program's in every language
    std::string reason = e.limitStop->reason.es();
    v.text("limitStop.reason", reason);
    if (v.reading()) e.limitStop->reason = LimitReasonOf(reason);
  } else {
    e.limitStop.reset();
  }
}
