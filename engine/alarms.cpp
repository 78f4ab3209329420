#include "engine/alarms.h"

#include <utility>

#include "engine/Engine.h"

namespace {

// Strict comparison: a value exactly on the limit raises nothing. NaN compares false here and in
// Back, so it leaves the state as it was.
bool Beyond(const AlarmDef& a, double v) { return a.sense == AlarmSense::High ? v > a.limit : v < a.limit; }

// Back inside the limit by the deadband.
bool Back(const AlarmDef& a, double v) {
  // DrumLevelH (limit 4.0, deadband 0.5) is raised above 4.0 and clears only below 3.5; in between
  // it keeps its state.
  return a.sense == AlarmSense::High ? v < a.limit - a.deadband : v > a.limit + a.deadband;
}

void Record(AlarmBook& book, double time, std::size_t alarm, AlarmEventKind kind, double value) {
  book.history.push_back({time, alarm, kind, value});
  ++book.events;
  while (book.history.size() > AlarmBook::kHistoryKept) book.history.pop_front();
}

// Unacked adds to both totals, Acked only to active, ClearedUnacked only to unacked.
void Count(AlarmBook& book) {
  book.active = 0;
  book.unacked = 0;
  for (int s : book.state) {
    const auto st = static_cast<AlarmState>(s);
    if (st == AlarmState::Unacked || st == AlarmState::Acked) ++book.active;
    if (st == AlarmState::Unacked || st == AlarmState::ClearedUnacked) ++book.unacked;
  }
}

// Alarm i after a tick: raised when it crosses its limit, cleared when back by the deadband. Its
// definition is known when compiling, so that its variables and limits are read directly.
template <std::size_t I>
bool EvaluateAlarm(AlarmBook& book, const Plant& p, double time) {
  constexpr AlarmDef a = kAlarms[I];
  // a value gone non-finite is the limits' to report: it is neither beyond a limit nor back
  const double v = AlarmValue(a, p);
  int& s = book.state[I];
  const auto st = static_cast<AlarmState>(s);
  const bool active = st == AlarmState::Unacked || st == AlarmState::Acked;
  if (!active && Beyond(a, v)) {
    s = static_cast<int>(AlarmState::Unacked);
    book.raisedAt[I] = time;
    Record(book, time, I, AlarmEventKind::Raised, v);
    return true;
  }
  if (active && Back(a, v)) {
    s = static_cast<int>(st == AlarmState::Acked ? AlarmState::Normal : AlarmState::ClearedUnacked);
    Record(book, time, I, AlarmEventKind::Cleared, v);
    return true;
  }
  return false;
}

// Every alarm in the order of the list.
template <std::size_t... I>
bool EvaluateEach(AlarmBook& book, const Plant& p, double time, std::index_sequence<I...>) {
  bool changed = false;
  ((changed = EvaluateAlarm<I>(book, p, time) || changed), ...);
  return changed;
}

}  // namespace

bool EvaluateAlarms(Engine& e) {
  AlarmBook& book = e.alarms;
  const bool changed = EvaluateEach(book, e.p, e.SimTime, std::make_index_sequence<kAlarmCount>());
  if (changed) Count(book);
  return changed;
}

bool AckAlarm(Engine& e, std::size_t alarm) {
  AlarmBook& book = e.alarms;
  if (alarm >= kAlarmCount) return false;
  int& s = book.state[alarm];
  const auto st = static_cast<AlarmState>(s);
  // Refused before Record, so the history holds only acknowledgements that changed a state.
  if (st != AlarmState::Unacked && st != AlarmState::ClearedUnacked) return false;
  s = static_cast<int>(st == AlarmState::Unacked ? AlarmState::Acked : AlarmState::Normal);
  Record(book, e.SimTime, alarm, AlarmEventKind::Acknowledged, AlarmValue(kAlarms[alarm], e.p));
  Count(book);
  return true;
}

int AckAllAlarms(Engine& e) {
  int n = 0;
  for (std::size_t i = 0; i < kAlarmCount; ++i) n += AckAlarm(e, i) ? 1 : 0;
  return n;
}
