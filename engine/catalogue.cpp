/*
 * Expands the declaration lists as macros into one flat table of named variables, then adds the
 * adaptive loops, the alarm states and the alarm counts. An entry holds no value, only a function
 * that finds its variable in the engine it is given, so one table serves any Engine. The table is
 * built at the first call of Catalogue and shared from then on.
 */
#include "engine/catalogue.h"

#include <algorithm>
#include <array>

#include "engine/Engine.h"

namespace {

template <class T>
constexpr VarType TypeOf() {
  // CatalogueEntry::read picks its pointer cast from this type alone, so a variable of another
  // type must stop the build here.
  static_assert(std::is_same_v<T, double> || std::is_same_v<T, int>);
  return std::is_same_v<T, int> ? VarType::Int : VarType::Double;
}

// Engineering unit of each adaptive loop's measured variable (and of its set-point).
constexpr std::array<const char*, 3> kLoopUnit = {"psi", "psia", "°R"};

std::vector<CatalogueEntry> Build() {
  std::vector<CatalogueEntry> c;
  auto add = [&c](std::string name, VarType type, std::string unit, std::string meaning,
                  std::function<void*(Engine&)> address) {
    c.push_back({std::move(name), type, std::move(unit), std::move(meaning), std::move(address)});
  };

// A state gives two entries: X in psi also adds dX in psi/s. Unit and meaning are joined by
// literal concatenation, so the lists must supply string literals.
#define CALDA_CAT_STATE(name, index, unit, meaning)                                      \
  add(#name, VarType::Double, unit, meaning, [](Engine& e) -> void* { return &e.p.name; }); \
  add("d" #name, VarType::Double, unit "/s", "derivada temporal: " meaning,        \
      [](Engine& e) -> void* { return &e.p.d##name; });
#define CALDA_CAT_VAR(type, name, initial, unit, meaning) \
  add(#name, TypeOf<type>(), unit, meaning, [](Engine& e) -> void* { return &e.p.name; });
#define CALDA_CAT_LIST(LIST) LIST(CALDA_CAT_STATE, CALDA_CAT_VAR)
  CALDA_PLANT_VAR_LISTS(CALDA_CAT_LIST)
#undef CALDA_CAT_VAR
#undef CALDA_CAT_LIST

#define CALDA_CAT_EXEC(type, name, initial, unit, meaning) \
  add(#name, TypeOf<type>(), unit, meaning, [](Engine& e) -> void* { return &e.name; });
  EXEC_VARS(CALDA_CAT_STATE, CALDA_CAT_EXEC)
#undef CALDA_CAT_EXEC
#undef CALDA_CAT_STATE

  for (int n = 1; n <= 3; ++n) {
    const std::string prefix = "KREV" + std::to_string(n);
    const std::string ofLoop = " (lazo adaptable " + std::to_string(n) + ")";
// The unit "@" is replaced by the loop's own: loop 3 takes kLoopUnit[2], °R. The lambda captures n
// by value because it outlives this iteration.
#define CALDA_CAT_FIELD(type, name, d1, d2, d3, unit, meaning)                                 \
  add(prefix + #name, TypeOf<type>(), std::string_view(unit) == "@" ? kLoopUnit[n - 1] : unit, \
      meaning + ofLoop, [n](Engine& e) -> void* { return &e.loop(n).name; });
    KREV_FIELDS(CALDA_CAT_FIELD)
#undef CALDA_CAT_FIELD
  }
  for (std::size_t i = 0; i < kAlarmCount; ++i) {
    const AlarmDef& a = kAlarms[i];
    add("Alm" + std::string(a.name), VarType::Int, "",
        "alarma: " + TrIn(Lang::es, a.text) +
            " (0 normal, 1 activa sin reconocer, 2 activa reconocida, 3 normal sin reconocer)",
        [i](Engine& e) -> void* { return &e.alarms.state[i]; });
  }
  add("AlarmsActive", VarType::Int, "", "alarmas activas, reconocidas o no",
      [](Engine& e) -> void* { return &e.alarms.active; });
  add("AlarmsUnacked", VarType::Int, "", "alarmas que esperan reconocimiento (activas o ya normales)",
      [](Engine& e) -> void* { return &e.alarms.unacked; });
  return c;
}

}  // namespace

double CatalogueEntry::read(Engine& e) const {
  void* a = address(e);
  return type == VarType::Int ? static_cast<double>(*static_cast<int*>(a)) : *static_cast<double*>(a);
}

const std::vector<CatalogueEntry>& Catalogue() {
  static const std::vector<CatalogueEntry> catalogue = Build();
  return catalogue;
}

// Linear search for the exact name, case included; nullptr when there is none. The pointer stays
// valid because the table is const once built.
const CatalogueEntry* FindVariable(std::string_view name) {
  const auto& c = Catalogue();
  auto it = std::find_if(c.begin(), c.end(), [&](const CatalogueEntry& e) { return e.name == name; });
  return it == c.end() ? nullptr : &*it;
}

std::string MeaningIn(const CatalogueEntry& entry, Lang lang) {
  if (lang == Lang::es) return entry.meaning;
  // The key uses the full flat name, so KREV2Mode is looked up as "cat.KREV2Mode".
  const std::optional<TextId> id = FindText("cat." + entry.name);
  return id ? TrIn(lang, *id) : entry.meaning;
}

Text Meaning(const CatalogueEntry& entry) { return Text(entry.meaning, MeaningIn(entry, Lang::en)); }
