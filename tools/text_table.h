// The tables of the program's texts, one per language (lang/es.txt, lang/en.txt), as the build reads
// and checks them. A table is UTF-8 text, one entry a line:
//
//   # a comment
//   engine.station.not_running = La estación MAN/AUTO opera con la simulación en marcha.
//
// The key is dotted words of letters, digits and "_" (the first word in lower case); " = " ends it.
// In the text, \n is a new line, \t a tab, \s a space (for a text that begins or ends with one) and
// \\ a backslash; {1}, {2:.1f}, … are its arguments (core/text_format.h).
//
// Both tables hold the same keys with the same arguments, except the keys only the English table
// has: "cat." (the catalogue's meanings: the Spanish ones are declared beside each variable) and
// "uir." (the panels' labels: the Spanish ones are in the resource file).
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

struct TextEntry {
  std::string key;
  std::string text;  // escapes resolved
  int line = 0;
};

struct TextTable {
  std::string file;
  std::vector<TextEntry> entries;  // in the file's order
};

// Reads a table; a malformed line or a key given twice throws std::runtime_error with
// "FILE:LINE: what".
TextTable ReadTextTable(const std::string& file, std::istream& in);

// True for the keys only the English table holds.
bool EnglishOnlyKey(std::string_view key);

// What is wrong between the two tables, one "FILE:LINE: what" each (empty when they agree): a key
// missing from either, a key the Spanish table must not hold, a malformed pattern, arguments that
// differ between the two versions of a text or that skip a number.
std::vector<std::string> CheckTextTables(const TextTable& es, const TextTable& en);
