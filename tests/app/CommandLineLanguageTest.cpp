// The command line in English with --lang en, and in Spanish without it: the help of every command
// and the manual page with no Spanish left, the same refusals in both languages, the report's
// headings and its page language; and no Spanish text left written into the command line's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/cli_main.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/spanish_text.h"

namespace {

namespace fs = std::filesystem;
using fixture::Calda;

// Puts the language option ahead of the command, so {"run", "--help"} becomes {"--lang", "en",
// "run", "--help"}. The list is taken by value, which leaves the caller's arguments unchanged and
// lets one case be run in both languages.
std::vector<std::string> With(std::vector<std::string> args, bool english) {
  if (english) args.insert(args.begin(), {"--lang", "en"});
  return args;
}

// What the English help may keep in Spanish: the scenario words of the --at example, a file format.
const char* const kScenarioWords[] = {"'T:SUBIR AirCtrl'", "'T:falla FDFan pérdida 30'"};

// Spanish letters and marks, and words no English text has.
void ExpectNoSpanish(std::string text, const std::string& what) {
  // Each phrase is cut out wherever it occurs, searching again from the start after every cut,
  // because "pérdida" in the second one would otherwise trip the letter check below.
  for (const char* kept : kScenarioWords)
    for (auto at = text.find(kept); at != std::string::npos; at = text.find(kept))
      text.erase(at, std::strlen(kept));
  EXPECT_FALSE(fixture::HasSpanish(text)) << what << ":\n" << text;
  // Catches Spanish written without accents, which the check on letters would miss. The \b limits
  // make these whole words: "no" does not match "o", but an option written "-o" would. Case
  // counts, so "Uso" is found and "uso" is not. Being static, the expression is compiled once for
  // all the calls.
  static const std::regex kWords(
      "\\b(de|la|el|los|las|del|que|por|para|una|con|sin|su|sus|y|o|Uso|Opciones|obligatoria|ARCHIVO|ENTERO|LISTA|"
      "TEXTO|NOMBRE|corrida|prueba|lazo|estado|biblioteca)\\b");
  std::smatch m;
  EXPECT_FALSE(std::regex_search(text, m, kWords)) << what << ": «" << m.str() << "» in\n" << text;
}

TEST(CommandLineLanguage, TheHelpOfEveryCommandAndTheManualPageInEnglish) {
  // The list is kept by hand, so a new command is covered once its arguments are added here. The
  // subcommands of ic have a help of their own and are listed apart; manpage prints its text
  // without --help.
  const std::vector<std::vector<std::string>> helps = {
      {"--help"},          {"run", "--help"},      {"sweep", "--help"},    {"ic", "--help"},
      {"ic", "list", "--help"}, {"ic", "show", "--help"}, {"vars", "--help"}, {"faults", "--help"},
      {"controls", "--help"}, {"completion", "--help"}, {"serve", "--help"}, {"manpage"}};
  for (const auto& args : helps) {
    const auto r = Calda(With(args, true));
    ASSERT_EQ(r.status, 0) << args[0];
    // The label is the first two words at most: {"ic", "list", "--help"} is reported as "ic list".
    ExpectNoSpanish(r.out, args[0] + (args.size() > 1 ? " " + args[1] : ""));
  }
  // An empty or cut-off text would pass the check for Spanish, so these searches prove that the
  // English wording is really there.
  const auto run = Calda(With({"run", "--help"}, true)).out;
  for (const char* shown : {"Usage: calda run [OPTIONS]", "Options:", "--until NUMBER", "Required (unless",
                            "--csv FILE", "--at T:ACTION", "--save T:FILE", "-h,--help"})
    EXPECT_NE(run.find(shown), std::string::npos) << shown;
  const auto show = Calda(With({"ic", "show", "--help"}, true)).out;
  EXPECT_NE(show.find("Usage: calda ic show [OPTIONS] STATE"), std::string::npos) << show;
  EXPECT_NE(show.find("STATE FILE|NAME (required)"), std::string::npos) << show;
  const auto man = Calda(With({"manpage"}, true)).out;
  for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH OPTIONS", ".SH COMMANDS", ".SH EXIT STATUS"})
    EXPECT_NE(man.find(section), std::string::npos) << section;
  // without --lang the help and the manual page stay the program's own, in Spanish
  EXPECT_NE(Calda({"run", "--help"}).out.find("Uso: calda run [OPCIONES]"), std::string::npos);
  EXPECT_NE(Calda({"manpage"}).out.find(".SH ESTADO DE SALIDA"), std::string::npos);
}

class CommandLineLanguageFiles : public fixture::ScratchDirTest {
 protected:
  CommandLineLanguageFiles() : ScratchDirTest("language") {}
  // Returns the full path, since the program is given it as an argument and repeats it in its
  // messages. The temporary stream is closed at the end of its statement, so the text is on disk
  // before a command reads it.
  std::string File(const std::string& name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p.string();
  }
  // A file that could not be opened reads as an empty string, which then shows up as a text not
  // found in the caller's checks.
  std::string Read(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

// The same refusal in both languages: one line, status 2, the place it names unchanged.
TEST_F(CommandLineLanguageFiles, RefusalsSayTheSameInEitherLanguage) {
  // The misspelt name stands on the third line after "10 ", so it begins at column 4: the ":3:4:"
  // of the expected message.
  const std::string scenario = File("escenario.txt", "op 100\nuntil 30\n10 KREV3Mod = 1\n");
  const std::string fields = File("campos.csv", "op,until\n100\n");
  const std::string row = File("fila.csv", "op,until\n100,\n");
  // This directory is never created, so the CSV path below it cannot be written.
  const std::string missing = (dir_ / "no").string();
  struct Case {
    std::vector<std::string> args;
    std::string es, en;
  };
  const Case cases[] = {
      {{"run", "--bogus"},
       "calda: no se esperaba «--bogus» (vea «calda --help»)",
       "calda: “--bogus” was not expected (see “calda --help”)"},
      {{"--port", "99999"},
       "calda: --port: el valor 99999 no está entre 0 y 65535 (vea «calda --help»)",
       "calda: --port: the value 99999 is not between 0 and 65535 (see “calda --help”)"},
      {{"run", "--scenario", scenario},
       "calda run: " + scenario +
           ":3:4: «KREV3Mod» no es un ajuste del operador (¿quiso decir KREV3Mode, KREV1Mode, KREV2Mode?)",
       "calda run: " + scenario +
           ":3:4: “KREV3Mod” is not an operator setting (did you mean KREV3Mode, KREV1Mode, KREV2Mode?)"},
      {{"sweep", "--matrix", fields},
       "calda sweep: --matrix " + fields + ", línea 2: tiene 1 campos y el encabezado 2",
       "calda sweep: --matrix " + fields + ", line 2: 1 field(s) where the header has 2"},
      {{"sweep", "--matrix", row},
       "calda sweep: --matrix " + row + ", fila 1: falta --until T (tiempo simulado final, en s)",
       "calda sweep: --matrix " + row + ", row 1: --until T is missing (the final simulated time, in s)"},
      {{"run", "--until", "5", "--at", "8:StartFun"},
       "calda run: --at 8:StartFun: ocurre después de until 5",
       "calda run: --at 8:StartFun: comes after until 5"},
      {{"run", "--until", "5", "--csv", missing + "/x.csv"},
       "calda run: --csv: no se puede escribir «" + missing + "/x.csv»: no existe el directorio «" + missing + "»",
       "calda run: --csv: cannot write “" + missing + "/x.csv”: the directory “" + missing + "” does not exist"},
  };
  for (const Case& c : cases) {
    for (const bool english : {false, true}) {
      const auto r = Calda(With(c.args, english));
      EXPECT_EQ(r.status, 2) << c.en;
      // The whole of stderr is compared, so an extra line or a trailing space fails too. The table
      // holds the messages without their final newline.
      EXPECT_EQ(r.err, (english ? c.en : c.es) + "\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

// The report of a test: its title, headings, marks and axes in the process's language, and the page
// says which.
TEST_F(CommandLineLanguageFiles, TheReportInTheLanguageOfTheProcess) {
  // Each pair is checked both ways: the text of the language in use must be in the page and its
  // partner must not. A text that is the same in both languages therefore cannot go here. The
  // angle brackets tie short words such as "met" to a whole element.
  const std::pair<const char*, const char*> texts[] = {
      {"<html lang=\"es\">", "<html lang=\"en\">"},
      {"<h1>Prueba 1: 100 % a 77.5 %</h1>", "<h1>Test 1: 100 % to 77.5 %</h1>"},
      {"<h2>Índices de desempeño de los lazos adaptables</h2>", "<h2>Performance indices of the adaptive loops</h2>"},
      {"<h2>Criterios de aceptación</h2>", "<h2>Acceptance criteria</h2>"},
      {"<h2>Tendencias</h2>", "<h2>Trends</h2>"},
      {"<h2>Marcas</h2>", "<h2>Marks</h2>"},
      {">Línea de órdenes<", ">Command line<"},
      {">cumple<", ">met<"},
      {": inicio de la prueba</title>", ": start of the test</title>"},
      {">tiempo simulado, s<", ">simulated time, s<"},
      {">1 identificación<", ">1 identification<"},
  };
  for (const bool english : {false, true}) {
    const std::string name = english ? "en.html" : "es.html";
    const auto r = Calda(With({"run", "--test", "1", "--test-start", "2", "--until", "5", "--csv",
                               (dir_ / "r.csv").string(), "--report", (dir_ / name).string(), "--accept",
                               "SupHtrOutTemp:1459.67±40"},
                              english));
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 tests how stderr begins. The expected text stops before the
    // deviation's figure, so a small change in the model does not break a test about language.
    EXPECT_EQ(r.err.rfind(english ? "acceptance: SupHtrOutTemp:1459.67±40: met (largest deviation "
                                  : "aceptación: SupHtrOutTemp:1459.67±40: cumple (desviación máxima ",
                          0),
              0u)
        << r.err;
    const std::string html = Read(name);
    for (const auto& [es, en] : texts) {
      EXPECT_NE(html.find(english ? en : es), std::string::npos) << name << ": " << (english ? en : es);
      EXPECT_EQ(html.find(english ? es : en), std::string::npos) << name << ": " << (english ? es : en);
    }
  }
}

// A literal in the command line's code with Spanish letters or quotes is a text the table should
// hold.
TEST(CommandLineLanguage, NoSpanishLiteralLeftInTheCode) {
  // Only the files directly in these two directories are read, as directory_iterator does not go
  // down into subdirectories.
  for (const char* dir : {"app", "parts"})
    for (const auto& e : fs::directory_iterator(fs::path(CALDA_SOURCE_DIR) / dir))
      for (const fixture::SourceLiteral& l : fixture::StringLiterals(fixture::ReadSource(e.path())))
        if (fixture::HasSpanish(l.text))
          ADD_FAILURE() << e.path().filename().string() << ":" << l.line << ": \"" << l.text << "\"";
}

}  // namespace
