// The engine's messages in both languages: a refusal, a notice, a saved state's complaint says in
// English what it says in Spanish; the files keep the Spanish text they always held; the fault list
// of the command line follows --lang; and no Spanish text is left written in the engine's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/commands.h"
#include "engine/engine_state.h"
#include "engine/limits.h"
#include "engine/operating_points.h"
#include "engine/state_file.h"
#include "engine/tick.h"
#include "tests/support/cli_main.h"
#include "tests/support/text_matchers.h"
#include "tests/support/spanish_text.h"

namespace {

void Ticks(Engine& e, int n) {
  for (int i = 0; i < n; ++i) Tick(e);
}

// at full load, started
void Started(Engine& e) {
  InitStdySt100(e);
  ASSERT_FALSE(Apply(e, StartRun{}));
}

std::size_t FaultNamed(std::string_view id) { return FindFault(id).value(); }

// Commands the engine refuses, before or after the start, with the title and text of the refusal in
// both languages (title empty: the panels say nothing, the text is the answer to whoever asked).
TEST(EngineTexts, RefusalsSayInEnglishWhatTheySayInSpanish) {
  struct Case {
    const char* what;
    bool started;
    std::vector<Command> before;  // applied first, each accepted
    Command command;
    const char* titleEs;
    const char* titleEn;
    const char* es;
    const char* en;
  };
  const Case cases[] = {
      {"a loop without Kp", false, {}, SetStation{StationId::GasRecircCtrl, StationSetting::Kp, 1.0}, "", "",
       "El lazo GasRecircCtrl no tiene ganancia proporcional.", "Loop GasRecircCtrl has no proportional gain."},
      {"MAN/AUTO before START", false, {}, ToggleStationMode{StationId::AirCtrl}, "", "",
       "La estación MAN/AUTO opera con la simulación en marcha.",
       "The MAN/AUTO station works while the simulation is running."},
      {"an integral time of zero", false, {SetStation{StationId::AirCtrl, StationSetting::Ti, 35.0}},
       SetStation{StationId::AirCtrl, StationSetting::Ti, 0.0},
       "Aviso: Tiempo integral", "Warning: Integral time",
       "El tiempo integral debe ser mayor que cero.\nSe conserva el valor anterior: 35 s.",
       "The integral time must be greater than zero.\nThe previous value is kept: 35 s."},
      {"a locked set-point while running", true, {}, SetStation{StationId::LoadCtrlUnit, StationSetting::SetPoint, 4.0},
       "Aviso: Unidad de Control de Carga", "Warning: Load Control Unit",
       "El punto de ajuste de este controlador está definido por la\nseñal de control de demanda de carga (LDC), "
       "por lo que no es\nposible modificarlo desde este panel.",
       "The set-point of this controller is defined by the\nload demand control signal (LDC), so it cannot be\n"
       "changed from this panel."},
      {"a structure that cannot be designed", false,
       {SetAdaptive{2, AdaptiveSetting::NK, 1.0}, SetAdaptive{2, AdaptiveSetting::NB, 2.0},
        SetAdaptive{2, AdaptiveSetting::NA, 2.0}},
       SetAdaptive{2, AdaptiveSetting::NA, 9.0},
       "Aviso: Estructura del modelo", "Warning: Model structure",
       "La estructura NA = 9, NB = 2, NK = 1 no es válida para el lazo adaptable 2:\n"
       "se requiere NA ≥ 1, NB ≥ 1, NK ≥ 0, NA ≤ NB + NK y un grado de diseño NB + NK\n"
       "de 19 como máximo. Se conserva NA = 2.",
       "The structure NA = 9, NB = 2, NK = 1 is not valid for adaptive loop 2:\n"
       "it needs NA ≥ 1, NB ≥ 1, NK ≥ 0, NA ≤ NB + NK and a design degree NB + NK\n"
       "of 19 at most. NA = 2 is kept."},
      {"a sample time of zero", false, {SetAdaptive{1, AdaptiveSetting::h, 0.5}}, SetAdaptive{1, AdaptiveSetting::h, 0.0},
       "Aviso: Tiempo del controlador adaptable", "Warning: Adaptive controller time",
       "El tiempo de muestreo debe ser mayor que cero.\nSe conserva el valor anterior: 0.5 s.",
       "The sample time must be greater than zero.\nThe previous value is kept: 0.5 s."},
      {"a fraction for an integer", false, {}, SetAdaptive{1, AdaptiveSetting::Ns, 2.5}, "Aviso: Valor no admitido",
       "Warning: Value not accepted", "admite solo enteros y 2.5 no lo es", "it takes only integers and 2.5 is not one"},
      {"a selector's value it lacks", false, {}, SetAdaptiveMode{3, 7}, "Aviso: Valor no admitido",
       "Warning: Value not accepted", "es un selector, solo admite 1, 2, 3, 4, 5 (no 7)",
       "it is a selector: it takes only 1, 2, 3, 4, 5 (not 7)"},
      {"an alarm that does not exist", false, {}, AcknowledgeAlarm{99}, "Aviso: Valor no admitido",
       "Warning: Value not accepted", "no existe la alarma 99 (son 1 a 28, o 0 para todas)",
       "there is no alarm 99 (they are 1 to 28, or 0 for all)"},
      {"test 3", false, {}, ArmTest{3}, "", "", "La prueba 3 no está disponible.", "Test 3 is not available."},
      {"the 50 % point", false, {}, ChooseOperatingPoint{OperatingPointId::Load50}, "", "",
       "El punto de operación al 50 % no está disponible.", "The 50 % operating point is not available."},
      {"a point after START", true, {}, ChooseOperatingPoint{OperatingPointId::Load77}, "", "",
       "La simulación ya se inició: el punto de operación no cambia.",
       "The simulation has started: the operating point does not change."},
      {"a test armed on a plant at another load", false, {}, ArmTestOnPlant{2, 0.0, {1, 1, 1}}, "", "",
       "La prueba 2 parte de una demanda de carga de 3.875 (77.5 %); la planta está en 5.000.",
       "Test 2 starts from a load demand of 3.875 (77.5 %); the plant is at 5.000."},
      {"a run until a time past", true, {}, RunUntil{0.0}, "", "",
       "t = 0.0 s ya pasó: la simulación está en t = 0.0 s.", "t = 0.0 s is past: the simulation is at t = 0.0 s."},
      {"a single step while running", true, {}, StepRun{}, "", "", "el paso a paso solo funciona en pausa (PAUSE)",
       "single steps work only while paused (PAUSE)"},
      {"an alarm that waits for nothing", true, {}, AcknowledgeAlarm{1}, "", "",
       "La alarma MainStmPressHH no espera reconocimiento.", "Alarm MainStmPressHH is not waiting for acknowledgement."},
      {"a malfunction of a mode its kind lacks", false, {},
       InsertMalfunction{{.fault = FaultNamed("FDFan"), .mode = FaultMode::Bias, .value = 1.0}},
       "Aviso: Valor no admitido", "Warning: Value not accepted", "FDFan es un accionamiento: admite «pérdida P»",
       "FDFan is a drive: it takes “pérdida P”"},
      {"a loss beyond the pump's greatest", false, {},
       InsertMalfunction{{.fault = FaultNamed("CondPmp"), .mode = FaultMode::Loss, .value = 80.0}},
       "Aviso: Valor no admitido", "Warning: Value not accepted",
       "la pérdida de CondPmp va de más de 0 a 60 % (no 80): Sin disparo: desde un 61 % de par perdido",
       "the loss of CondPmp goes from more than 0 to 60 % (not 80): No trip: from 61 % of the torque lost"},
      {"clearing a malfunction that is not there", false, {}, ClearMalfunction{FaultNamed("TxDrumLevel"), false},
       "Aviso: Fallas", "Warning: Faults", "La falla TxDrumLevel no está activa ni pendiente.",
       "Fault TxDrumLevel is not active or pending."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    if (c.started) {
      Started(e);
    } else {
      InitStdySt100(e);
    }
    for (const Command& b : c.before) ASSERT_FALSE(Apply(e, b));
    const auto r = Apply(e, c.command);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title.es(), c.titleEs);
    EXPECT_EQ(r->title.en(), c.titleEn);
    // the loss's refusal ends with the drive's trip note: its start is enough here
    const std::string es = r->text.es().substr(0, std::string(c.es).size());
    const std::string en = r->text.en().substr(0, std::string(c.en).size());
    EXPECT_EQ(es, c.es);
    EXPECT_EQ(en, c.en);
  }
}

// A run frozen by a limit says so in both languages: the notice of the stop, with the limit's
// reason, and the refusal of what would change the plant. A drum emptied of water after three
// ticks, and a state gone non-finite.
TEST(EngineTexts, ALimitOfSimulationIsReportedInEnglish) {
  Engine e;
  Started(e);
  Ticks(e, 3);
  e.p.DrumWtrVol = 0.0;
  ASSERT_TRUE(CheckSimulationLimits(e));
  ASSERT_TRUE(e.limitStop);
  ASSERT_FALSE(e.notices.empty());
  const Notice& n = e.notices.back();
  EXPECT_EQ(n.title.es(), "Límite de simulación");
  EXPECT_EQ(n.title.en(), "Simulation limit");
  EXPECT_EQ(n.text.es(),
            "La simulación se detuvo en t = 0.3 s: DrumWtrVol = 0 (el domo quedó vacío o lleno de agua (1958.72 ft³)).");
  EXPECT_EQ(n.text.en(),
            "The simulation stopped at t = 0.3 s: DrumWtrVol = 0 (the drum ran empty or filled with water (1958.72 ft³)).");
  EXPECT_EQ(e.limitStop->reason.en(), "the drum ran empty or filled with water (1958.72 ft³)");

  const auto r = Apply(e, SetStation{StationId::AirCtrl, StationSetting::Kp, 2.0});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->title.en(), "Simulation limit");
  EXPECT_EQ(r->text.en(),
            "The simulation is stopped by a simulation limit (DrumWtrVol = 0 at t = 0.3 s):\n"
            "it accepts no changes; it can only be ended (QUIT).");

  Engine f;
  Started(f);
  f.p.DrumStmDens = std::nan("");
  ASSERT_TRUE(CheckSimulationLimits(f));
  EXPECT_EQ(f.notices.back().text.en(),
            "The simulation stopped at t = 0.0 s: DrumStmDens = nan (the state is no longer a finite number).");
}

std::string Saved(Engine& e) {
  StateWriter w;
  VisitEngineState(e, w);
  return w.finish();
}

// A saved state holds the Spanish texts, as it always has: the refusals of the action log and the
// reason of the limit. Read back, a reason this program gives is again in every language; a reason
// no limit gives any more (a file of an older version), and a refusal, are the file's text in every
// language.
TEST(EngineTexts, ASavedStateKeepsTheSpanishTextsAndReadsThemBack) {
  Engine e;
  Started(e);
  const auto refused = Apply(e, ArmTest{3});
  ASSERT_TRUE(refused);
  LogAction(e, kFromScenario, "prueba 3", refused->text);
  const auto empty = std::find_if(kRangeLimits.begin(), kRangeLimits.end(),
                                  [](const RangeLimit& l) { return l.name == "DrumWtrVol"; });
  ASSERT_NE(empty, kRangeLimits.end());
  e.limitStop = LimitStop{"DrumWtrVol", 0.0, 0.4, Tr(empty->reason)};
  const std::string text = Saved(e);
  EXPECT_NE(text.find("\nactions.log.0.refusal = \"La prueba 3 no está disponible.\"\n"), std::string::npos);
  EXPECT_NE(text.find("\nlimitStop.reason = \"el domo quedó vacío o lleno de agua (1958.72 ft³)\"\n"),
            std::string::npos);

  Engine back;
  StateReader r(text);
  VisitEngineState(back, r);
  ASSERT_TRUE(back.limitStop);
  EXPECT_EQ(back.limitStop->reason.en(), "the drum ran empty or filled with water (1958.72 ft³)");
  ASSERT_EQ(back.actions.records.size(), 1u);
  EXPECT_EQ(back.actions.records[0].refusal, Text("La prueba 3 no está disponible."));
  EXPECT_EQ(SourceText(back.actions.records[0].source).en(), "scenario");

  const std::string old = "el domo se secó";
  std::string edited = text.substr(0, text.rfind("suma = "));
  const std::size_t at = edited.find("limitStop.reason = ");
  edited = edited.substr(0, at) + "limitStop.reason = \"" + old + "\"\n";
  char sum[16];
  std::snprintf(sum, sizeof sum, "%08x", Crc32(edited));
  Engine older;
  StateReader ro(edited + "suma = crc32:" + sum + "\n");
  VisitEngineState(older, ro);
  ASSERT_TRUE(older.limitStop);
  EXPECT_EQ(older.limitStop->reason, Text(old));
}

// What a state that cannot be read says, in both languages.
TEST(EngineTexts, AStateThatCannotBeReadSaysWhyInEnglish) {
  const std::string body = std::string(kStateFormat) + " 1\nDrumPress = muchos\n";
  char sum[16];
  std::snprintf(sum, sizeof sum, "%08x", Crc32(body));
  struct Case {
    std::string text;
    std::function<void(StateReader&)> read;
    const char* es;
    const char* en;
  };
  const Case cases[] = {
      {"DrumPress = 1\n", nullptr,
       "el archivo está incompleto o no es un estado guardado de Calda (falta la línea de suma)",
       "the file is incomplete or is not a saved Calda state (the checksum line is missing)"},
      {body + "suma = crc32:" + sum + "\n",
       [](StateReader& r) {
         double v = 0.0;
         r.real("DrumPress", v);
       },
       "línea 2: «DrumPress» no es un número", "line 2: “DrumPress” is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.es);
    try {
      StateReader r(c.text);
      if (c.read) c.read(r);
      ADD_FAILURE() << "read";
    } catch (const StateError& e) {
      EXPECT_EQ(e.text.es(), c.es);
      EXPECT_EQ(e.text.en(), c.en);
      EXPECT_EQ(std::string(e.what()), e.text.here());
    }
  }
}

// calda faults lists the catalogue in the language asked for; the names and the scenario's words
// stay.
TEST(EngineTexts, TheFaultListIsInEnglishWithLangEn) {
  const auto en = fixture::Calda({"--lang", "en", "faults"});
  ASSERT_EQ(en.status, 0) << en.err;
  const auto es = fixture::Calda({"--lang", "es", "faults"});
  ASSERT_EQ(es.status, 0) << es.err;
  EXPECT_EQ(en.out.rfind("Combustion\n  FuelActPos           fuel actuator: atascada | a POS ritmo R (POS from 1 to 5)\n",
                         0),
            0u)
      << en.out;
  EXPECT_NE(en.out.find("\nFeedwater\n"), std::string::npos);
  EXPECT_NE(en.out.find("  CondPmp              condensate pump: motor torque: pérdida P (up to 60 %)\n"
                        "                       No trip: from 61 % of the torque lost"),
            std::string::npos);
  EXPECT_EQ(es.out.rfind("Combustión\n  FuelActPos           actuador de combustible: atascada | a POS ritmo R (POS de 1 a 5)\n",
                         0),
            0u)
      << es.out;
  // the same lines, one for one
  EXPECT_EQ(fixture::Lines(en.out).size(), fixture::Lines(es.out).size());
  for (const FaultDef& f : kFaults) {
    EXPECT_NE(en.out.find(TrIn(Lang::en, f.text)), std::string::npos) << f.id;
    EXPECT_NE(("\n" + en.out).find("\n" + TrIn(Lang::en, f.system) + "\n"), std::string::npos) << f.id;
  }
}

// No Spanish left written in the engine's code: a string literal with «, », an accented letter, ñ, ¿
// or ¡ outside a comment. What stays in Spanish, and why:
//  - the catalogue's meanings and units, declared beside each variable (VAR, STATE, the loops'
//    fields; their English is the table's cat.NAME) and composed in engine/catalogue.cpp;
//  - the words of the program's files, the same in every language: the malfunctions' mode words of
//    a scenario (ModeWord) and the action log's sources (their names for the operator: SourceText).
TEST(EngineTexts, NoSpanishLiteralIsLeftInTheEngine) {
  namespace fs = std::filesystem;
  const fs::path root = CALDA_SOURCE_DIR;
  const std::regex declaration(R"(^\s*(VAR|STATE|FIELD)\()");
  const std::set<std::string> exempt = {"engine/catalogue.cpp"};
  int files = 0;
  for (const char* room : {"core", "plant", "control", "adaptive", "engine"}) {
    for (const auto& entry : fs::directory_iterator(root / room)) {
      const std::string ext = entry.path().extension().string();
      const std::string name = entry.path().lexically_relative(root).string();
      if ((ext != ".h" && ext != ".cpp") || name.starts_with("core/text") || exempt.count(name)) continue;
      ++files;
      const std::string source = fixture::ReadSource(entry.path());
      // each line, and whether it is one of the exempt ones
      std::vector<bool> kept(1, false);
      bool inModeWord = false;
      std::istringstream lines(source);
      for (std::string line; std::getline(lines, line);) {
        if (line.find("std::string_view ModeWord(FaultMode mode) {") != std::string::npos) inModeWord = true;
        kept.push_back(inModeWord || line.find("inline constexpr std::string_view kFrom") != std::string::npos ||
                       std::regex_search(line, declaration));
        if (inModeWord && line == "}") inModeWord = false;
      }
      for (const fixture::SourceLiteral& l : fixture::StringLiterals(source))
        if (fixture::HasSpanish(l.text) && !kept[static_cast<std::size_t>(l.line)])
          ADD_FAILURE() << name << ":" << l.line << ": \"" << l.text << "\"";
    }
  }
  EXPECT_GT(files, 50);
}

}  // namespace
