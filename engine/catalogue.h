// The variable catalogue: every public plant, controller and executive variable by its flat name
// (DrumPress, KREV2Mode, SimTime), with its type, unit and meaning. Generated from the declaration
// lists beside the modules, so it cannot drift from them. Used by the command line, CSV export and
// the browser's trend picker.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Engine;

enum class VarType { Double, Int };

struct CatalogueEntry {
  std::string name;
  VarType type;
  std::string unit;  // empty for flags, counters and modes
  std::string meaning;
  std::function<void*(Engine&)> address;

  double read(Engine& e) const;
};

// All entries: plant variables in declaration order, then the executive, then the three adaptive
// loops, then the process alarms.
const std::vector<CatalogueEntry>& Catalogue();
const CatalogueEntry* FindVariable(std::string_view name);
