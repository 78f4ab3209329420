/*
 * Parses tables of "key = text" lines and compares the Spanish table with the English one. Reading
 * stops with an exception at the first bad line, while the comparison gathers its problems in a
 * list, so one run can report many. The comparison relies on the reader having refused repeated
 * keys, because it indexes the entries by key and a later one would replace an earlier one.
 * Argument patterns are examined only in the comparison, so a table can be read without error and
 * still fail there.
 */
#include "tools/text_table.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "core/text_format.h"

namespace {

// Plain ASCII ranges, so the locale has no effect and the bytes of an accented letter are refused.
bool WordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool ValidKey(std::string_view k) {
  if (k.empty() || !(k[0] >= 'a' && k[0] <= 'z')) return false;
  // True at the start and after each dot, while the word is still empty: "a..b" fails at the
  // second dot and "a." at the final return. Only the key's first character must be a lower-case
  // letter, so "a.2b" passes here; calda_textc refuses it later, when it has to become a C++ name.
  bool wordStart = true;
  for (char c : k) {
    if (c == '.') {
      if (wordStart) return false;
      wordStart = true;
    } else if (WordChar(c)) {
      wordStart = false;
    } else {
      return false;
    }
  }
  return !wordStart;
}

// Checks that `s` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool ValidUtf8(std::string_view s) {
  // The smallest code point that needs n continuation bytes, indexed by n. A smaller value is an
  // overlong form: C0 80 decodes to 0 with n = 1, below 0x80, and is refused.
  static constexpr unsigned long kLeast[4] = {0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned long cp = c;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
    else return false;
    // The lead byte and its n continuation bytes must all be there, so the loop below cannot read
    // past the end of a line cut inside a character.
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits. For "ñ", C3 B1, the lead leaves 3, and 3 << 6 | 0x31
      // gives 0xF1.
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

std::string Unescape(const std::string& file, int line, std::string_view raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      out += raw[i];
      continue;
    }
    // Steps to the escaped character and consumes it with its backslash, so "\\n" in a table is a
    // backslash and an n, not a new line. The end is tested before raw[i] is read.
    if (++i == raw.size()) Fail(file, line, "«\\» al final de la línea (\\\\ para una barra)");
    switch (raw[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 's': out += ' '; break;
      case '\\': out += '\\'; break;
      default: Fail(file, line, std::string("secuencia «\\") + raw[i] + "» desconocida (\\n, \\t, \\s o \\\\)");
    }
  }
  return out;
}

}  // namespace

bool EnglishOnlyKey(std::string_view key) { return key.starts_with("cat.") || key.starts_with("uir."); }

TextTable ReadTextTable(const std::string& file, std::istream& in) {
  TextTable t{file, {}};
  std::map<std::string, int, std::less<>> seen;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // getline leaves the \r of a CRLF ending; without this it would join the text, and a blank
    // line would not count as empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comes before comments are skipped, so they must be valid UTF-8 too.
    if (!ValidUtf8(line)) Fail(file, number, "la línea no es UTF-8 válido");
    if (line.empty() || line[0] == '#') continue;
    // The first " =" ends the key, so the text may hold others. A space or the end of the line
    // must follow it: "a =b" is refused, "a =" is an empty text.
    std::size_t eq = line.find(" =");
    if (eq == std::string::npos || (eq + 2 < line.size() && line[eq + 2] != ' '))
      Fail(file, number, "se esperaba «clave = texto»");
    std::string key = line.substr(0, eq);
    if (!ValidKey(key))
      Fail(file, number, "clave «" + key + "» no válida (palabras de letras, cifras y «_» separadas por puntos)");
    // For "key =", eq is 3 and the size 5, so substr(6) would throw; hence the empty view.
    const std::string_view raw = eq + 3 <= line.size() ? std::string_view(line).substr(eq + 3) : std::string_view();
    if (auto [it, fresh] = seen.emplace(key, number); !fresh)
      Fail(file, number, "la clave «" + key + "» ya está en la línea " + std::to_string(it->second));
    t.entries.push_back({std::move(key), Unescape(file, number, raw), number});
  }
  return t;
}

std::vector<std::string> CheckTextTables(const TextTable& es, const TextTable& en) {
  std::vector<std::string> problems;
  const auto at = [](const TextTable& t, const TextEntry& e) { return t.file + ":" + std::to_string(e.line) + ": "; };
  std::map<std::string_view, const TextEntry*> esKeys, enKeys;
  for (const TextEntry& e : es.entries) esKeys[e.key] = &e;
  for (const TextEntry& e : en.entries) enKeys[e.key] = &e;

  // the arguments of one version: sound, numbered 1…n without a gap
  const auto arguments = [&](const TextTable& t, const TextEntry& e) {
    PatternCheck c = CheckPattern(e.text);
    if (!c.error.empty()) {
      problems.push_back(at(t, e) + "«" + e.key + "»: " + c.error);
      return std::set<std::pair<int, std::string>>{};
    }
    // Number and spec are kept together, without order or repetition: a translation may reorder or
    // repeat its arguments, but not change a spec.
    std::set<std::pair<int, std::string>> set;
    int highest = 0;
    std::set<int> indices;
    for (const Placeholder& p : c.placeholders) {
      set.emplace(p.index, p.spec);
      indices.insert(p.index);
      highest = std::max(highest, p.index);
    }
    // The distinct numbers, counted from 1, must be as many as the highest: {1} and {3} give 2
    // against 3.
    if (static_cast<int>(indices.size()) != highest)
      problems.push_back(at(t, e) + "«" + e.key + "»: los argumentos saltan un número (hasta {" +
                         std::to_string(highest) + "})");
    return set;
  };

  for (const TextEntry& e : es.entries) {
    if (EnglishOnlyKey(e.key)) {
      problems.push_back(at(es, e) + "«" + e.key +
                         "»: esta clave solo va en la tabla inglesa (el texto español está en su declaración)");
      continue;
    }
    const auto esArgs = arguments(es, e);
    const auto found = enKeys.find(e.key);
    if (found == enKeys.end()) {
      problems.push_back(at(es, e) + "«" + e.key + "» falta en " + en.file);
      continue;
    }
    if (arguments(en, *found->second) != esArgs)
      problems.push_back(at(en, *found->second) + "«" + e.key + "»: sus argumentos no son los de " + es.file + ":" +
                         std::to_string(e.line));
  }
  for (const TextEntry& e : en.entries) {
    if (EnglishOnlyKey(e.key)) {
      arguments(en, e);
      continue;
    }
    // Only absence is reported here; keys in both tables had their arguments compared in the loop
    // above.
    if (!esKeys.count(e.key)) problems.push_back(at(en, e) + "«" + e.key + "» falta en " + es.file);
  }
  return problems;
}
