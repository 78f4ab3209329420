/*
 * Moves each alarm in kAlarms through its states and keeps the totals and a bounded history in the
 * engine's AlarmBook. EvaluateAlarms raises and clears from the plant's values; AckAlarm and
 * AckAllAlarms bring in the operator's answer. Each change is entered with Record, and Count then
 * rebuilds the totals from the states.
 */
#include "engine/alarms.h"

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

}  // namespace

bool EvaluateAlarms(Engine& e) {
  AlarmBook& book = e.alarms;
  bool changed = false;
  for (std::size_t i = 0; i < kAlarmCount; ++i) {
    const AlarmDef& a = kAlarms[i];
    // a value gone non-finite is the limits' to report: it is neither beyond a limit nor back
    const double v = AlarmValue(a, e.p);
    int& s = book.state[i];
    const auto st = static_cast<AlarmState>(s);
    const bool active = st == AlarmState::Unacked || st == AlarmState::Acked;
    // ClearedUnacked is not active, so a second crossing before acknowledgement raises the alarm
    // again, with a new time and event.
    if (!active && Beyond(a, v)) {
      s = static_cast<int>(AlarmState::Unacked);
      book.raisedAt[i] = e.SimTime;
      Record(book, e.SimTime, i, AlarmEventKind::Raised, v);
      changed = true;
    } else if (active && Back(a, v)) {
      s = static_cast<int>(st == AlarmState::Acked ? AlarmState::Normal : AlarmState::ClearedUnacked);
      Record(book, e.SimTime, i, AlarmEventKind::Cleared, v);
      changed = true;
    }
  }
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
