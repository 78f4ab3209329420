// Writes the manual's catalogue chapter (docs/LANG/catalogue.md) from the catalogue itself:
// `calda_catalogue_md es|en`. Each variable with its type, unit and meaning, grouped by the module
// that writes it, and the panels that show it (from the display refresh's table). A test checks
// that the chapters in docs/ are what this writes (`make docs` writes them again).
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/CaldaPl2.h"
#include "console/control_names.h"
#include "core/Plant.h"
#include "core/text.h"
#include "engine/Engine.h"
#include "engine/catalogue.h"

namespace {

// One section of the chapter. `names` holds the rows in the order they are printed, and a module
// left without names gets neither a line in the contents nor a section.
struct Module {
  std::string id;     // its anchor: module-ID
  std::string title;  // a heading of the chapter
  std::string file;   // where its writer is
  std::vector<std::string> names;
};

// The chapter's fixed words in one language. kEs and kEn fill it by position and every field has
// the same type, so a field added or moved here must be added or moved in both: the compiler would
// accept the mismatch and the words would land in the wrong place.
struct Says {
  const char* title;
  const char* intro;
  const char* made;
  const char* name;
  const char* type;
  const char* unit;
  const char* meaning;
  const char* panels;
  const char* writer;
  const char* exec;
  const char* loops;
  const char* alarms;
};

constexpr Says kEs = {
    "Catálogo de variables",
    "Cada variable pública de la planta, de los lazos y del ejecutivo, con el nombre que usan `--vars`, "
    "los archivos CSV y MAT, los escenarios y el módulo de Python; su tipo, su unidad y su significado, "
    "agrupadas por el módulo que las escribe, y los paneles que las muestran. `calda vars` da la misma "
    "lista en la terminal.",
    "Esta página la escribe el programa a partir de su catálogo (`make docs`); no se edita a mano.",
    "Nombre", "Tipo", "Unidad", "Significado", "Paneles", "Lo escribe", "El ejecutivo: reloj, marcha y prueba",
    "Los tres lazos adaptables (KREV1…KREV3)", "Las alarmas del proceso"};
constexpr Says kEn = {
    "Variable catalogue",
    "Every public variable of the plant, the loops and the executive, by the name that `--vars`, CSV and "
    "MAT files, scenarios and the Python module use; its type, its unit and its meaning, grouped by the "
    "module that writes it, and the panels that show it. `calda vars` gives the same list on the terminal.",
    "The program writes this page from its catalogue (`make docs`); it is not edited by hand.",
    "Name", "Type", "Unit", "Meaning", "Panels", "Written by", "The executive: clock, run and test",
    "The three adaptive loops (KREV1…KREV3)", "The process alarms"};

// A module's variables, by its declaration list, in the catalogue's order.
std::vector<Module> Modules(const Says& says) {
  std::vector<Module> out;
  // The keys are the spelled names of the list macros, because CALDA_DOC_LIST turns each one into
  // a string with #LIST. A list in CALDA_PLANT_VAR_LISTS that has no row here makes `where.at`
  // throw std::out_of_range, which nothing in this program catches.
  const std::map<std::string, std::pair<std::string, std::string>> where = {
      {"SUPPLY_VARS", {"supply", "plant/supply.h"}},
      {"AIR2_VARS", {"Air2", "plant/Air2.cpp"}},
      {"SHTR2_VARS", {"Shtr2", "plant/Shtr2.cpp"}},
      {"HPT2_VARS", {"Hpt2", "plant/Hpt2.cpp"}},
      {"RHTR2_VARS", {"Rhtr2", "plant/Rhtr2.cpp"}},
      {"ILPT2_VARS", {"Ilpt2", "plant/Ilpt2.cpp"}},
      {"GENR2_VARS", {"Genr2", "plant/Genr2.cpp"}},
      {"CNDR2_VARS", {"Cndr2", "plant/Cndr2.cpp"}},
      {"BOIL2_VARS", {"Boil2", "plant/Boil2.cpp"}},
      {"FWTR2_VARS", {"Fwtr2", "plant/Fwtr2.cpp"}},
      {"C_SH2_VARS", {"C_sh2", "adaptive/C_sh2.cpp"}},
      {"C_BR2_VARS", {"C_br2", "control/C_br2.cpp"}},
      {"C_TR2_VARS", {"C_tr2", "control/C_tr2.cpp"}},
      {"C_RH2_VARS", {"C_rh2", "control/C_rh2.cpp"}},
      {"C_CN_VARS", {"c_cn", "control/c_cn.cpp"}},
      {"C_FW_VARS", {"c_fw", "control/c_fw.cpp"}},
      {"C_FT_VARS", {"c_ft", "adaptive/c_ft.cpp"}},
      {"C_FN_VARS", {"c_fn", "control/c_fn.cpp"}},
      {"ADAPTIVE_OUTPUT_VARS", {"AdaptiveStep", "adaptive/AdaptiveStep.cpp"}},
      {"FAULT_VARS", {"malfunctions", "engine/malfunctions.cpp"}},
  };
  // Where the list macros below append. It points into the last element of `out`, and a push_back
  // on `out` may move the elements, so it has to be set again after each new module and before the
  // next name.
  std::vector<std::string>* names = nullptr;
  const auto start = [&](const char* list) {
    const auto& [title, file] = where.at(list);
    out.push_back({title, title, file, {}});
    names = &out.back().names;
  };
// A state gives two rows, its own name and the same name with a "d" in front: a state X adds "X"
// and then "dX", the two literals being joined by the preprocessor and compiler. Any other
// variable gives one row.
#define CALDA_DOC_STATE(name, index, unit, meaning) \
  names->push_back(#name);                        \
  names->push_back("d" #name);
#define CALDA_DOC_VAR(type, name, initial, unit, meaning) names->push_back(#name);
// Opens a module for the list, then expands the list with the two macros above, so the names enter
// in the order of declaration. `start` must come first, since it sets `names`.
#define CALDA_DOC_LIST(LIST) \
  start(#LIST);              \
  LIST(CALDA_DOC_STATE, CALDA_DOC_VAR)
  CALDA_PLANT_VAR_LISTS(CALDA_DOC_LIST)
#undef CALDA_DOC_LIST
  out.push_back({"executive", says.exec, "engine/tick.cpp", {}});
  // EXEC_VARS has no row in `where`, so its module is opened by hand and `names` is moved to it
  // here; otherwise the names would go on to the last plant module.
  names = &out.back().names;
  EXEC_VARS(CALDA_DOC_STATE, CALDA_DOC_VAR)
#undef CALDA_DOC_VAR
#undef CALDA_DOC_STATE
  // the rest of the catalogue, in its order: the loops' fields, then the alarms
  std::set<std::string> placed;
  // Collected before the two closing modules exist, so that the pass over the catalogue takes just
  // the names no list above has claimed.
  for (const Module& m : out) placed.insert(m.names.begin(), m.names.end());
  Module loops{"adaptive-loops", says.loops, "adaptive/AdaptiveStep.cpp", {}};
  Module alarms{"alarms", says.alarms, "engine/alarms.cpp", {}};
  for (const CatalogueEntry& e : Catalogue()) {
    // What is left is split by name alone: a KREV prefix goes to the loops and everything else to
    // the alarms. A new catalogue variable that is in none of the lists above therefore appears
    // among the alarms.
    if (placed.count(e.name)) continue;
    (e.name.starts_with("KREV") ? loops : alarms).names.push_back(e.name);
  }
  out.push_back(std::move(loops));
  out.push_back(std::move(alarms));
  return out;
}

// A table cell: no line break, no column bar.
std::string Cell(std::string s) {
  std::string out;
  // Going byte by byte does not break accented letters: in UTF-8 no byte of a multi-byte character
  // equals '|' or a line break.
  for (char c : s) {
    if (c == '|') out += "\\|";
    else if (c == '\n') out += ' ';
    else out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // With no argument or too many, argv[1] is not parsed. The usage goes to stderr and the status
  // is 2 before anything reaches stdout, where the chapter itself is written.
  const std::optional<Lang> lang = argc == 2 ? ParseLang(argv[1]) : std::nullopt;
  if (!lang) {
    std::cerr << "uso: calda_catalogue_md es|en\n";
    return 2;
  }
  const Says& says = *lang == Lang::en ? kEn : kEs;

  // the panels that show each variable
  std::map<std::string, std::set<std::string>> shownOn;
  // Turns the display's table round, from rows that name a variable to variables with their
  // panels. The set keeps a panel once even if it shows the variable in several rows, and sorts
  // the names, so the order of the rows does not affect the chapter.
  for (const DisplayRow& row : DisplayRows())
    if (!row.name.empty()) shownOn[std::string(row.name)].insert(std::string(HandleName(row.panel)));

  std::cout << "# " << says.title << "\n\n" << says.intro << "\n\n> " << says.made << "\n\n";
  const std::vector<Module> modules = Modules(says);
  for (const Module& m : modules) {
    // The same test stands in the loop that writes the sections; the two must agree, or the
    // contents would link to an anchor that is not there.
    if (m.names.empty()) continue;
    std::cout << "- [" << m.title << "](#module-" << m.id << ")\n";
  }
  for (const Module& m : modules) {
    if (m.names.empty()) continue;
    std::cout << "\n<a id=\"module-" << m.id << "\"></a>\n\n## " << m.title << "\n\n"
              << says.writer << ": `" << m.file << "`\n\n";
    std::cout << "| " << says.name << " | " << says.type << " | " << says.unit << " | " << says.meaning << " | "
              << says.panels << " |\n|---|---|---|---|---|\n";
    for (const std::string& name : m.names) {
      // A listed name that the catalogue does not hold is left out of the table.
      const CatalogueEntry* e = FindVariable(name);
      if (!e) continue;
      std::string panels;
      // For a variable on no panel, operator[] adds an empty set and the cell stays blank. Two
      // panels A and B give "[A](panels.md#A), [B](panels.md#B)".
      for (const std::string& p : shownOn[name])
        panels += (panels.empty() ? "" : ", ") + std::string("[") + p + "](panels.md#" + p + ")";
      std::cout << "| <a id=\"" << name << "\"></a>`" << name << "` | " << (e->type == VarType::Int ? "int" : "double")
                << " | " << Cell(e->unit) << " | " << Cell(MeaningIn(*e, *lang)) << " | " << panels << " |\n";
    }
  }
  return 0;
}
