// The compiled part of the `calda` Python package: the simulation stepped from Python, the
// catalogue, and one row of a sweep (which the package maps over a Dask cluster). Stepping releases
// the GIL, so that threads can run simulations side by side; every refusal of the program is a
// calda.CaldaError with the program's message.
//
// The module's language is the process's (CurrentLang): the environment's at import (LC_ALL,
// LC_MESSAGES, LANG; Spanish unless it asks for English), then calda.set_language's. The messages,
// the notices and the catalogue's meanings are written in it when they are made; the docstrings are
// written once, at import, in the language of that moment.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <deque>
#include <fstream>
#include <sstream>

#include "app/simulation.h"
#include "app/sweep.h"
#include "core/number_text.h"
#include "core/text.h"
#include "engine/catalogue.h"

namespace py = pybind11;

namespace {

// An argument left as None stays nullopt, so it remains distinct from one given as 0.
std::optional<std::string> Number(const std::optional<double>& v) {
  if (!v) return std::nullopt;
  return ShortestText(*v);
}

// Joins the loop numbers with commas and no spaces: [1, 3] becomes "1,3". An empty list gives an
// empty text, not nullopt, so it still counts as given.
std::optional<std::string> Loops(const std::optional<std::vector<int>>& loops) {
  if (!loops) return std::nullopt;
  std::string text;
  for (int n : *loops) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text;
}

// Gathers the constructor's keyword arguments into the program's set-up, where numbers and loop
// lists travel as text.
app::SimulationSetUp SetUp(std::optional<double> op, std::optional<double> test, std::optional<double> testStart,
                           std::optional<std::vector<int>> testLoops, std::optional<std::string> ic,
                           std::optional<std::string> scenario, std::optional<double> damping,
                           std::optional<std::string> icDir) {
  app::SimulationSetUp u;
  u.op = Number(op);
  u.test = Number(test);
  u.testStart = Number(testStart);
  u.testLoops = Loops(testLoops);
  u.ic = std::move(ic);
  u.scenario = std::move(scenario);
  u.generatorDamping = Number(damping);
  // This field has no absent state: None and an empty string end up the same.
  u.icDir = icDir.value_or("");
  return u;
}

// Hands each column to NumPy without copying its samples. It creates Python objects, so the caller
// must hold the GIL, and trend.columns needs an entry for each name. A repeated name keeps the
// last column.
py::dict Arrays(app::Trend&& trend) {
  py::dict out;
  for (std::size_t i = 0; i < trend.names.size(); ++i) {
    // The vector lives on the heap because the array outlasts this call; the capsule deletes it
    // when the last array referring to it is gone.
    auto* column = new std::vector<double>(std::move(trend.columns[i]));
    py::capsule owner(column, [](void* p) { delete static_cast<std::vector<double>*>(p); });
    // Passing owner as the base makes the array refer to the vector's storage; without a base
    // pybind11 would copy the data.
    out[py::str(trend.names[i])] =
        py::array_t<double>({static_cast<py::ssize_t>(column->size())}, {sizeof(double)}, column->data(), owner);
  }
  return out;
}

// The docstrings' language, fixed at import.
Lang gDocLang = Lang::es;

// A docstring from the table, kept for the module's life (pybind11 keeps the pointer of some).
const char* Doc(TextId id) {
  // A deque that grows at its end leaves its existing elements where they are, so pointers
  // returned earlier stay valid. A vector could move its strings on growth and break them.
  static std::deque<std::string> kept;
  return kept.emplace_back(TrIn(gDocLang, id)).c_str();
}

// A text of the table, by key, with arguments from Python (str, int, float; anything else as its
// str()), for the package's Python side.
std::string TextFromPython(const std::string& key, const py::args& args, Lang lang) {
  const std::optional<TextId> id = FindText(key);
  // A key counts as known only if its Spanish pattern has text, whichever language is asked for;
  // otherwise Python gets a KeyError.
  if (!id || Pattern(*id, Lang::es).empty()) throw py::key_error(key);
  std::vector<std::string> strings;
  // Each argument adds at most one string, so this reservation rules out reallocation and
  // references to earlier strings stay valid while the list is filled.
  strings.reserve(args.size());
  std::vector<TextArg> a;
  for (const py::handle h : args) {
    // Python's bool is a subclass of int, so it is excluded here: True falls to the last branch
    // and is written "True", not 1.
    if (py::isinstance<py::int_>(h) && !py::isinstance<py::bool_>(h)) {
      // An integer outside the range of long long makes the cast throw; it is not truncated.
      a.push_back({TextArg::Kind::kInteger, {}, h.cast<long long>(), 0.0, nullptr});
    } else if (py::isinstance<py::float_>(h)) {
      a.push_back({TextArg::Kind::kReal, {}, 0, h.cast<double>(), nullptr});
    } else {
      a.push_back({TextArg::Kind::kString, strings.emplace_back(py::str(h)), 0, 0.0, nullptr});
    }
  }
  return FillPattern(Pattern(*id, lang), a, lang);
}

}  // namespace

PYBIND11_MODULE(_calda, m) {
  // The language must be settled before the first Doc call, since Doc reads gDocLang and each
  // docstring is made once.
  SetCurrentLang(LangFromEnvironment());
  gDocLang = CurrentLang();
  m.doc() = Doc(msg::py::doc::pkg::compiled);
  // Static, because the translator below uses it long after this function returns. With ValueError
  // as its base, a Python handler for ValueError catches it too.
  static py::exception<app::SimulationError> error(m, "CaldaError", PyExc_ValueError);
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      // Only SimulationError is caught here; another exception leaves the translator by the
      // rethrow and pybind11 offers it to the other registered translators.
      if (p) std::rethrow_exception(p);
    } catch (const app::SimulationError& e) {
      PyErr_SetString(error.ptr(), e.what());
    }
  });

  // No constructor is bound, so calling Snapshot() from Python raises TypeError.
  py::class_<SimState>(m, "Snapshot", Doc(msg::py::doc::snapshot::type))
      .def_property_readonly("time", [](const SimState& s) { return s.engine.SimTime; },
                             Doc(msg::py::doc::snapshot::time));

  py::class_<app::Simulation>(m, "Simulation", Doc(msg::py::doc::sim::type))
      .def(py::init(
               [](std::optional<double> op, std::optional<double> test, std::optional<double> test_start,
                  std::optional<std::vector<int>> test_loops, std::optional<std::string> ic,
                  std::optional<std::string> scenario, std::optional<double> generator_damping,
                  std::optional<std::string> ic_dir) {
                 const app::SimulationSetUp u =
                     SetUp(op, test, test_start, test_loops, ic, scenario, generator_damping, ic_dir);
                 // The arguments are already C++ values here, so the construction needs no Python
                 // object. The GIL is taken back when this guard is destroyed, on return or while
                 // an exception unwinds, hence before pybind11 wraps the result or sets the error.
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
            // Equivalent to starting from ic alone: the other fields keep the defaults of
            // SimulationSetUp.
            app::SimulationSetUp u;
            u.ic = path;
            u.icDir = ic_dir.value_or("");
            py::gil_scoped_release unlocked;
            return std::make_unique<app::Simulation>(u);
          },
          py::arg("path"), py::kw_only(), py::arg("ic_dir") = py::none(), Doc(msg::py::doc::sim::load))
      .def("step", &app::Simulation::step, py::arg("n") = 1, py::call_guard<py::gil_scoped_release>(),
           Doc(msg::py::doc::sim::step))
      .def(
          "run",
          [](app::Simulation& s, double until, std::optional<std::vector<std::string>> vars,
             std::optional<double> every) {
            // Declared outside the block so that it survives the guard: the run fills it with the
            // GIL released, and the block's end takes the GIL back before Arrays builds Python
            // objects.
            app::Trend trend;
            {
              py::gil_scoped_release unlocked;
              // None and an empty list of names reach the run as the same empty vector.
              trend = s.run(until, vars.value_or(std::vector<std::string>{}), every);
            }
            return Arrays(std::move(trend));
          },
          py::arg("until"), py::arg("vars") = py::none(), py::arg("every") = py::none(), Doc(msg::py::doc::sim::run))
      .def("get", &app::Simulation::get, py::arg("name"), Doc(msg::py::doc::sim::get))
      .def("set", &app::Simulation::set, py::arg("name"), py::arg("value"), Doc(msg::py::doc::sim::set))
      .def("apply", &app::Simulation::apply, py::arg("line"), Doc(msg::py::doc::sim::apply))
      .def("scenario", &app::Simulation::scenario, py::arg("path"), Doc(msg::py::doc::sim::scenario))
      .def("notices", &app::Simulation::notices, Doc(msg::py::doc::sim::notices))
      .def("save", &app::Simulation::save, py::arg("path"), py::arg("description") = "",
           py::call_guard<py::gil_scoped_release>(), Doc(msg::py::doc::sim::save))
      .def("snapshot", &app::Simulation::snapshot, Doc(msg::py::doc::sim::snapshot))
      .def("restore", &app::Simulation::restore, py::arg("snapshot"), Doc(msg::py::doc::sim::restore))
      .def_property_readonly("time", &app::Simulation::time, Doc(msg::py::doc::sim::time))
      .def_property_readonly("ticks", &app::Simulation::ticks, Doc(msg::py::doc::sim::ticks))
      .def_property_readonly(
          "limit",
          [](const app::Simulation& s) -> std::optional<std::string> {
            std::string l = s.limit();
            // An empty text becomes None, so Python can test for a limit with "is None".
            if (l.empty()) return std::nullopt;
            return l;
          },
          Doc(msg::py::doc::sim::limit));

  m.def(
      "catalogue",
      [] {
        // New dictionaries are built on each call, so a caller may change them without affecting a
        // later call.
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
      Doc(msg::py::doc::fn::catalogue));

  m.def("summary_columns", &app::SweepSummaryColumns, Doc(msg::py::doc::fn::summary_columns));
  m.def(
      "read_matrix",
      [](const std::string& text, const std::string& source, const std::string& matrix_dir,
         const std::string& ic_dir) {
        std::istringstream in(text);
        // The reader returns either the matrix or a text with the reason for refusal; that text is
        // thrown so that it reaches Python as CaldaError.
        auto read = app::ReadSweepMatrix(in, source, matrix_dir, ic_dir);
        if (auto* why = std::get_if<std::string>(&read)) throw app::SimulationError(*why);
        auto& matrix = std::get<app::SweepMatrix>(read);
        return py::make_tuple(matrix.header, matrix.rows);
      },
      py::arg("text"), py::arg("source"), py::arg("matrix_dir"), py::arg("ic_dir"),
      Doc(msg::py::doc::fn::read_matrix));
  m.def(
      "sweep_row",
      [](const std::vector<std::string>& header, const std::vector<std::string>& cells,
         const std::string& matrix_dir, const std::string& ic_dir, const std::vector<std::string>& vars) {
        // Kept outside the block for the same reason as the trend in run: the row is computed
        // without the GIL, while the tuple and arrays below need it.
        std::variant<app::SweepRowResult, std::string> result;
        {
          py::gil_scoped_release unlocked;
          result = app::RunSweepRow(header, cells, matrix_dir, ic_dir, vars);
        }
        if (auto* why = std::get_if<std::string>(&result)) throw app::SimulationError(*why);
        auto& r = std::get<app::SweepRowResult>(result);
        // The tuple has two items in either case; the second is None when no variables were asked
        // for.
        py::object series = py::none();
        if (!vars.empty()) series = Arrays(std::move(r.series));
        return py::make_tuple(r.summary, series);
      },
      py::arg("header"), py::arg("cells"), py::arg("matrix_dir"), py::arg("ic_dir"), py::arg("vars"),
      Doc(msg::py::doc::fn::sweep_row));

  m.def(
      "set_language",
      [](const std::string& lang) {
        // Checked before anything changes, so a refused code leaves the current language as it
        // was. The match is exact: "EN" is refused.
        if (lang != "es" && lang != "en") throw app::SimulationError(TrHere(msg::py::lang::bad, lang));
        SetCurrentLang(lang == "en" ? Lang::en : Lang::es);
      },
      py::arg("lang"), Doc(msg::py::doc::fn::set_language));
  m.def("language", [] { return std::string(LangCode(CurrentLang())); }, Doc(msg::py::doc::fn::language));
  // the tables' texts for the package's Python side: in the module's language, and the docstrings'
  m.def("_text", [](const std::string& key, const py::args& args) { return TextFromPython(key, args, CurrentLang()); },
        py::arg("key"));
  // Uses the language fixed at import, so these texts match the compiled docstrings even after
  // set_language. No arguments are passed to the pattern.
  m.def("_doc", [](const std::string& key) { return TextFromPython(key, py::args(), gDocLang); }, py::arg("key"));
}
