// The state registry: the 44 integrated plant states paired with their derivatives, fixed at
// compile time from the modules' declaration lists. Each state declares its index there
// (STATE(name, index, unit, meaning)); entry i is state x[i] and its time derivative dx[i]/dt (per
// second). The build fails if an index is missing, repeated or out of range.
#pragma once

#include <array>
#include <string_view>

#include "core/Plant.h"

inline constexpr int kStateCount = 44;

struct StateEntry {
  double Plant::*x = nullptr;
  double Plant::*dx = nullptr;
  std::string_view name;
};

namespace registry_detail {

// The number of STATE entries in the declaration lists.
inline constexpr int kDeclaredStates = [] {
  int n = 0;
#define CALDA_COUNT_STATE(name, index, unit, meaning) ++n;
#define CALDA_SKIP_VAR(type, name, initial, unit, meaning)
#define CALDA_COUNT_LIST(LIST) LIST(CALDA_COUNT_STATE, CALDA_SKIP_VAR)
  CALDA_PLANT_VAR_LISTS(CALDA_COUNT_LIST)
#undef CALDA_COUNT_LIST
#undef CALDA_COUNT_STATE
  return n;
}();

inline constexpr std::array<StateEntry, kStateCount> Build() {
  std::array<StateEntry, kStateCount> r{};
#define CALDA_REGISTER_STATE(name, index, unit, meaning) \
  r[index] = StateEntry{&Plant::name, &Plant::d##name, #name};
#define CALDA_REGISTER_LIST(LIST) LIST(CALDA_REGISTER_STATE, CALDA_SKIP_VAR)
  CALDA_PLANT_VAR_LISTS(CALDA_REGISTER_LIST)
#undef CALDA_REGISTER_LIST
#undef CALDA_REGISTER_STATE
#undef CALDA_SKIP_VAR
  return r;
}

}  // namespace registry_detail

inline constexpr std::array<StateEntry, kStateCount> kStateRegistry = registry_detail::Build();

// As many states as indices, and every index taken: no index is repeated or missing.
static_assert(registry_detail::kDeclaredStates == kStateCount);
static_assert([] {
  for (const StateEntry& e : kStateRegistry)
    if (e.x == nullptr) return false;
  return true;
}());
