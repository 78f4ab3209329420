/*
 * Turns a simulation into a value, that value into text, and back. CaptureState and RestoreState
 * copy between a Sim and a SimState, while StateText and ParseStateText run the same three Visit
 * walks over a SimState, one with a writer and the other with a reader, so an entry added to a
 * walk is both saved and loaded. Files and built-in texts both go through ParseStateText, whose
 * StateError the Read functions turn into a returned message. Reading leaves the running
 * simulation alone; its state changes only when the result is given to RestoreState.
 */
#include "console/saved_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <sstream>

#include "console/CaldaPl2.h"
#include "core/text.h"
#include "engine/engine_state.h"
#include "engine/state_file.h"

namespace builtin_ic {
extern const std::string_view kEmbeddedIc50;
}

namespace {

// Controls whose value is no state: a button's, a fixed text's, the timer's.
bool HoldsValue(ui::ControlKind k) {
  // A strip chart has no single value either: VisitPanels saves its history under the chart
  // entries instead.
  return k != ui::ControlKind::Button && k != ui::ControlKind::Text && k != ui::ControlKind::Timer &&
         k != ui::ControlKind::StripChart;
}

void VisitPanels(std::vector<ui::Runtime::SavedPanel>& panels, StateVisitor& v) {
  for (ui::Runtime::SavedPanel& p : panels) {
    // Names are built from the panel's name and the control's id, so renaming a panel or
    // renumbering a control turns the entries of older files into unknown ones, which
    // ParseStateText refuses.
    const std::string q = "panel." + p.name + ".";
    VisitFlag(v, q + "visible", p.visible);
    for (ui::Runtime::SavedControl& c : p.controls) {
      const std::string r = q + std::to_string(c.id) + ".";
      const ui::ControlKind kind = c.kind;
      if (HoldsValue(kind)) v.real(r + "value", c.value);
      VisitFlag(v, r + "enabled", c.enabled);
      if (kind == ui::ControlKind::StripChart) {
        v.reals(r + "chart.values", c.chart);
        v.reals(r + "chart.times", c.stamps);
        v.reals(r + "chart.references", c.refs);
        v.counter(r + "chart.total", c.total);
      }
    }
  }
}

void VisitInfo(StateInfo& info, StateVisitor& v) {
  v.text("info.name", info.name);
  v.text("info.description", info.description);
  v.text("info.origin", info.origin);
  v.text("info.date", info.date);
}

// "A, B, C y 7 más": the first `shown` names, and how many more.
std::string FirstNames(const std::vector<std::string>& names, std::size_t shown) {
  std::string list;
  for (std::size_t i = 0; i < names.size() && i < shown; ++i) list += (i ? ", " : "") + names[i];
  // With 12 names and `shown` = 10, the list holds ten and the message adds the count 2.
  if (names.size() > shown) list = TrHere(msg::console::state::and_more, list, names.size() - shown);
  return list;
}

// What could not be done with the file at `path` (`what`), and the system's reason (errno).
std::string Reason(TextId what, const std::string& path) {
  // Taken first, because building the message may itself change errno; for the same reason callers
  // ask for the reason before they clean up.
  const int error = errno;
  return TrHere(what, path, std::strerror(error));
}

}  // namespace

SimState CaptureState(const Sim& s) { return SimState{static_cast<const Engine&>(s), s.ui.savedState()}; }

std::optional<std::string> RestoreState(Sim& s, const SimState& state) {
  // The panels go first because they can be refused; returning here leaves the engine as it was.
  if (auto why = s.ui.restoreState(state.panels)) return why;
  // The assignment below overwrites the whole Engine part, these three members included, so they
  // are set aside and put back.
  const auto order = s.stageOrder;
  const auto ranges = s.rangeLimits;
  const auto holdups = s.holdupLimits;
  static_cast<Engine&>(s) = state.engine;
  s.stageOrder = order;
  s.rangeLimits = ranges;
  s.holdupLimits = holdups;
  return std::nullopt;
}

std::string StateText(const SimState& state, const StateInfo& info) {
  // the walk takes the values by reference; the writer only reads them
  SimState copy = state;
  StateInfo about = info;
  StateWriter w;
  // part of the format, like its first line: the same in every language
  w.comment("Calda: estado guardado de una simulación (un valor por línea; la última línea lo comprueba)");
  VisitInfo(about, w);
  VisitEngineState(copy.engine, w);
  VisitPanels(copy.panels, w);
  return w.finish();
}

LoadedState ParseStateText(std::string_view text, const Sim& like) {
  StateReader r(text);
  // the defaults: a simulation as the program sets it up, before any operating point
  Sim fresh(like.ui.sharedFile());
  if (ProgramSetUp(fresh) == -1) throw StateError(TrHere(msg::console::state::no_panels, fresh.ui.lastCallError()));
  // Every value starts at its default, so a variable the text lacks keeps it and is only listed in
  // `missing`.
  LoadedState out{CaptureState(fresh), {}, {}};
  VisitInfo(out.info, r);
  VisitEngineState(out.state.engine, r);
  VisitPanels(out.state.panels, r);
  // Asked after the walks, since the names they visit are what makes an entry of the text known.
  const std::vector<std::string> unknown = r.unknown();
  if (!unknown.empty()) {
    throw StateError(TrHere(msg::console::state::unknown, FirstNames(unknown, 10)));
  }
  // The info entries only describe the state, so a text without info.date, say, is not reported as
  // incomplete.
  for (const std::string& m : r.missing())
    if (m.rfind("info.", 0) != 0) out.missing.push_back(m);
  return out;
}

std::string NowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

std::optional<std::string> WriteStateFile(const std::string& path, const SimState& state, const StateInfo& info) {
  const std::string text = StateText(state, info);
  // Being in the same directory keeps the temporary file on the same file system as `path`, which
  // rename needs.
  std::string tmp = path + ".tmp-XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return Reason(msg::console::state::cannot_write_beside, path);
  std::size_t done = 0;
  // One write may take only part of the text: `done` advances by what was accepted and the next
  // call resumes there. An interrupted call is repeated.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::string why = Reason(msg::console::state::write_failed, path);
      ::close(fd);
      ::unlink(tmp.c_str());
      return why;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string why = Reason(msg::console::state::sync_failed, path);
    ::unlink(tmp.c_str());
    return why;
  }
  // mkstemp makes the file readable by its owner only; a saved state is an ordinary document
  ::chmod(tmp.c_str(), 0644);
  // Until this succeeds, `path` keeps its former content; the rename then replaces it in one step.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = Reason(msg::console::state::write_failed, path);
    ::unlink(tmp.c_str());
    return why;
  }
  return std::nullopt;
}

std::variant<LoadedState, std::string> ReadStateFile(const std::string& path, const Sim& like) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Reason(msg::console::state::cannot_open, path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Reason(msg::console::state::read_failed, path);
  try {
    return ParseStateText(text.str(), like);
  } catch (const StateError& e) {
    return TrHere(msg::console::state::file_error, path, e.what());
  }
}

std::string MissingText(const std::vector<std::string>& missing) {
  if (missing.empty()) return {};
  // With 11 missing, the message gets the count 11, eight names and "3 more".
  return TrHere(missing.size() == 1 ? msg::console::state::missing_one : msg::console::state::missing_many,
                missing.size(), FirstNames(missing, 8));
}

std::span<const BuiltinState> BuiltinStates() {
  // Static, so the span and the pointers from FindBuiltinState stay valid after the call.
  static const BuiltinState kStates[] = {{"carga-50", builtin_ic::kEmbeddedIc50}};
  return kStates;
}

const BuiltinState* FindBuiltinState(std::string_view name) {
  for (const BuiltinState& b : BuiltinStates())
    if (b.name == name) return &b;
  return nullptr;
}

std::variant<LoadedState, std::string> ReadBuiltinState(const BuiltinState& b, const Sim& like) {
  try {
    return ParseStateText(b.text, like);
  } catch (const StateError& e) {
    return TrHere(msg::console::state::builtin_error, b.name, e.what());
  }
}

std::variant<LoadedState, std::string> ReadStateSource(const std::string& given, const Sim& like) {
  std::error_code ec;
  // An existing file wins over a built-in state of the same name. A name that is neither goes on
  // to ReadStateFile, which reports that it cannot be opened.
  if (!std::filesystem::exists(given, ec))
    if (const BuiltinState* b = FindBuiltinState(given)) return ReadBuiltinState(*b, like);
  return ReadStateFile(given, like);
}

std::vector<std::string> StateLibraryFiles(const std::string& dir, std::error_code& ec) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  ec.clear();
  if (!fs::is_directory(dir, ec)) return files;
  // Subdirectories are not searched, and the extension must match exactly, lower case included.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".calda") files.push_back(entry.path().string());
  // Directory iteration has no fixed order.
  std::sort(files.begin(), files.end());
  return files;
}

std::string DefaultStateLibrary() {
  // A relative or empty XDG_DATA_HOME is passed over for HOME; with neither usable, the library is
  // relative to the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/calda/ic";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/calda/ic";
  return "calda-ic";
}
