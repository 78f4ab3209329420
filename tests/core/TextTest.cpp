// The texts in two languages: patterns and their arguments, the tables and their checks, the
// language the command line chooses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/cli.h"
#include "core/text.h"
#include "tools/text_table.h"

namespace {

// Exercises the bilingual texts from the bottom up: filling and checking a pattern, reading a
// table, comparing the two tables, then choosing the language. Tables reach the reader through a
// stream, so most cases are strings parsed as if they were a named file, and that name comes back
// in the expected messages. One test reads the real tables from the source tree and compares them
// with what the program holds. The language tests touch state shared by the whole process, the
// environment variables and the current language, and check or restore it before they end.
TextTable Table(const std::string& name, const std::string& text) {
  std::istringstream in(text);
  return ReadTextTable(name, in);
}

TEST(TextPattern, FillsItsArgumentsByPositionWithTheirConversions) {
  const Text both("sí", "yes");
  struct Case {
    const char* pattern;
    std::string expected;
  };
  // Positions count from 1, so {1} takes args[0] and {4} takes the two-language text.
  const std::vector<TextArg> args = {text_detail::ToArg("NA"), text_detail::ToArg(3), text_detail::ToArg(2.25),
                                     text_detail::ToArg(both)};
  // The conversion belongs to the placeholder and not to the argument: the integer 3 prints as
  // 3.00 under .2f and padded to five columns under 5d, and the double 2.25 prints as 2 under d.
  // Filling never fails here; a broken or unmatched placeholder stays in the output as written.
  for (const Case& c : std::initializer_list<Case>{
           {"{1} = {2}", "NA = 3"},
           {"{2} antes que {1}", "3 antes que NA"},
           {"t = {3:.1f} s", "t = 2.2 s"},  // 2.25 is exact in binary: printf rounds half to even
           {"{3:g} {3} {3:d}", "2.25 2.25 2"},
           {"{2:.2f} y {2:5d}|", "3.00 y     3|"},
           {"{{1}} {4}", "{1} sí"},
           {"falta {5}", "falta {5}"},  // no fifth argument: kept as written
           {"roto {1", "roto {1"},
           {"}} y {{", "} y {"},
       })
    EXPECT_EQ(FillPattern(c.pattern, args, Lang::es), c.expected) << c.pattern;
  // Same arguments, other language: a Text argument gives the side that matches the language being
  // filled.
  EXPECT_EQ(FillPattern("{4}", args, Lang::en), "yes");
}

TEST(TextPattern, RefusesMalformedPlaceholders) {
  // Positions are a single digit from 1, so {0} and {10} are both refused. The unclosed "{1" that
  // FillPattern copies through is an error here, which is how a bad table entry gets noticed
  // before it is shown.
  for (const char* bad : {"{0}", "{10}", "{1:zz}", "{1:.}", "{1", "a } b", "{x}", "{1:.1f"})
    EXPECT_FALSE(CheckPattern(bad).error.empty()) << bad;
  const PatternCheck ok = CheckPattern("{2:.1f} de {1} {{literal}}");
  EXPECT_TRUE(ok.error.empty());
  // Placeholders are listed in order of appearance, 2 before 1, with the conversion stripped of
  // its colon and empty when there is none. The doubled braces add nothing to the list.
  EXPECT_EQ(ok.placeholders, (std::vector<Placeholder>{{2, ".1f"}, {1, ""}}));
}

TEST(TextTable, ReadsEntriesAndResolvesEscapes) {
  const TextTable t = Table("t.txt", "# comentario\n\na.b = uno\\ndos\\t\\s\\\\\nc.vacio =\nd.x = = y\n");
  ASSERT_EQ(t.entries.size(), 3u);
  EXPECT_EQ(t.entries[0].key, "a.b");
  EXPECT_EQ(t.entries[0].text, "uno\ndos\t \\");
  EXPECT_EQ(t.entries[1].text, "");
  // Only the first equals sign separates key from text; the second belongs to the text.
  EXPECT_EQ(t.entries[2].text, "= y");
  EXPECT_EQ(t.entries[2].line, 5);
}

TEST(TextTable, RefusesMalformedLinesWithFileAndLine) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Each expected text is only the start of the message, enough to fix the file, the line and the
  // kind of error. In the first UTF-8 case, C3 opens a two-byte sequence and 28 cannot continue
  // it.
  for (const Case& c : std::initializer_list<Case>{
           {"a.b=sin espacios\n", "t.txt:1: se esperaba"},
           {"Mayúscula.b = x\n", "t.txt:1: clave"},
           {"a..b = x\n", "t.txt:1: clave"},
           {"a.b = x\n\na.b = y\n", "t.txt:3: la clave «a.b» ya está en la línea 1"},
           {"a.b = \\q\n", "t.txt:1: secuencia"},
           {"a.b = x\\\n", "t.txt:1: «\\» al final"},
           {"a.b = \xC3\x28\n", "t.txt:1: la línea no es UTF-8"},
           {"a.b = \xE0\x80\xAF\n", "t.txt:1: la línea no es UTF-8"},  // an overlong "/"
       }) {
    try {
      Table("t.txt", c.text);
      // Reached only when the reader did not throw, so a malformed line that is accepted counts as
      // a failure.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(TextTable, TheTwoLanguagesMustAgree) {
  // Joins every problem found into one string, so an empty result means that the tables agree and
  // a find() can look for one problem among several.
  const auto problems = [](const char* es, const char* en) {
    std::string all;
    for (const std::string& p : CheckTextTables(Table("es.txt", es), Table("en.txt", en))) all += p + "\n";
    return all;
  };
  // Agreement ignores the order of the placeholders, since arguments go by position and each
  // language may arrange its sentence. A cat. key is accepted in the English table alone.
  EXPECT_EQ(problems("a.x = {1} y {2:.1f}\n", "a.x = {2:.1f} and {1}\ncat.DrumPress = drum pressure\n"), "");
  // A missing key is reported at the line of the table that does have it.
  EXPECT_NE(problems("a.x = uno\na.y = dos\n", "a.x = one\n").find("es.txt:2: «a.y» falta en en.txt"),
            std::string::npos);
  EXPECT_NE(problems("a.x = uno\n", "a.x = one\na.z = three\n").find("en.txt:2: «a.z» falta en es.txt"),
            std::string::npos);
  // The conversion is part of the agreement: the same argument with one decimal against two is a
  // mismatch.
  EXPECT_NE(problems("a.x = {1:.1f}\n", "a.x = {1:.2f}\n").find("sus argumentos no son los de es.txt:1"),
            std::string::npos);
  // Both languages match here and are still refused, because {3} is used without a {2}.
  EXPECT_NE(problems("a.x = {1} {3}\n", "a.x = {1} {3}\n").find("saltan un número"), std::string::npos);
  EXPECT_NE(problems("cat.DrumPress = presión\n", "cat.DrumPress = pressure\n").find("solo va en la tabla inglesa"),
            std::string::npos);
  EXPECT_NE(problems("a.x = {1\n", "a.x = {1}\n").find("marcador mal formado"), std::string::npos);
}

TEST(TextTable, TheProgramsTablesAgree) {
  const auto read = [](const std::string& name) {
    std::ifstream in(std::string(CALDA_SOURCE_DIR) + "/lang/" + name, std::ios::binary);
    // An EXPECT and not an ASSERT, because ASSERT returns without a value and this lambda returns
    // a table.
    EXPECT_TRUE(in) << name;
    return ReadTextTable(name, in);
  };
  const TextTable es = read("es.txt"), en = read("en.txt");
  for (const std::string& p : CheckTextTables(es, en)) ADD_FAILURE() << p;
  // and they are what the program holds
  std::size_t keys = 0;
  // The English table drives the count because it also carries the cat. keys, which the Spanish
  // one may not have.
  for (const TextEntry& e : en.entries) {
    ++keys;
    const auto id = FindText(e.key);
    ASSERT_TRUE(id) << e.key;
    EXPECT_EQ(KeyOf(*id), e.key);
    EXPECT_EQ(Pattern(*id, Lang::en), e.text) << e.key;
  }
  for (const TextEntry& e : es.entries) EXPECT_EQ(Pattern(*FindText(e.key), Lang::es), e.text) << e.key;
  // Equal counts close the other direction: the program holds no key that is absent from the file.
  EXPECT_EQ(keys, TextCount());
  EXPECT_FALSE(FindText("no.existe"));
}

TEST(TextLanguage, ChosenByNameOrByTheEnvironment) {
  struct Case {
    const char* name;
    std::optional<Lang> lang;
  };
  // Only the language code decides; a territory, encoding or modifier after _, -, . or @ is
  // ignored.
  for (const Case& c : std::initializer_list<Case>{{"es", Lang::es},
                                                   {"en", Lang::en},
                                                   {"en_GB.UTF-8", Lang::en},
                                                   {"es_MX@euro", Lang::es},
                                                   {"en-US", Lang::en},
                                                   {"C.UTF-8", std::nullopt},
                                                   {"fr_FR", std::nullopt},
                                                   {"", std::nullopt}})
    EXPECT_EQ(ParseLang(c.name), c.lang) << c.name;

  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved;
  // Copied into strings because later setenv calls may invalidate what getenv returned; nullopt
  // keeps "unset" distinct from "empty".
  for (const char* v : vars) saved.push_back(std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
  // Parameters follow the order of vars, and a null pointer removes the variable instead of
  // emptying it.
  const auto set = [&](const char* all, const char* messages, const char* lang) {
    const char* values[] = {all, messages, lang};
    for (int i = 0; i < 3; ++i) values[i] ? setenv(vars[i], values[i], 1) : unsetenv(vars[i]);
    return LangFromEnvironment();
  };
  EXPECT_EQ(set(nullptr, nullptr, "en_US.UTF-8"), Lang::en);
  EXPECT_EQ(set(nullptr, "es_ES.UTF-8", "en_US.UTF-8"), Lang::es);  // LC_MESSAGES before LANG
  EXPECT_EQ(set("en_GB", "es_ES", nullptr), Lang::en);              // LC_ALL before both
  // A locale that names neither language falls back to Spanish, as does having no variable set.
  EXPECT_EQ(set(nullptr, nullptr, "C.UTF-8"), Lang::es);
  EXPECT_EQ(set(nullptr, nullptr, "de_DE"), Lang::es);
  EXPECT_EQ(set(nullptr, nullptr, nullptr), Lang::es);
  for (int i = 0; i < 3; ++i) saved[i] ? setenv(vars[i], saved[i]->c_str(), 1) : unsetenv(vars[i]);
}

TEST(TextLanguage, TheCommandLinesLangHoldsForOneCall) {
  const auto call = [](std::vector<std::string> args) {
    std::vector<char*> argv;
    // The program name goes in before any pointer is taken, since inserting moves the strings that
    // argv will point to.
    args.insert(args.begin(), "calda");
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    const int status = app::CaldaMain(static_cast<int>(argv.size()), argv.data(), out, err);
    return std::tuple{status, out.str(), err.str()};
  };
  // The messages expected below are in Spanish, so the test stops here if another language is
  // current.
  ASSERT_EQ(CurrentLang(), Lang::es);
  const auto [bad, badOut, badErr] = call({"--lang", "fr", "vars", "DrumPress"});
  EXPECT_EQ(bad, 2);
  EXPECT_EQ(badErr, "calda: --lang: «fr» no es es ni en\n");
  // Here --lang is the last word, with no value after it.
  const auto [missing, missingOut, missingErr] = call({"vars", "--lang"});
  EXPECT_EQ(missing, 2);
  EXPECT_NE(missingErr.find("falta el idioma"), std::string::npos);
  const auto [bad2, bad2Out, bad2Err] = call({"vars", "--lang=xx"});
  EXPECT_EQ(bad2, 2);
  // accepted anywhere on the line; the language before the call is back after it
  const auto [ok, okOut, okErr] = call({"vars", "--lang=en", "DrumPress"});
  EXPECT_EQ(ok, 0) << okErr;
  EXPECT_NE(okOut.find("DrumPress"), std::string::npos);
  EXPECT_EQ(CurrentLang(), Lang::es);
}

TEST(TextValue, TrWritesEveryLanguageAndJoinsLanguageByLanguage) {
  const Text t = Tr(msg::cli::lang::bad, "fr");
  EXPECT_EQ(t.es(), "calda: --lang: «fr» no es es ni en");
  EXPECT_EQ(t.en(), "calda: --lang: “fr” is neither es nor en");
  EXPECT_EQ(TrIn(Lang::en, msg::cli::lang::bad, "fr"), t.en());
  // A plain string joined to a Text goes into both languages, so the brackets appear on each side.
  const Text joined = Text("[") + t + "]";
  EXPECT_EQ(joined.in(Lang::en), "[" + t.en() + "]");
  EXPECT_EQ(joined.in(Lang::es), "[" + t.es() + "]");
}

}  // namespace
