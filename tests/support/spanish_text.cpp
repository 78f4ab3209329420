/*
 * Text checks for the language tests: a substring search for Spanish letters and marks, a one-pass
 * scanner that collects a source's string literals, and a file reader to supply its input. The
 * scanner skips comments and character literals so that a quote inside them opens no string.
 */
#include "tests/support/spanish_text.h"

#include <fstream>
#include <sstream>

namespace fixture {

bool HasSpanish(std::string_view text) {
  // The marks are strings, not chars, because in UTF-8 each takes more than one byte.
  for (std::string_view mark : {"«", "»", "á", "é", "í", "ó", "ú", "ñ", "¿", "¡", "Á", "É", "Í", "Ó", "Ú", "Ñ"})
    if (text.find(mark) != std::string_view::npos) return true;
  return false;
}

std::vector<SourceLiteral> StringLiterals(const std::string& src) {
  std::vector<SourceLiteral> out;
  int line = 1;
  for (std::size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (c == '\n') {
      ++line;
    } else if (src.compare(i, 2, "//") == 0) {
      while (i < src.size() && src[i] != '\n') ++i;
      // Steps back so that the loop's own increment lands on the newline, which is then counted.
      --i;
    } else if (src.compare(i, 2, "/*") == 0) {
      // Newlines inside the comment are counted here because i jumps past them; an unclosed
      // comment ends the scan.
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
      // A backslash takes the next character with it, so \" does not close the literal.
      std::size_t k = i + 1;
      while (k < src.size() && src[k] != c) k += src[k] == '\\' ? 2 : 1;
      if (c == '"') out.push_back({line, src.substr(i + 1, k - i - 1)});
      i = k;
    }
  }
  return out;
}

std::string ReadSource(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace fixture
