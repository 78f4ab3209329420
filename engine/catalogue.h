// The variable catalogue: every public plant, controller and executive variable by its flat name
// (DrumPress, KREV2Mode, SimTime), with its type, unit and meaning. Generated from the declaration
// lists beside the modules, so it cannot drift from them. Used by the command line, CSV export and
// the browser's trend picker.
//
// The meaning declared beside each variable is the Spanish one; the English one is the text table's
// entry "cat.NAME" (lang/en.txt), one for every name of the catalogue (a test checks both ways).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"

struct Engine;

enum class VarType { Double, Int };

struct CatalogueEntry {
  std::string name;
  VarType type;
  std::string unit;  // empty for flags, counters and modes
  std::string meaning;  // in Spanish, as declared (MeaningIn gives it in either language)
  std::function<void*(Engine&)> address;

  double read(Engine& e) const;
};

// All entries: plant variables in declaration order, then the executive, then the three adaptive
// loops, then the process alarms.
const std::vector<CatalogueEntry>& Catalogue();
const CatalogueEntry* FindVariable(std::string_view name);

// An entry's meaning in a language: the declaration's in Spanish, the table's "cat.NAME" in English
// (the Spanish one should the table lack it). Meaning gives it in every language.
std::string MeaningIn(const CatalogueEntry& entry, Lang lang);
Text Meaning(const CatalogueEntry& entry);
