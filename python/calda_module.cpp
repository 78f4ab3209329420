// The compiled part of the `calda` Python package: the simulation stepped from Python, the
// catalogue, and one row of a sweep (which the package maps over a Dask cluster). Stepping releases
// the GIL, so that threads can run simulations side by side; every refusal of the program is a
// calda.CaldaError with the program's message.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <fstream>
#include <sstream>

#include "app/simulation.h"
#include "app/sweep.h"
#include "core/number_text.h"

namespace py = pybind11;

namespace {

std::optional<std::string> Text(const std::optional<double>& v) {
  if (!v) return std::nullopt;
  return ShortestText(*v);
}

std::optional<std::string> Loops(const std::optional<std::vector<int>>& loops) {
  if (!loops) return std::nullopt;
  std::string text;
  for (int n : *loops) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

app::SimulationSetUp SetUp(std::optional<double> op, std::optional<double> test, std::optional<double> testStart,
                           std::optional<std::vector<int>> testLoops, std::optional<std::string> ic,
                           std::optional<std::string> scenario, std::optional<double> damping,
                           std::optional<std::string> icDir) {
  app::SimulationSetUp u;
  u.op = Text(op);
  u.test = Text(test);
  u.testStart = Text(testStart);
  u.testLoops = Loops(testLoops);
  u.ic = std::move(ic);
  u.scenario = std::move(scenario);
  u.generatorDamping = Text(damping);
  u.icDir = icDir.value_or("");
  return u;
}

py::dict Arrays(app::Trend&& trend) {
  py::dict out;
  for (std::size_t i = 0; i < trend.names.size(); ++i) {
    auto* column = new std::vector<double>(std::move(trend.columns[i]));
    py::capsule owner(column, [](void* p) { delete static_cast<std::vector<double>*>(p); });
    out[py::str(trend.names[i])] =
        py::array_t<double>({static_cast<py::ssize_t>(column->size())}, {sizeof(double)}, column->data(), owner);
  }
  return out;
}

constexpr const char* kSimulationDoc = R"(Una simulación de la planta, preparada como la prepara `calda run`.

Simulation(op=100 | op=77.5 | test=1, test_start=..., test_loops=[...] | ic="archivo",
           scenario="archivo", generator_damping=D, ic_dir=None)

Con op, test o ic prepara la corrida como las opciones del mismo nombre de `calda run` y la
arranca (START). scenario= toma además las líneas de preparación y las acciones con tiempo de un
archivo de escenario. Sin nada, parte del punto al 100 %.)";

}  // namespace

PYBIND11_MODULE(_calda, m) {
  m.doc() = "Calda: simulador dinámico de una planta termoeléctrica de 600 MW con domo (parte compilada)";
  static py::exception<app::SimulationError> error(m, "CaldaError", PyExc_ValueError);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const app::SimulationError& e) {
      PyErr_SetString(error.ptr(), e.what());
    }
  });

  py::class_<SimState>(m, "Snapshot", "Una copia en memoria de la simulación entera (Simulation.snapshot)")
      .def_property_readonly("time", [](const SimState& s) { return s.engine.SimTime; },
                             "El tiempo simulado de la copia, s");

  py::class_<app::Simulation>(m, "Simulation", kSimulationDoc)
      .def(py::init(
               [](std::optional<double> op, std::optional<double> test, std::optional<double> test_start,
                  std::optional<std::vector<int>> test_loops, std::optional<std::string> ic,
                  std::optional<std::string> scenario, std::optional<double> generator_damping,
                  std::optional<std::string> ic_dir) {
                 const app::SimulationSetUp u =
                     SetUp(op, test, test_start, test_loops, ic, scenario, generator_damping, ic_dir);
                 py::gil_scoped_release unlocked;
                 return std::make_unique<app::Simulation>(u);
               }),
           py::kw_only(), py::arg("op") = py::none(), py::arg("test") = py::none(),
           py::arg("test_start") = py::none(), py::arg("test_loops") = py::none(), py::arg("ic") = py::none(),
           py::arg("scenario") = py::none(), py::arg("generator_damping") = py::none(),
           py::arg("ic_dir") = py::none())
      .def_static(
          "load",
          [](const std::string& path, std::optional<std::string> ic_dir) {
            app::SimulationSetUp u;
            u.ic = path;
            u.icDir = ic_dir.value_or("");
            py::gil_scoped_release unlocked;
            return std::make_unique<app::Simulation>(u);
          },
          py::arg("path"), py::kw_only(), py::arg("ic_dir") = py::none(),
          "Una simulación desde un estado guardado (un archivo, o un nombre de la biblioteca), como "
          "`calda run --ic`.")
      .def("step", &app::Simulation::step, py::arg("n") = 1, py::call_guard<py::gil_scoped_release>(),
           "Avanza n pasos de 0.1 s (menos si un límite de simulación la detiene); devuelve los pasos dados.")
      .def(
          "run",
          [](app::Simulation& s, double until, std::optional<std::vector<std::string>> vars,
             std::optional<double> every) {
            app::Trend trend;
            {
              py::gil_scoped_release unlocked;
              trend = s.run(until, vars.value_or(std::vector<std::string>{}), every);
            }
            return Arrays(std::move(trend));
          },
          py::arg("until"), py::arg("vars") = py::none(), py::arg("every") = py::none(),
          "Avanza hasta el tiempo simulado `until` (s) y devuelve un dict de arreglos de numpy: SimTime y "
          "cada variable de `vars`, en las filas de `calda run` (cada refresco de los paneles; con every, "
          "cada tantos segundos).")
      .def("get", &app::Simulation::get, py::arg("name"), "El valor de una variable del catálogo.")
      .def("set", &app::Simulation::set, py::arg("name"), py::arg("value"),
           "Un ajuste del operador por el nombre de lo que fija su control (Kp_AirCtrl, KREV3Mode, ...); "
           "rechazado para las variables de la planta.")
      .def("apply", &app::Simulation::apply, py::arg("line"),
           "Una acción del operador con las palabras de una línea de escenario sin su tiempo: "
           "'Kp_AirCtrl = 2.5', 'SuperHtrPanel:25=1', 'SUBIR AirCtrl', 'falla FDFan pérdida 30'.")
      .def("scenario", &app::Simulation::scenario, py::arg("path"),
           "Programa las acciones con tiempo de un archivo de escenario; corren cuando la simulación llega a "
           "su tiempo.")
      .def("notices", &app::Simulation::notices,
           "Los mensajes para el operador desde la última llamada: una lista de (título, texto).")
      .def("save", &app::Simulation::save, py::arg("path"), py::arg("description") = "",
           py::call_guard<py::gil_scoped_release>(), "Guarda la simulación entera en un archivo de estado.")
      .def("snapshot", &app::Simulation::snapshot, "Una copia en memoria de la simulación entera.")
      .def("restore", &app::Simulation::restore, py::arg("snapshot"),
           "Vuelve a una copia tomada con snapshot().")
      .def_property_readonly("time", &app::Simulation::time, "El tiempo simulado, s.")
      .def_property_readonly("ticks", &app::Simulation::ticks, "Los pasos de 0.1 s dados desde t = 0.")
      .def_property_readonly(
          "limit",
          [](const app::Simulation& s) -> std::optional<std::string> {
            std::string l = s.limit();
            if (l.empty()) return std::nullopt;
            return l;
          },
          "El límite de simulación que la detuvo, o None.");

  m.def(
      "catalogue",
      [] {
        py::list rows;
        for (const app::CatalogueRow& r : app::CatalogueRows()) {
          py::dict d;
          d["name"] = r.name;
          d["type"] = r.type;
          d["unit"] = r.unit;
          d["meaning"] = r.meaning;
          rows.append(d);
        }
        return rows;
      },
      "Cada variable del catálogo: un dict con name, type, unit y meaning.");

  m.def("summary_columns", &app::SweepSummaryColumns, "Las columnas del resumen de un barrido tras las de la matriz.");
  m.def(
      "read_matrix",
      [](const std::string& text, const std::string& source, const std::string& matrix_dir,
         const std::string& ic_dir) {
        std::istringstream in(text);
        auto read = app::ReadSweepMatrix(in, source, matrix_dir, ic_dir);
        if (auto* why = std::get_if<std::string>(&read)) throw app::SimulationError(*why);
        auto& matrix = std::get<app::SweepMatrix>(read);
        return py::make_tuple(matrix.header, matrix.rows);
      },
      py::arg("text"), py::arg("source"), py::arg("matrix_dir"), py::arg("ic_dir"),
      "Lee y comprueba una matriz de barrido como calda sweep: (encabezado, filas).");
  m.def(
      "sweep_row",
      [](const std::vector<std::string>& header, const std::vector<std::string>& cells,
         const std::string& matrix_dir, const std::string& ic_dir, const std::vector<std::string>& vars) {
        std::variant<app::SweepRowResult, std::string> result;
        {
          py::gil_scoped_release unlocked;
          result = app::RunSweepRow(header, cells, matrix_dir, ic_dir, vars);
        }
        if (auto* why = std::get_if<std::string>(&result)) throw app::SimulationError(*why);
        auto& r = std::get<app::SweepRowResult>(result);
        py::object series = py::none();
        if (!vars.empty()) series = Arrays(std::move(r.series));
        return py::make_tuple(r.summary, series);
      },
      py::arg("header"), py::arg("cells"), py::arg("matrix_dir"), py::arg("ic_dir"), py::arg("vars"),
      "Corre una fila de una matriz como calda sweep: (celdas del resumen, series o None).");
}
