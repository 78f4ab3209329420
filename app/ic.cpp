/*
 * Finds saved simulator states by path or library name, and prints them either as a list or one at
 * a time as a labelled sheet. The listing reads the built-in states first, then the files of the
 * directory, and gives each readable one a single line. The detailed view first turns its argument
 * into a path with the same lookup that accepts the names the listing prints. Both views pass a
 * default-constructed Sim to the readers, which give back either a loaded state or a text saying
 * why there is none. Reports go to `out`, command failures to `err`, and the exit code tells them
 * apart.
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
#include "core/text.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kExtension = ".calda";

std::string Fixed(double v, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// An adaptive loop's mode as the report names it.
std::string ModeName(int mode) {
  // Ordered by mode number starting at 1, so mode 1 takes entry 0 and mode 5 the last.
  // AdaptiveModeName guards the index: a mode it accepts without an entry here would read past the
  // array.
  static constexpr TextId kNames[] = {msg::app::report::mode_identification, msg::app::report::mode_adaptive,
                                      msg::app::report::mode_fixed, msg::app::report::mode_pid,
                                      msg::app::report::mode_manual};
  return AdaptiveModeName(mode) ? TrHere(kNames[mode - 1]) : "?";
}

}  // namespace

std::string DefaultIcDir() { return DefaultStateLibrary(); }

// The first match wins: for "warm" it tries warm as a path, then dir/warm, then dir/warm.calda. A
// file in the working directory therefore hides a library state of the same name, and anything
// with a slash skips the library. With no match the text comes back unchanged, leaving the reader
// to accept or refuse it.
std::string ResolveIc(const std::string& given, const std::string& dir) {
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
  out << TrHere(msg::app::ic::built_in) << "\n";
  for (const BuiltinState& b : BuiltinStates()) {
    const auto read = ReadBuiltinState(b, like);
    if (const auto* l = std::get_if<LoadedState>(&read))
      out << "  " << b.name << "  t = " << Fixed(l->state.engine.SimTime, 1) << " s  " << l->info.description << "\n";
  }
  std::error_code ec;
  // A library directory that does not exist yet counts as an empty library, not a failure, so the
  // command still succeeds.
  if (!fs::is_directory(dir, ec)) {
    out << TrHere(msg::app::ic::library_empty, dir) << "\n";
    return kExitDone;
  }
  const std::vector<std::string> names = StateLibraryFiles(dir, ec);
  if (ec) {
    err << "calda ic list: " << TrHere(msg::app::ic::cannot_read, dir, ec.message()) << "\n";
    return kExitBadInput;
  }
  out << TrHere(msg::app::ic::library, dir) << "\n";
  if (names.empty()) out << TrHere(msg::app::ic::none) << "\n";
  for (const fs::path f : names) {
    const auto read = ReadStateFile(f.string(), like);
    // One unreadable file costs only its own line: the reason is printed in place, the loop goes
    // on and the exit code stays kExitDone.
    if (const auto* why = std::get_if<std::string>(&read)) {
      out << "  " << f.stem().string() << "  " << TrHere(msg::app::ic::unusable, *why) << "\n";
      continue;
    }
    const LoadedState& l = std::get<LoadedState>(read);
    out << "  " << f.stem().string() << "  t = " << Fixed(l.state.engine.SimTime, 1) << " s  " << l.info.origin
        << "  " << l.info.date;
    // The name stored inside the state can differ from the file's, for instance after the file is
    // renamed; it is shown only then.
    if (!l.info.name.empty() && l.info.name != f.stem().string())
      out << "  " << TrHere(msg::app::ic::other_name, l.info.name);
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
  const LoadedState& l = std::get<LoadedState>(read);
  const Engine& e = l.state.engine;
  // "Etiqueta:" padded to one column, counting characters rather than bytes
  auto row = [&out](TextId id, const std::string& value, int n = 0) {
    const std::string label = TrHere(id, n);  // n: the loop's number, for "Lazo N"
    std::size_t chars = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é", two bytes long,
    // counts as one character.
    for (unsigned char c : label) chars += (c & 0xC0) != 0x80;
    // Values start after 17 characters: a 6-character label gets the colon and 10 spaces. Labels
    // of 16 characters or more keep one space, which also stops the unsigned subtraction from
    // wrapping.
    out << label << ':' << std::string(chars < 16 ? 16 - chars : 1, ' ') << value << "\n";
  };
  row(msg::app::ic::file, path);
  row(msg::app::ic::name, l.info.name);
  if (!l.info.description.empty()) row(msg::app::ic::description_label, l.info.description);
  row(msg::app::ic::origin, l.info.origin);
  row(msg::app::ic::date, l.info.date);
  // The pause flag matters only while SimRunning is set; otherwise the before-start note appears
  // whatever the flag holds.
  row(msg::app::ic::time, "t = " + Fixed(e.SimTime, 1) + " s" +
                              (e.SimRunning ? (e.SimPaused ? TrHere(msg::app::ic::paused) : "")
                                            : TrHere(msg::app::ic::before_start)));
  row(msg::app::ic::power, TrHere(msg::app::ic::power_value, Fixed(e.p.TurbPowerMW, 1),
                                  Fixed(plant::kMWPerDemand * e.p.SP_LoadCtrlUnit, 1)));
  // The temperature is held in degrees Rankine; subtracting 459.67 gives Fahrenheit, so 1459.67
  // prints as 1000.0.
  row(msg::app::ic::main_steam, Fixed(e.p.SupHtrOutPress, 1) + " psia, " + Fixed(e.p.SupHtrOutTemp - 459.67, 1) + " °F");
  row(msg::app::ic::drum_level, Fixed(e.p.DrumLevel, 2));
  for (int n = 1; n <= 3; ++n) {
    const AdaptiveLoop& L = e.loop(n);
    std::string text = ModeName(L.Mode);
    if (L.NoModel == 0) {
      text += TrHere(msg::app::ic::model, L.Design.NA, L.Design.NB, L.Design.NK);
    } else {
      text += TrHere(msg::app::ic::no_model);
    }
    row(msg::app::ic::loop, text, n);
  }
  // If both flags are set, test 1 is the one reported.
  if (e.Test1Armed || e.Test2Armed)
    row(msg::app::ic::test, TrHere(msg::app::ic::test_value, e.Test1Armed ? 1 : 2, Fixed(e.TestStartTime, 1)) +
                                (e.TestDone ? TrHere(msg::app::ic::test_done) : ""));
  row(msg::app::ic::active_alarms, std::to_string(e.alarms.active));
  if (e.limitStop) row(msg::app::ic::stopped, TrHere(msg::app::ic::stopped_value, StopText(*e.limitStop)));
  // Missing items only add a warning to the report; the state is still shown and the command
  // succeeds.
  if (!l.missing.empty()) out << TrHere(msg::app::ic::warning, MissingText(l.missing)) << "\n";
  return kExitDone;
}

}  // namespace app
