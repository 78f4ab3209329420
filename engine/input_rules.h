// What values an operator setting accepts: the same rule whether the value comes from a panel, a
// batch run's script or another program. The panels' resource file describes its controls the same
// way (a test keeps the two in agreement).
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/commands.h"

struct ValueRule {
  enum class Kind { Real, Integer, Switch, Selector } kind = Kind::Real;
  std::span<const int> items;     // a selector's values
  std::optional<double> min;      // lowest value accepted
};

// The rule of the value a command carries; nothing for a command that carries none.
std::optional<ValueRule> RuleOf(const Command& c);

// Why `v` is not accepted by `rule`, in the operator's words, or nothing.
std::optional<Text> CheckValueText(const ValueRule& rule, double v);

// Why the command cannot be applied as it stands (a loop, station or test that does not exist, a
// value its setting does not accept), or nothing.
std::optional<Text> CheckCommandText(const Command& c);

// The same in the process's language (what only the terminal shows).
std::optional<std::string> CheckValue(const ValueRule& rule, double v);
std::optional<std::string> CheckCommand(const Command& c);
