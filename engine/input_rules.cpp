/*
 * Decides whether a command may go ahead, and says why not. CheckCommandText first makes sure that
 * the loop, station, test, alarm or fault it names exists, then takes the command's rule from
 * RuleOf and passes its number to CheckValueText. The first failure found is the one returned.
 * Nothing here touches the engine, so the answer depends on the command alone.
 */
#include "engine/input_rules.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// These arrays need static storage: a ValueRule keeps only a span over them, and rules are
// returned by value.
constexpr std::array<int, 5> kModes = {1, 2, 3, 4, 5};
constexpr std::array<int, 2> kResponses = {1, 0};  // one real pole, a damped pair

constexpr ValueRule kReal{};
constexpr ValueRule kInteger{ValueRule::Kind::Integer, {}, std::nullopt};
constexpr ValueRule kSwitch{ValueRule::Kind::Switch, {}, std::nullopt};

// Gives the shortest text that reads back as the same number, so 0.1 shows as 0.1. The longest
// such form of a double has 24 characters, which the buffer holds.
std::string NumberText(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

ValueRule AdaptiveRule(AdaptiveSetting s) {
  switch (s) {
    case AdaptiveSetting::Ns:
    case AdaptiveSetting::NA:
    case AdaptiveSetting::NK:
    case AdaptiveSetting::NB: return kInteger;
    case AdaptiveSetting::DesResp: return {ValueRule::Kind::Selector, kResponses, std::nullopt};
    case AdaptiveSetting::ActSup: return kSwitch;
    default: return kReal;
  }
}

bool IsLoop(int n) { return n >= 1 && n <= 3; }

namespace T = msg::engine::value;

std::optional<std::string> Here(const std::optional<Text>& t) {
  if (!t) return std::nullopt;
  return t->here();
}

}  // namespace

std::optional<ValueRule> RuleOf(const Command& c) {
  if (std::holds_alternative<SetStation>(c)) return kReal;
  if (const auto* a = std::get_if<SetAdaptive>(&c)) return AdaptiveRule(a->setting);
  if (std::holds_alternative<SetAdaptiveMode>(c)) return ValueRule{ValueRule::Kind::Selector, kModes, std::nullopt};
  if (std::holds_alternative<SetTestStart>(c)) return ValueRule{ValueRule::Kind::Real, {}, 0.0};
  if (std::holds_alternative<MarkTestLoop>(c)) return kSwitch;
  if (std::holds_alternative<SetGeneratorDamping>(c)) return ValueRule{ValueRule::Kind::Real, {}, 0.0};
  return std::nullopt;
}

std::optional<Text> CheckValueText(const ValueRule& rule, double v) {
  // Comes first because NaN would pass a Real rule with a minimum: NaN < 0 is false.
  if (!std::isfinite(v)) return Tr(T::not_finite, NumberText(v));
  switch (rule.kind) {
    case ValueRule::Kind::Real: break;
    case ValueRule::Kind::Integer:
      if (v != std::trunc(v)) return Tr(T::integer_only, NumberText(v));
      // A whole number can still be too large for an int: 1e10 passes the test above and is
      // refused here.
      if (std::fabs(v) > 2147483647.0) return Tr(T::integer_range, NumberText(v));
      break;
    case ValueRule::Kind::Switch:
      if (v != 0.0 && v != 1.0) return Tr(T::switch_only, NumberText(v));
      break;
    case ValueRule::Kind::Selector: {
      bool listed = false;
      std::string values;
      // Goes on after a match because the loop also builds the list for the message, such as "1,
      // 2, 3, 4, 5".
      for (int item : rule.items) {
        listed = listed || v == item;
        values += (values.empty() ? "" : ", ") + std::to_string(item);
      }
      if (!listed) return Tr(T::selector, values, NumberText(v));
      break;
    }
  }
  // The minimum itself is accepted: with a minimum of 0, 0 passes and -0.5 does not.
  if (rule.min && v < *rule.min) return Tr(T::minimum, NumberText(*rule.min), NumberText(v));
  return std::nullopt;
}

std::optional<Text> CheckCommandText(const Command& c) {
  const int loop = std::visit(
      [](const auto& x) -> int {
        // Found by field name when compiling, so a new command with a loop field is covered at
        // once. Commands without one answer 1, which passes.
        if constexpr (requires { x.loop; }) return x.loop;
        return 1;
      },
      c);
  if (!IsLoop(loop)) return Tr(T::no_loop, loop);
  const std::size_t station = std::visit(
      [](const auto& x) -> std::size_t {
        if constexpr (requires { x.station; }) return static_cast<std::size_t>(x.station);
        return 0;
      },
      c);
  if (station >= kStationCount) return Tr(T::no_station, station);
  if (const auto* t = std::get_if<ArmTest>(&c); t && (t->test < 1 || t->test > 3)) return Tr(T::no_test, t->test);
  if (const auto* u = std::get_if<RunUntil>(&c); u && !std::isfinite(u->time)) return Tr(T::time);
  // Written as a negation so that NaN, zero and negative durations are all refused.
  if (const auto* f = std::get_if<RunFor>(&c); f && !(std::isfinite(f->seconds) && f->seconds > 0.0))
    return Tr(T::duration);
  if (const auto* a = std::get_if<AcknowledgeAlarm>(&c);
      a && (a->alarm < 0 || static_cast<std::size_t>(a->alarm) > kAlarmCount))
    return Tr(T::no_alarm, a->alarm, kAlarmCount);
  // Only the upper end is tested here. A negative value or NaN fails this comparison and goes on
  // to the rule below, which refuses it.
  if (const auto* d = std::get_if<SetGeneratorDamping>(&c); d && d->value > kMaxGeneratorDamping)
    return Tr(T::damping, NumberText(kMaxGeneratorDamping), NumberText(d->value));
  if (const auto* m = std::get_if<InsertMalfunction>(&c)) return CheckMalfunctionText(m->m);
  if (const auto* k = std::get_if<ClearMalfunction>(&c); k && !k->all && k->fault >= kFaults.size())
    return Tr(T::no_fault, k->fault);
  if (auto rule = RuleOf(c)) {
    const double v = std::visit(
        [](const auto& x) -> double {
          // Each command that has a rule must carry its number in one of these fields. One added
          // to RuleOf with another field name would be checked as 0.0.
          if constexpr (requires { x.value; }) return x.value;
          else if constexpr (requires { x.mode; }) return x.mode;
          else if constexpr (requires { x.time; }) return x.time;
          else if constexpr (requires { x.marked; }) return x.marked;
          return 0.0;
        },
        c);
    return CheckValueText(*rule, v);
  }
  return std::nullopt;
}

std::optional<std::string> CheckValue(const ValueRule& rule, double v) { return Here(CheckValueText(rule, v)); }
std::optional<std::string> CheckCommand(const Command& c) { return Here(CheckCommandText(c)); }
