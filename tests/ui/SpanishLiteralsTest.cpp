// The console's and the panel runtime's messages come from the tables of texts (lang/*.txt): no
// string literal of console/ or ui/ holds Spanish, but for what is part of a file format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Literal {
  int line;
  std::string text;  // as written, escapes and all
};

// The string literals of a C++ source, comments left out (raw strings included).
std::vector<Literal> StringLiterals(const std::string& src) {
  std::vector<Literal> out;
  int line = 1;
  for (std::size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (c == '\n') {
      ++line;
    } else if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
      --i;
    } else if (src.compare(i, 2, "/*") == 0) {
      const std::size_t end = src.find("*/", i + 2);
      for (std::size_t k = i; k < end && k < src.size(); ++k) line += src[k] == '\n';
      i = end == std::string::npos ? src.size() : end + 1;
    } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
      const std::size_t open = src.find('(', i);
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = src.find(close, open);
      out.push_back({line, src.substr(open + 1, end - open - 1)});
      for (std::size_t k = i; k < end; ++k) line += src[k] == '\n';
      i = end + close.size() - 1;
    } else if (c == '"' || c == '\'') {
      std::size_t k = i + 1;
      while (k < src.size() && src[k] != c) k += src[k] == '\\' ? 2 : 1;
      if (c == '"') out.push_back({line, src.substr(i + 1, k - i - 1)});
      i = k;
    }
  }
  return out;
}

bool HasSpanish(const std::string& s) {
  for (const char* mark : {"«", "»", "á", "é", "í", "ó", "ú", "ñ", "¿", "¡", "Á", "É", "Í", "Ó", "Ú", "Ñ"})
    if (s.find(mark) != std::string::npos) return true;
  return false;
}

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
      std::ifstream in(entry.path());
      std::stringstream src;
      src << in.rdbuf();
      for (const Literal& l : StringLiterals(src.str())) {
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
