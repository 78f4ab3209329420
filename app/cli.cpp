#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fnmatch.h>
#include <unistd.h>
#include <regex>
#include <iomanip>
#include <iostream>

#include "app/batch.h"
#include "app/cli_docs.h"
#include "app/ic.h"
#include "app/output_file.h"
#include "app/scenario.h"
#include "console/control_names.h"
#include "app/sweep.h"
#include "app/version.h"
#include "console/CaldaPl2.h"
#include "engine/catalogue.h"
#include "app/parts.h"
#include "web/Server.h"
#include "core/text.h"
#include "ui/PanelText.h"

namespace app {

namespace {

const char* TypeName(VarType t) { return t == VarType::Int ? "int" : "double"; }

// `calda controls [PANEL]`: panels in resource-file order, each control with its id, kind, label and
// callback; then the menu items with their callbacks.
int ListControls(const ui::ResourceFile& file, const std::string& only, std::ostream& out,
                 std::ostream& err) {
  if (!only.empty() && !file.findName(only)) {
    err << TrHere(msg::ui::controls::no_panel, only) << "\n";
    return kExitBadInput;
  }
  // the panels' words in the command line's language; names, callbacks and SUBIR/BAJAR (a
  // scenario's words) as they are
  const Lang lang = CurrentLang();
  for (const ui::PanelDef& p : file.panels) {
    if (!only.empty() && p.name != only) continue;
    out << TrHere(msg::ui::controls::panel, p.name, p.resource, ui::PanelTitle(p, lang)) << "\n";
    for (const ui::ControlDef& c : p.controls) {
      out << "  " << std::setw(3) << c.id << "  " << std::left << std::setw(10) << ui::KindName(c.kind)
          << std::right << "  "
          << ui::ControlText(p, c, c.label.empty() ? ui::TextPart::Text : ui::TextPart::Label, lang);
      if (!c.unit.empty()) out << " [" << ui::ControlText(p, c, ui::TextPart::Unit, lang) << "]";
      if (!c.callback.empty()) out << "  -> " << c.callback;
      for (const NamedControl& n : NamedControls()) {
        if (HandleName(n.panel) != p.name || n.control != c.id) continue;
        switch (n.kind) {
          case NamedControl::Kind::Value: out << "  [" << n.name << " = V]"; break;
          case NamedControl::Kind::Toggle: out << "  [" << n.name << " = 0|1]"; break;
          case NamedControl::Kind::Up: out << "  [SUBIR " << n.name << "]"; break;
          case NamedControl::Kind::Down: out << "  [BAJAR " << n.name << "]"; break;
        }
      }
      out << "\n";
    }
  }
  if (only.empty()) {
    const ui::PanelDef* bar = file.findResource(file.menuBarPanel);
    out << TrHere(msg::ui::controls::menu, bar ? bar->name : "?") << "\n";
    for (const ui::MenuItemDef& m : file.menu) {
      out << "  " << std::setw(3) << m.id << "  " << ui::MenuText(m, ui::TextPart::MenuName, lang) << " > "
          << ui::MenuText(m, ui::TextPart::MenuLabel, lang) << "  -> " << m.callback << "\n";
    }
  }
  return kExitDone;
}

std::shared_ptr<const ui::ResourceFile> ResourceFileOption(const std::string& path) {
  if (path.empty()) return nullptr;
  auto file = ui::LoadResourceFile(path);
  ui::CheckCallbacks(*file, CallbackTable());
  return file;
}

}  // namespace

// Whether `name` is what `pattern` asks for: a glob (* ? [...]) over the whole name, or else a
// part of it; case aside either way.
bool Matches(const std::string& pattern, const std::string& name) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (pattern.find_first_of("*?[") != std::string::npos)
    return fnmatch(lower(pattern).c_str(), lower(name).c_str(), 0) == 0;
  return lower(name).find(lower(pattern)) != std::string::npos;
}

// The characters of a UTF-8 text ("señal" is five), for columns.
std::size_t CharCount(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// `text` followed by blanks up to `width` characters.
std::string Padded(const std::string& text, std::size_t width) {
  const std::size_t chars = CharCount(text);
  return text + std::string(width > chars ? width - chars : 0, ' ');
}

// `calda vars [PATTERN]`: the catalogue, or the variables whose name matches; the meanings in the
// command line's language (the units as declared).
int ListVars(const std::string& pattern, std::ostream& out, std::ostream& err) {
  std::vector<const CatalogueEntry*> shown;
  for (const CatalogueEntry& e : Catalogue())
    if (pattern.empty() || Matches(pattern, e.name)) shown.push_back(&e);
  if (shown.empty()) {
    err << TrHere(msg::cli::vars::no_match, pattern, VariableSuggestion(pattern)) << "\n";
    return kExitBadInput;
  }
  std::size_t width = 0;
  for (const CatalogueEntry* e : shown) width = std::max(width, e->name.size());
  for (const CatalogueEntry* ep : shown) {
    const CatalogueEntry& e = *ep;
    out << std::left << std::setw(static_cast<int>(width)) << e.name << "  " << std::setw(6) << TypeName(e.type)
        << "  " << Padded(e.unit.empty() ? "-" : e.unit, 8) << "  " << MeaningIn(e, CurrentLang()) << "\n"
        << std::right;
  }
  return kExitDone;
}

// The malfunctions an instructor can insert, by system: the name a scenario gives, what each admits,
// what it acts on, and for a drive what its greatest loss does.
void ListFaults(std::ostream& out) {
  namespace F = msg::engine::fault;
  std::size_t width = 0;
  for (const FaultDef& f : kFaults) width = std::max(width, f.id.size());
  std::optional<std::uint16_t> system;
  for (const FaultDef& f : kFaults) {
    if (f.system.index != system) {
      system = f.system.index;
      out << (&f == kFaults.data() ? "" : "\n") << TrHere(f.system) << "\n";
    }
    std::string modes;
    switch (f.kind) {
      case FaultKind::Actuator: modes = TrHere(F::list::actuator, f.lo, f.hi); break;
      case FaultKind::Transmitter: modes = TrHere(F::list::transmitter); break;
      case FaultKind::Drive: modes = TrHere(F::list::drive, f.hi); break;
    }
    out << "  " << std::left << std::setw(static_cast<int>(width)) << f.id << std::right << "  " << TrHere(f.text)
        << ": " << modes << "\n";
    if (f.trip) out << "  " << std::string(width, ' ') << "  " << TrHere(*f.trip) << "\n";
  }
}

// The help's columns counted in characters, not bytes ("NÚMERO" is six wide).
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* opt, bool positional) const override {
    const std::string name = "  " + make_option_name(opt, positional) + make_option_opts(opt);
    const std::string desc = make_option_desc(opt);
    std::string out = name;
    const std::size_t wide = CharCount(name);
    if (!desc.empty()) {
      out += wide >= column_width_ ? "\n" + std::string(column_width_, ' ') : std::string(column_width_ - wide, ' ');
      for (char c : desc) {
        out += c;
        if (c == '\n') out += std::string(column_width_, ' ');
      }
    }
    return out + "\n";
  }
};

// The help in the program's language: its labels, the help and version flags, the groups. Set
// before the subcommands are added, which take them from here.
void SpanishHelp(CLI::App& cli) {
  cli.formatter(std::make_shared<HelpFormatter>());
  const auto f = cli.get_formatter();
  for (auto [key, label] : {std::pair{"Usage", "Uso"}, {"OPTIONS", "OPCIONES"}, {"SUBCOMMAND", "ORDEN"},
                            {"SUBCOMMANDS", "ÓRDENES"}, {"Positionals", "Argumentos"},
                            {"REQUIRED", "(obligatoria)"}, {"TEXT", "TEXTO"}, {"INT", "ENTERO"}, {"UINT", "ENTERO"},
                            {"FLOAT", "NÚMERO"}, {"Needs", "Requiere"}, {"Excludes", "Excluye"}})
    f->label(key, label);
  f->column_width(34);
  cli.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
  cli.set_version_flag("--version", VersionText(), "Muestra la versión, la compilación y el compilador, y termina");
  cli.option_defaults()->group("Opciones");
  cli.get_help_ptr()->group("Opciones");
  cli.get_option("--version")->group("Opciones");
}

// A parse error in the program's language.
std::string ParseErrorText(const CLI::ParseError& e) {
  const std::string what = e.what();
  const auto after = [&](std::string_view prefix) { return what.substr(prefix.size()); };
  if (what.rfind("The following argument was not expected: ", 0) == 0)
    return "no se esperaba «" + after("The following argument was not expected: ") + "»";
  if (what.rfind("The following arguments were not expected: ", 0) == 0)
    return "no se esperaban «" + after("The following arguments were not expected: ") + "»";
  if (const auto at = what.find(" is required"); at != std::string::npos && at + 12 == what.size())
    return "falta " + what.substr(0, at) + ", que es obligatoria";
  if (const auto at = what.find(": 1 required "); at != std::string::npos) return what.substr(0, at) + ": falta su valor";
  if (what.rfind("A subcommand is required", 0) == 0) return "falta la orden (vea las ÓRDENES)";
  if (const auto at = what.find(": Value "); at != std::string::npos) {
    const auto range = what.find(" not in range ");
    if (range != std::string::npos)
      return what.substr(0, at) + ": el valor " + what.substr(at + 8, range - at - 8) + " no está entre " +
             std::regex_replace(what.substr(range + 14), std::regex(" to "), " y ");
  }
  if (const auto at = what.find(": Failed parsing "); at != std::string::npos)
    return what.substr(0, at) + ": no es un número: " + what.substr(at + 17);
  return what;
}

namespace {

// `--lang es|en` anywhere on the command line sets the language of this call (the help included,
// which is built before the rest is parsed) and is taken out of what CLI11 parses; the language
// before the call comes back after it. An unknown language is refused.
class LangOption {
 public:
  LangOption(int& argc, char**& argv) : before_(CurrentLang()) {
    for (int i = 0; i < argc; ++i) {
      const std::string_view a = argv[i];
      if (i > 0 && (a == "--lang" || a.starts_with("--lang="))) {
        std::string_view value;
        if (a == "--lang") {
          if (i + 1 >= argc) {
            error_ = TrHere(msg::cli::lang::missing);
            break;
          }
          value = argv[++i];
        } else {
          value = a.substr(7);
        }
        const auto lang = value == "es" ? std::optional(Lang::es) : value == "en" ? std::optional(Lang::en) : std::nullopt;
        if (!lang) {
          error_ = TrHere(msg::cli::lang::bad, value);
          break;
        }
        SetCurrentLang(*lang);
        continue;
      }
      kept_.push_back(argv[i]);
    }
    argc = static_cast<int>(kept_.size());
    kept_.push_back(nullptr);
    argv = kept_.data();
  }
  ~LangOption() { SetCurrentLang(before_); }
  LangOption(const LangOption&) = delete;
  LangOption& operator=(const LangOption&) = delete;
  const std::string& error() const { return error_; }

 private:
  Lang before_;
  std::vector<char*> kept_;
  std::string error_;
};

}  // namespace

int CaldaMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const LangOption lang(argc, argv);
  if (!lang.error().empty()) {
    err << lang.error() << "\n";
    return kExitBadInput;
  }
  CLI::App cli{"Calda: simulador dinámico de una planta termoeléctrica de 600 MW con domo", "calda"};
  SpanishHelp(cli);
  cli.require_subcommand(0, 1);
  std::string uirPath;
  cli.add_option("--ui", uirPath, "Otro archivo de recursos (en lugar del incorporado)")->type_name("ARCHIVO");
  std::string langShown;  // taken out before parsing (LangOption); here for the help
  cli.add_option("--lang", langShown, TrHere(msg::cli::lang::help))->type_name("es|en");
  auto command = [&cli](const char* name, const char* what) {
    CLI::App* sub = cli.add_subcommand(name, what)->group("Órdenes");
    sub->get_help_ptr()->group("Opciones");
    return sub;
  };

  RunOptions run;
  std::string testStart, testLoops, until, vars, every, op, test;
  CLI::App* runCmd = command("run", "Corrida por lotes sin navegador; escribe una tendencia CSV");
  runCmd->add_option("--op", op, "Punto de operación: 100 o 77.5 (por omisión 100)")->type_name("NÚMERO");
  std::string ic;
  runCmd->add_option("--ic", ic, "Partir de un estado guardado (condición inicial) en lugar de un punto de operación")->type_name("ARCHIVO|NOMBRE");
  runCmd->add_option("--save", run.save, "Guardar el estado en el tiempo simulado T: T:ARCHIVO (puede repetirse)")
      ->take_all()->type_name("T:ARCHIVO");
  runCmd->add_option("--test", test, "Prueba de rampa: 1 (100 % a 77.5 %) o 2 (77.5 % a 50 %)")->type_name("1|2");
  runCmd->add_option("--test-start", testStart, "Inicio de la prueba, s de tiempo simulado")->type_name("NÚMERO");
  runCmd->add_option("--test-loops", testLoops, "Lazos adaptables que participan, p. ej. 1,2,3")->type_name("LISTA");
  runCmd->add_option("--at", run.at,
                     "Acción del operador en el tiempo T (s): T:PANEL:CONTROL=VALOR, T:PANEL:CONTROL (botón), "
                     "T:CALLBACK_DE_MENU, o por nombre: T:Kp_AirCtrl=2.5, 'T:SUBIR AirCtrl', "
                     "'T:falla FDFan pérdida 30' (puede repetirse)")
      ->take_all()->type_name("T:ACCIÓN");
  std::string scenario;
  runCmd->add_option("--scenario", scenario,
                     "Archivo de escenario: su preparación y sus acciones con tiempo (las opciones de la línea de órdenes mandan)")->type_name("ARCHIVO");
  runCmd->add_option("--until", until, "Obligatoria (salvo si el escenario trae until): tiempo simulado final, s")->type_name("NÚMERO");
  runCmd->add_option("--vars", vars, "Variables del catálogo, separadas por comas")->type_name("LISTA");
  runCmd->add_option("--every", every, "Una fila cada S segundos (múltiplo de 0.1) en lugar de cada refresco")->type_name("NÚMERO");
  std::string header = "names";
  runCmd->add_option("--header", header, "Encabezado del CSV: names (NOMBRE, por omisión) o units (NOMBRE [unidad])")
      ->type_name("names|units");
  runCmd->add_flag("--from-zero", run.fromZero, "Primero una fila del estado del que parte la corrida (t = 0)");
  runCmd->add_flag("--tick-time", run.tickTime,
                   "Una columna TickTime junto a SimTime: el número de pasos por 0.1 s (SimTime es la suma de los pasos)");
  runCmd->add_flag("--progress", run.progressAsked,
                   "La línea de progreso en stderr aunque no sea una terminal (en una terminal se muestra sola)");
  runCmd->add_option("--csv", run.csv, "Archivo CSV de salida, o - para la salida estándar")->type_name("ARCHIVO");
  std::string damping;
  runCmd->add_option("--generator-damping", damping,
                     "Amortiguamiento del rotor del generador, p.u. (por omisión 0: el modelo publicado, sin él)")->type_name("NÚMERO");
  std::string mat, report;
  runCmd->add_option("--mat", mat, "También un archivo MATLAB 5 (.mat) con las mismas series")->type_name("ARCHIVO");
  runCmd->add_option("--report", report, "Informe HTML de la corrida (gráficas e índices de desempeño)")->type_name("ARCHIVO");
  runCmd->add_option("--accept", run.accept,
                     "Criterio de aceptación: la variable en su banda, NOMBRE:CENTRO±TOL[@DESDE] (p. ej. "
                     "'SupHtrOutTemp:1459.67±15@300'); su veredicto en stderr y en el informe (puede repetirse)")
      ->type_name("CRITERIO")
      ->take_all();
  std::string log;
  runCmd->add_option("--log", log, "Registro de acciones de la corrida (CSV: tick, tiempo, origen, acción, rechazo)")->type_name("ARCHIVO");

  runCmd->add_option("--save-description", run.saveDescription, "Descripción que llevan los estados guardados")->type_name("TEXTO");
  std::string icDir = DefaultIcDir();
  runCmd->add_option("--ic-dir", icDir, "Biblioteca de condiciones iniciales en la que buscar --ic NOMBRE")->type_name("DIR");

  CLI::App* icCmd = command("ic", "Biblioteca de condiciones iniciales (estados guardados)");
  icCmd->require_subcommand(1);
  CLI::App* icList = icCmd->add_subcommand("list", "Nombre, tiempo simulado, origen, fecha y descripción de cada una");
  std::string icFile;
  CLI::App* icShow = icCmd->add_subcommand("show", "Lo que dice de sí misma y los valores principales de la planta");
  icShow->add_option("ESTADO", icFile, "Archivo, o nombre en la biblioteca")->type_name("ARCHIVO|NOMBRE")->required();
  for (CLI::App* nested : {icList, icShow}) nested->get_help_ptr()->group("Opciones");
  for (CLI::App* app : {icCmd, icList, icShow})
    app->add_option("--ic-dir", icDir, "Directorio de la biblioteca (por omisión " + DefaultIcDir() + ")")->type_name("DIR");

  std::string varsPattern;
  command("vars", "Lista cada variable del catálogo con su unidad y significado")
      ->add_option("PATRÓN", varsPattern, "Solo las que lo contienen, o un patrón con * y ? (p. ej. 'KREV3*')");
  command("faults", "Lista las fallas que el instructor puede insertar, por sistema");
  std::string panel;
  CLI::App* controlsCmd = command("controls", "Lista paneles, controles, tipos, etiquetas y callbacks");
  controlsCmd->add_option("PANEL", panel, "Solo este panel (nombre del handle, p. ej. SteamPanel)");
  std::string shell;
  CLI::App* completionCmd =
      command("completion", "Escribe el completado de la shell: source <(calda completion bash)");
  completionCmd->add_option("SHELL", shell, "La shell: bash")->required()->type_name("bash");
  CLI::App* manCmd = cli.add_subcommand("manpage", "")->group("");  // the build writes calda.1 with it
  SweepOptions sweep;
  CLI::App* sweepCmd = command("sweep", "Muchas corridas en paralelo desde una matriz de escenarios (CSV)");
  sweepCmd->add_option("--matrix", sweep.matrix, "Matriz de escenarios: encabezado de opciones de calda run, una corrida por fila")
      ->required()->type_name("ARCHIVO");
  sweepCmd->add_option("--jobs", sweep.jobs, "Hilos (por omisión uno por núcleo)")->type_name("ENTERO");
  sweepCmd->add_option("--shard", sweep.shard, "Solo la porción i/N de las filas (fila r si (r - 1) mod N = i - 1)")->type_name("i/N");
  sweepCmd->add_flag("--progress", sweep.progressAsked,
                     "La línea de progreso en stderr aunque no sea una terminal (en una terminal se muestra sola)");
  sweepCmd->add_option("--out", sweep.out, "Resumen CSV, o - para la salida estándar")->type_name("ARCHIVO");
  sweepCmd->add_option("--ic-dir", sweep.icDir, "Biblioteca en la que buscar las condiciones iniciales de la columna ic")->type_name("DIR");

  web::ServeOptions serve;
  std::string serveCsv, serveVars, serveEvery;
  CLI::App* serveCmd = command("serve", "Interfaz del operador en el navegador (lo mismo que «calda» solo)");
  // the options belong to serve, and also work without the subcommand
  for (CLI::App* app : {&cli, serveCmd}) {
    app->add_option("--port", serve.port, "Puerto local del servidor, de 0 a 65535 (por omisión 8080; 0: uno libre)")
        ->check(CLI::Range(0, 65535).description(""))->type_name("ENTERO");
    app->add_option("--listen", serve.listen,
                    "Dirección en la que escuchar (por omisión 127.0.0.1; otra exige la clave que se imprime)")->type_name("DIRECCIÓN");
    app->add_flag("--open", serve.open, "Abrir la página en el navegador del escritorio");
    app->add_option("--ic-dir", icDir, "Biblioteca de condiciones iniciales del menú del instructor")->type_name("DIR");
    app->add_option("--csv", serveCsv, "Tendencia de la sesión en CSV, las mismas filas que calda run")->type_name("ARCHIVO");
    app->add_option("--vars", serveVars, "Variables de esa tendencia, separadas por comas")->type_name("LISTA");
    app->add_option("--every", serveEvery, "Una fila cada S segundos (múltiplo de 0.1) en lugar de cada refresco")->type_name("NÚMERO");
  }

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {
      cli.exit(e, out, err);
      return kExitDone;
    }
    err << "calda: " << ParseErrorText(e) << " (vea «calda --help»)\n";
    return kExitBadInput;
  }

  // the progress line goes to the program's own stderr when it is a terminal
  const bool terminal = &err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
  run.progressTerminal = terminal;
  sweep.progressTerminal = terminal;
  try {
    auto uir = ResourceFileOption(uirPath);
    // an interrupted run or sweep leaves no temporary behind
    if (*runCmd || *sweepCmd) RemoveTemporariesOnSignals();
    if (*runCmd) {
      auto given = [](CLI::App* app, const char* name, const std::string& v) {
        return app->count(name) ? std::optional<std::string>(v) : std::nullopt;
      };
      run.op = given(runCmd, "--op", op);
      run.ic = given(runCmd, "--ic", ic);
      if (run.ic) run.ic = ResolveIc(*run.ic, icDir);
      run.test = given(runCmd, "--test", test);
      run.testStart = given(runCmd, "--test-start", testStart);
      run.testLoops = given(runCmd, "--test-loops", testLoops);
      run.until = given(runCmd, "--until", until);
      run.vars = given(runCmd, "--vars", vars);
      run.every = given(runCmd, "--every", every);
      run.generatorDamping = given(runCmd, "--generator-damping", damping);
      run.scenario = given(runCmd, "--scenario", scenario);
      run.icDir = icDir;
      run.mat = given(runCmd, "--mat", mat);
      run.report = given(runCmd, "--report", report);
      run.log = given(runCmd, "--log", log);
      if (header != "names" && header != "units") {
        err << "calda run: --header: «" << header << "» no es names ni units\n";
        return kExitBadInput;
      }
      run.unitsHeader = header == "units";
      for (int i = 0; i < argc; ++i) run.commandLine += (i ? " " : "") + std::string(argv[i]);
      run.uir = uir;
      if (!uirPath.empty()) run.uirPath = uirPath;
      return RunBatch(run, out, err);
    }
    if (*sweepCmd) return RunSweep(sweep, out, err);
    if (*icList) return ListInitialConditions(icDir, out, err);
    if (*icShow) return ShowInitialCondition(icFile, icDir, out, err);
    if (cli.got_subcommand("vars")) return ListVars(varsPattern, out, err);
    if (*completionCmd) {
      if (shell != "bash") {
        err << "calda completion: solo hay completado para bash (no «" << shell << "»)\n";
        return kExitBadInput;
      }
      out << BashCompletion(cli);
      return kExitDone;
    }
    if (*manCmd) {
      out << ManPage(cli);
      return kExitDone;
    }
    if (cli.got_subcommand("faults")) {
      ListFaults(out);
      return kExitDone;
    }
    if (*controlsCmd) {
      return ListControls(uir ? *uir : *ui::EmbeddedResourceFile(), panel, out, err);
    }
    auto server = Server();
    if (const auto* why = std::get_if<std::string>(&server)) {
      err << "calda: " << *why << "\n";
      return kExitBadInput;
    }
    const ServeFunction serveWith = std::get<ServeFunction>(server);
    auto sim = uir ? std::make_unique<Sim>(uir) : std::make_unique<Sim>();
    serve.icDir = icDir;
    if (serveCsv.empty()) {
      if (!serveVars.empty() || !serveEvery.empty()) {
        err << "calda: --vars y --every de la interfaz requieren --csv ARCHIVO\n";
        return kExitBadInput;
      }
      return serveWith(*sim, serve, out, err);
    }
    // the session's trend: the columns and the period checked as calda run checks them
    RunOptions trend;
    trend.until = "0";
    if (!serveVars.empty()) trend.vars = serveVars;
    if (!serveEvery.empty()) trend.every = serveEvery;
    auto prepared = PrepareRun(trend);
    if (auto* why = std::get_if<std::string>(&prepared)) {
      err << "calda: " << *why << "\n";
      return kExitBadInput;
    }
    if (serveCsv != "-") {
      if (auto why = CheckOutput(serveCsv)) {
        err << "calda: --csv: no se puede escribir «" << serveCsv << "»: " << *why << "\n";
        return kExitBadInput;
      }
    }
    if (serveCsv == "-") {
      err << "calda: --csv: la interfaz escribe en la salida estándar sus mensajes; dé un archivo\n";
      return kExitBadInput;
    }
    OutputFile file(serveCsv);
    if (!file.error().empty()) {
      err << "calda: --csv: no se puede escribir «" << serveCsv << "»: " << file.error() << "\n";
      return kExitBadInput;
    }
    serve.trend = &file.stream();
    serve.trendColumns = std::get<PreparedRun>(prepared).columns;
    serve.trendEvery = std::get<PreparedRun>(prepared).every;
    // a server that never started leaves no file; one that served leaves its whole trend
    const int status = serveWith(*sim, serve, out, err);
    if (status != 0) return status;
    if (const std::string why = file.finish(); !why.empty()) {
      err << "calda: --csv: no se pudo escribir «" << serveCsv << "»: " << why << "\n";
      return kExitBadInput;
    }
    return status;
  } catch (const ui::ResourceError& e) {
    err << "calda: " << e.what() << "\n";
    return kExitBadInput;
  }
}

}  // namespace app
