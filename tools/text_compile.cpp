// Compiles the tables of texts at build time: `calda_textc ES EN HEADER SOURCE` reads the Spanish
// and the English table with every check (tools/text_table.h): a key missing in either language,
// arguments that differ, a malformed line stop the build with the file and line. It writes HEADER,
// the keys as constants (namespace msg; "engine.station.not_running" is
// msg::engine::station::not_running), only when they changed, so that a change of wording
// recompiles one file; and SOURCE, the tables themselves.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/cpp_literal.h"
#include "tools/text_table.h"

namespace {

const std::set<std::string> kKeywords = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float", "for",
    "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register", "reinterpret_cast",
    "requires", "return", "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct",
    "switch", "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq"};

std::vector<std::string> Words(const std::string& key) {
  std::vector<std::string> out;
  std::stringstream in(key);
  for (std::string w; std::getline(in, w, '.');) out.push_back(w);
  return out;
}

TextTable Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": no se puede leer");
  return ReadTextTable(path, in);
}

void WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream old(path, std::ios::binary);
    std::stringstream had;
    had << old.rdbuf();
    if (old && had.str() == text) return;
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error(path + ": no se puede escribir");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "uso: calda_textc ES.txt EN.txt CABECERA.h FUENTE.cpp\n";
    return 2;
  }
  try {
    const TextTable es = Read(argv[1]);
    const TextTable en = Read(argv[2]);
    std::vector<std::string> problems = CheckTextTables(es, en);

    // every key of either table, in byte order (the program looks keys up by binary search)
    std::map<std::string, std::pair<const TextEntry*, const TextEntry*>> all;
    for (const TextEntry& e : es.entries) all[e.key].first = &e;
    for (const TextEntry& e : en.entries) all[e.key].second = &e;

    // the constants: every key but those only English has, each word a C++ name, and no key the
    // beginning of another (it would be a constant and a namespace at once)
    std::ostringstream h;
    h << "// Made by calda_textc from the tables of texts: do not edit.\n#pragma once\n\n";
    std::string previous;
    std::size_t index = 0;
    for (const auto& [key, entries] : all) {
      const std::size_t i = index++;
      if (EnglishOnlyKey(key)) continue;
      const TextEntry& at = entries.first ? *entries.first : *entries.second;
      const std::string where = (entries.first ? es.file : en.file) + ":" + std::to_string(at.line) + ": ";
      if (!previous.empty() && key.starts_with(previous + "."))
        problems.push_back(where + "«" + key + "» empieza por la clave «" + previous + "»");
      previous = key;
      std::vector<std::string> words = Words(key);
      bool usable = true;
      for (const std::string& w : words)
        if (kKeywords.count(w) || (w[0] >= '0' && w[0] <= '9')) {
          problems.push_back(where + "«" + key + "»: «" + w + "» no puede ser una palabra de la clave");
          usable = false;
        }
      if (!usable) continue;
      const std::string name = words.back();
      words.pop_back();
      h << "namespace msg";
      for (const std::string& w : words) h << "::" << w;
      h << " { inline constexpr TextId " << name << "{" << i << "}; }\n";
    }
    if (!problems.empty()) {
      for (const std::string& p : problems) std::cerr << p << "\n";
      return 1;
    }

    std::ostringstream c;
    c << "// Made by calda_textc from the tables of texts: do not edit.\n"
         "#include <string_view>\n\n#include \"core/text_format.h\"\n\n"
         "namespace text_table {\n\nusing namespace std::string_view_literals;\n\n";
    c << "extern const std::size_t kCount = " << all.size() << ";\n\n";
    c << "extern const std::string_view kKeys[] = {\n";
    for (const auto& [key, entries] : all) c << "    " << Literal(key) << "sv,\n";
    c << "};\n\n";
    const char* names[] = {"kEs", "kEn"};
    for (int lang = 0; lang < 2; ++lang) {
      c << "static const std::string_view " << names[lang] << "[] = {\n";
      for (const auto& [key, entries] : all) {
        const TextEntry* e = lang == 0 ? entries.first : entries.second;
        c << "    " << Literal(e ? e->text : std::string()) << "sv,\n";
      }
      c << "};\n\n";
    }
    c << "const std::string_view* Patterns(Lang lang) { return lang == Lang::en ? kEn : kEs; }\n\n"
         "}  // namespace text_table\n";
    WriteIfChanged(argv[3], h.str());
    WriteIfChanged(argv[4], c.str());
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
