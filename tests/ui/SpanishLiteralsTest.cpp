// The console's and the panel runtime's messages come from the tables of texts (lang/*.txt): no
// string literal of console/ or ui/ holds Spanish, but for what is part of a file format.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/spanish_text.h"

namespace {

using fixture::HasSpanish;
using fixture::SourceLiteral;
using fixture::StringLiterals;

TEST(SpanishLiterals, NoneLeftInTheConsoleAndThePanelRuntime) {
  namespace fs = std::filesystem;
  // the first comment of a saved state: part of the format, as its first line, whoever writes it
  const std::string kFormat = "Calda: estado guardado de una simulación";
  int files = 0;
  for (const char* dir : {"console", "ui"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(CALDA_SOURCE_DIR) / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      for (const SourceLiteral& l : StringLiterals(fixture::ReadSource(entry.path()))) {
        if (!HasSpanish(l.text) || l.text.rfind(kFormat, 0) == 0) continue;
        ADD_FAILURE() << entry.path().string() << ":" << l.line << ": \"" << l.text << "\" (a text for lang/*.txt)";
      }
    }
  }
  EXPECT_GT(files, 20);
}

TEST(SpanishLiterals, TheScanSeesLiteralsNotComments) {
  const auto found = StringLiterals("// «no»\nf(\"sí\", 'x', R\"x(«raw»)x\"); /* «tampoco»\n */ g(\"a\\\"b\");\n");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].text, "sí");
  EXPECT_EQ(found[1].text, "«raw»");
  EXPECT_EQ(found[2].text, "a\\\"b");
  EXPECT_EQ(found[2].line, 3);
}

}  // namespace
