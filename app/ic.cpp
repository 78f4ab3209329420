/*
 * Finds saved states by name and prints them in Spanish, as a list or one at a time with the key
 * values of the plant. ResolveIc turns a typed name into a path, which ShowInitialCondition passes
 * on to the reader, while ListInitialConditions reads the built-in states and then the files of
 * the directory. A read yields either a LoadedState or a message saying why not, and both commands
 * test for that before touching the state. What was asked for goes to one stream, errors that end
 * the command to the other.
 */
#include "app/ic.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

#include "app/batch.h"
#include "console/saved_state.h"
#include "core/instruments.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".calda";

// snprintf cuts the text at 63 characters, so a huge value is shortened instead of overrunning the
// buffer.
std::string Fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// The result is used to build a std::string, which must not be given a null pointer, so a mode
// without a name becomes "?".
const char* ModeName(int mode) {
  const char* name = AdaptiveModeName(mode);
  return name ? name : "?";
}

}  // namespace

std::string DefaultIcDir() { return DefaultStateLibrary(); }

// The first match wins: for "frio" the order is ./frio, dir/frio, dir/frio.calda, so a file in the
// working directory hides one of the library. A name with a slash is taken as a path even if
// nothing exists there. With no match the name comes back as typed, for the reader to deal with.
std::string ResolveIc(const std::string& given, const std::string& dir) {
  // Passing an error_code keeps exists() from throwing; a check that fails counts as "not there".
  std::error_code ec;
  if (fs::exists(given, ec) || given.find('/') != std::string::npos) return given;
  const fs::path inDir = fs::path(dir) / given;
  if (fs::exists(inDir, ec)) return inDir.string();
  const fs::path named = fs::path(dir) / (given + kExtension);
  if (fs::exists(named, ec)) return named.string();
  return given;
}

int ListInitialConditions(const std::string& dir, std::ostream& out, std::ostream& err) {
  const Sim like;
  out << "Incorporadas al programa:\n";
  for (const BuiltinState& b : BuiltinStates()) {
    const auto read = ReadBuiltinState(b, like);
    // A built-in state that does not load gets no line.
    if (const auto* l = std::get_if<LoadedState>(&read))
      out << "  " << b.name << "  t = " << Fixed(l->state.engine.SimTime, 1) << " s  " << l->info.description << "\n";
  }
  std::error_code ec;
  // A library that was never created counts as empty, so the command still succeeds.
  if (!fs::is_directory(dir, ec)) {
    out << "La biblioteca de condiciones iniciales «" << dir << "» está vacía (el directorio no existe todavía).\n";
    return kExitDone;
  }
  const std::vector<std::string> names = StateLibraryFiles(dir, ec);
  if (ec) {
    err << "calda ic list: no se puede leer «" << dir << "»: " << ec.message() << "\n";
    return kExitBadInput;
  }
  out << "Condiciones iniciales en " << dir << ":\n";
  if (names.empty()) out << "  (ninguna)\n";
  // Each name is converted to a path here, so that stem() can drop the directory and the
  // extension.
  for (const fs::path f : names) {
    const auto read = ReadStateFile(f.string(), like);
    // An unusable file takes one line with its reason and the listing goes on; the exit code does
    // not change.
    if (const auto* why = std::get_if<std::string>(&read)) {
      out << "  " << f.stem().string() << "  no se puede usar: " << *why << "\n";
      continue;
    }
    const LoadedState& l = std::get<LoadedState>(read);
    out << "  " << f.stem().string() << "  t = " << Fixed(l.state.engine.SimTime, 1) << " s  " << l.info.origin
        << "  " << l.info.date;
    // The name stored inside is added when it differs from the file's, as after a rename.
    if (!l.info.name.empty() && l.info.name != f.stem().string()) out << "  «" << l.info.name << "»";
    if (!l.info.description.empty()) out << "  " << l.info.description;
    out << "\n";
  }
  return kExitDone;
}

int ShowInitialCondition(const std::string& given, const std::string& dir, std::ostream& out, std::ostream& err) {
  const std::string path = ResolveIc(given, dir);
  const Sim like;
  const auto read = ReadStateSource(path, like);
  if (const auto* why = std::get_if<std::string>(&read)) {
    err << "calda ic show: " << *why << "\n";
    return kExitBadInput;
  }
  // Both references point into `read`, which has to stay alive until the last row is printed.
  const LoadedState& l = std::get<LoadedState>(read);
  const Engine& e = l.state.engine;
  // "Etiqueta:" padded to one column, counting characters rather than bytes
  auto row = [&out](std::string_view label, const std::string& value) {
    std::size_t chars = 0;
    // UTF-8 continuation bytes (10xxxxxx) are not counted: "Descripción" has 12 bytes but 11
    // characters, so it gets 5 spaces.
    for (unsigned char c : label) chars += (c & 0xC0) != 0x80;
    out << label << ':' << std::string(chars < 16 ? 16 - chars : 1, ' ') << value << "\n";
  };
  row("Archivo", path);
  row("Nombre", l.info.name);
  if (!l.info.description.empty()) row("Descripción", l.info.description);
  row("Origen", l.info.origin);
  row("Fecha", l.info.date);
  row("Tiempo", "t = " + Fixed(e.SimTime, 1) + " s" +
                    (e.SimRunning ? (e.SimPaused ? " (en pausa)" : "") : " (antes de START)"));
  row("Potencia", Fixed(e.p.TurbPowerMW, 1) + " MW (demanda " + Fixed(plant::kMWPerDemand * e.p.SP_LoadCtrlUnit, 1) +
                      " MW)");
  // The temperature is held in degrees Rankine; subtracting 459.67 gives Fahrenheit.
  row("Vapor principal", Fixed(e.p.SupHtrOutPress, 1) + " psia, " + Fixed(e.p.SupHtrOutTemp - 459.67, 1) + " °F");
  row("Nivel del domo", Fixed(e.p.DrumLevel, 2));
  for (int n = 1; n <= 3; ++n) {
    const AdaptiveLoop& L = e.loop(n);
    std::string text = ModeName(L.Mode);
    // The orders of the design are printed when NoModel is zero; otherwise the row says that there
    // is no model.
    if (L.NoModel == 0) {
      text += ", modelo NA=" + std::to_string(L.Design.NA) + " NB=" + std::to_string(L.Design.NB) +
              " NK=" + std::to_string(L.Design.NK);
    } else {
      text += ", sin modelo";
    }
    row("Lazo " + std::to_string(n), text);
  }
  if (e.Test1Armed || e.Test2Armed)
    row("Prueba", std::to_string(e.Test1Armed ? 1 : 2) + ", inicio en t = " + Fixed(e.TestStartTime, 1) + " s" +
                      (e.TestDone ? " (terminada)" : ""));
  row("Alarmas activas", std::to_string(e.alarms.active));
  if (e.limitStop) row("Detenida", "por un límite: " + StopText(*e.limitStop));
  // Values missing from the state are a warning, and the command still succeeds.
  if (!l.missing.empty()) out << "Aviso: " << MissingText(l.missing) << "\n";
  return kExitDone;
}

}  // namespace app
