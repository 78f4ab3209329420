#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <iostream>

#include "app/batch.h"
#include "app/ic.h"
#include "app/output_file.h"
#include "app/sweep.h"
#include "console/CaldaPl2.h"
#include "engine/catalogue.h"
#include "web/Server.h"

namespace app {

namespace {

const char* TypeName(VarType t) { return t == VarType::Int ? "int" : "double"; }

// `calda controls [PANEL]`: panels in resource-file order, each control with its id, kind, label and
// callback; then the menu items with their callbacks.
int ListControls(const ui::ResourceFile& file, const std::string& only, std::ostream& out,
                 std::ostream& err) {
  if (!only.empty() && !file.findName(only)) {
    err << "calda controls: no existe el panel «" << only << "»\n";
    return kExitBadInput;
  }
  for (const ui::PanelDef& p : file.panels) {
    if (!only.empty() && p.name != only) continue;
    out << p.name << " (recurso " << p.resource << "): " << p.title << "\n";
    for (const ui::ControlDef& c : p.controls) {
      out << "  " << std::setw(3) << c.id << "  " << std::left << std::setw(10) << ui::KindName(c.kind)
          << std::right << "  " << (c.label.empty() ? c.text : c.label);
      if (!c.unit.empty()) out << " [" << c.unit << "]";
      if (!c.callback.empty()) out << "  -> " << c.callback;
      out << "\n";
    }
  }
  if (only.empty()) {
    out << "menú (en " << (file.findResource(file.menuBarPanel) ? file.findResource(file.menuBarPanel)->name : "?")
        << ")\n";
    for (const ui::MenuItemDef& m : file.menu) {
      out << "  " << std::setw(3) << m.id << "  " << m.menu << " > " << m.label << "  -> " << m.callback << "\n";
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

void ListVars(std::ostream& out) {
  std::size_t width = 0;
  for (const CatalogueEntry& e : Catalogue()) width = std::max(width, e.name.size());
  for (const CatalogueEntry& e : Catalogue()) {
    out << std::left << std::setw(static_cast<int>(width)) << e.name << "  " << std::setw(6) << TypeName(e.type)
        << "  " << std::setw(8) << (e.unit.empty() ? "-" : e.unit) << "  " << e.meaning << "\n"
        << std::right;
  }
}

// The malfunctions an instructor can insert, by system: the name a scenario gives, what each admits,
// what it acts on, and for a drive what its greatest loss does.
void ListFaults(std::ostream& out) {
  std::size_t width = 0;
  for (const FaultDef& f : kFaults) width = std::max(width, f.id.size());
  std::string_view system;
  for (const FaultDef& f : kFaults) {
    if (f.system != system) {
      system = f.system;
      out << (&f == kFaults.data() ? "" : "\n") << system << "\n";
    }
    std::string modes;
    char range[64];
    switch (f.kind) {
      case FaultKind::Actuator:
        std::snprintf(range, sizeof range, "%g a %g", f.lo, f.hi);
        modes = "atascada | a POS ritmo R (POS de " + std::string(range) + ")";
        break;
      case FaultKind::Transmitter: modes = "sesgo V | deriva V | congelada"; break;
      case FaultKind::Drive:
        std::snprintf(range, sizeof range, "%g", f.hi);
        modes = "pérdida P (hasta " + std::string(range) + " %)";
        break;
    }
    out << "  " << std::left << std::setw(static_cast<int>(width)) << f.id << std::right << "  " << f.text << ": "
        << modes << "\n";
    if (!f.trip.empty()) out << "  " << std::string(width, ' ') << "  " << f.trip << "\n";
  }
}

int CaldaMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  CLI::App cli{"Calda: simulador dinámico de una planta termoeléctrica de 600 MW con domo", "calda"};
  cli.require_subcommand(0, 1);
  std::string uirPath;
  cli.add_option("--ui", uirPath, "Otro archivo de recursos (en lugar del incorporado)");

  RunOptions run;
  std::string testStart, testLoops, until, vars, every, op, test;
  CLI::App* runCmd = cli.add_subcommand("run", "Corrida por lotes sin navegador; escribe una tendencia CSV");
  runCmd->add_option("--op", op, "Punto de operación: 100 o 77.5 (por omisión 100)");
  std::string ic;
  runCmd->add_option("--ic", ic, "Partir de un estado guardado (condición inicial) en lugar de un punto de operación");
  runCmd->add_option("--save", run.save, "Guardar el estado en el tiempo simulado T: T:ARCHIVO (puede repetirse)")
      ->take_all();
  runCmd->add_option("--test", test, "Prueba de rampa: 1 (100 % a 77.5 %) o 2 (77.5 % a 50 %)");
  runCmd->add_option("--test-start", testStart, "Inicio de la prueba, s de tiempo simulado");
  runCmd->add_option("--test-loops", testLoops, "Lazos adaptables que participan, p. ej. 1,2,3");
  runCmd->add_option("--at", run.at,
                     "Acción del operador: T:PANEL:CONTROL=VALOR, T:PANEL:CONTROL (botón) o "
                     "T:CALLBACK_DE_MENU")
      ->take_all();
  std::string scenario;
  runCmd->add_option("--scenario", scenario,
                     "Archivo de escenario: su preparación y sus acciones con tiempo (las opciones de la línea de órdenes mandan)");
  runCmd->add_option("--until", until, "Tiempo simulado final, s (obligatorio, salvo si el escenario lo trae)");
  runCmd->add_option("--vars", vars, "Variables del catálogo, separadas por comas");
  runCmd->add_option("--every", every, "Una fila cada S segundos (múltiplo de 0.1) en lugar de cada refresco");
  runCmd->add_option("--csv", run.csv, "Archivo CSV de salida, o - para la salida estándar");
  std::string damping;
  runCmd->add_option("--generator-damping", damping,
                     "Amortiguamiento del rotor del generador, p.u. (por omisión 0: el modelo publicado, sin él)");
  std::string mat, report;
  runCmd->add_option("--mat", mat, "También un archivo MATLAB 5 (.mat) con las mismas series");
  runCmd->add_option("--report", report, "Informe HTML de la corrida (gráficas e índices de desempeño)");
  std::string log;
  runCmd->add_option("--log", log, "Registro de acciones de la corrida (CSV: tick, tiempo, origen, acción, rechazo)");

  runCmd->add_option("--save-description", run.saveDescription, "Descripción que llevan los estados guardados");
  std::string icDir = DefaultIcDir();
  runCmd->add_option("--ic-dir", icDir, "Biblioteca de condiciones iniciales en la que buscar --ic NOMBRE");

  CLI::App* icCmd = cli.add_subcommand("ic", "Biblioteca de condiciones iniciales (estados guardados)");
  icCmd->require_subcommand(1);
  CLI::App* icList = icCmd->add_subcommand("list", "Nombre, tiempo simulado, origen, fecha y descripción de cada una");
  std::string icFile;
  CLI::App* icShow = icCmd->add_subcommand("show", "Lo que dice de sí misma y los valores principales de la planta");
  icShow->add_option("FILE", icFile, "Archivo, o nombre en la biblioteca")->required();
  for (CLI::App* app : {icCmd, icList, icShow})
    app->add_option("--ic-dir", icDir, "Directorio de la biblioteca (por omisión " + DefaultIcDir() + ")");

  cli.add_subcommand("vars", "Lista cada variable del catálogo con su unidad y significado");
  cli.add_subcommand("faults", "Lista las fallas que el instructor puede insertar, por sistema");
  std::string panel;
  CLI::App* controlsCmd = cli.add_subcommand("controls", "Lista paneles, controles, tipos, etiquetas y callbacks");
  controlsCmd->add_option("PANEL", panel, "Solo este panel (nombre del handle, p. ej. SteamPanel)");
  SweepOptions sweep;
  CLI::App* sweepCmd = cli.add_subcommand("sweep", "Muchas corridas en paralelo desde una matriz de escenarios (CSV)");
  sweepCmd->add_option("--matrix", sweep.matrix, "Matriz de escenarios: encabezado de opciones de calda run, una corrida por fila")
      ->required();
  sweepCmd->add_option("--jobs", sweep.jobs, "Hilos (por omisión uno por núcleo)");
  sweepCmd->add_option("--shard", sweep.shard, "Solo la porción i/N de las filas (fila r si (r - 1) mod N = i - 1)");
  sweepCmd->add_option("--out", sweep.out, "Resumen CSV, o - para la salida estándar");
  sweepCmd->add_option("--ic-dir", sweep.icDir, "Biblioteca en la que buscar las condiciones iniciales de la columna ic");

  web::ServeOptions serve;
  std::string serveCsv, serveVars, serveEvery;
  CLI::App* serveCmd = cli.add_subcommand("serve", "Interfaz del operador en el navegador (lo mismo que «calda» solo)");
  // the options belong to serve, and also work without the subcommand
  for (CLI::App* app : {&cli, serveCmd}) {
    app->add_option("--port", serve.port, "Puerto local del servidor (por omisión 8080; 0: uno libre)")
        ->check(CLI::Range(0, 65535));
    app->add_option("--listen", serve.listen,
                    "Dirección en la que escuchar (por omisión 127.0.0.1; otra exige la clave que se imprime)");
    app->add_flag("--open", serve.open, "Abrir la página en el navegador del escritorio");
    app->add_option("--ic-dir", icDir, "Biblioteca de condiciones iniciales del menú del instructor");
    app->add_option("--csv", serveCsv, "Tendencia de la sesión en CSV, las mismas filas que calda run");
    app->add_option("--vars", serveVars, "Variables de esa tendencia, separadas por comas");
    app->add_option("--every", serveEvery, "Una fila cada S segundos (múltiplo de 0.1) en lugar de cada refresco");
  }

  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) {
      cli.exit(e, out, err);
      return kExitDone;
    }
    err << "calda: " << e.what() << " (vea «calda --help»)\n";
    return kExitBadInput;
  }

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
      for (int i = 0; i < argc; ++i) run.commandLine += (i ? " " : "") + std::string(argv[i]);
      run.uir = uir;
      if (!uirPath.empty()) run.uirPath = uirPath;
      return RunBatch(run, out, err);
    }
    if (*sweepCmd) return RunSweep(sweep, out, err);
    if (*icList) return ListInitialConditions(icDir, out, err);
    if (*icShow) return ShowInitialCondition(icFile, icDir, out, err);
    if (cli.got_subcommand("vars")) {
      ListVars(out);
      return kExitDone;
    }
    if (cli.got_subcommand("faults")) {
      ListFaults(out);
      return kExitDone;
    }
    if (*controlsCmd) {
      return ListControls(uir ? *uir : *ui::EmbeddedResourceFile(), panel, out, err);
    }
    auto sim = uir ? std::make_unique<Sim>(uir) : std::make_unique<Sim>();
    serve.icDir = icDir;
    if (serveCsv.empty()) {
      if (!serveVars.empty() || !serveEvery.empty()) {
        err << "calda: --vars y --every de la interfaz requieren --csv ARCHIVO\n";
        return kExitBadInput;
      }
      return web::Serve(*sim, serve, out, err);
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
    const int status = web::Serve(*sim, serve, out, err);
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
