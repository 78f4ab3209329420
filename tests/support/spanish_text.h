// What the language tests look for: Spanish written where English is expected, and the string
// literals of a source file (where a text the tables should hold would be).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// Whether `text` holds a letter or a mark of Spanish that English does not have (an accented vowel,
// ñ, ¿, ¡, « or »).
bool HasSpanish(std::string_view text);

struct SourceLiteral {
  int line;          // from 1
  std::string text;  // as written, escapes and all
};

// The string literals of a C++ source, comments left out (raw strings included).
std::vector<SourceLiteral> StringLiterals(const std::string& source);

// A file's bytes.
std::string ReadSource(const std::filesystem::path& file);

}  // namespace fixture
