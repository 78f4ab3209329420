// What the build-time compilers (the resource file's, the texts') write into the C++ they make.
#pragma once

#include <cstdio>
#include <string>

// A C++ string literal holding exactly the bytes of `s`: printable ASCII as it is, everything else
// (the UTF-8 of accented letters and symbols among it) as three-digit octal escapes, which never
// run into the next character.
inline std::string Literal(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char esc[5];
      std::snprintf(esc, sizeof esc, "\\%03o", c);
      out += esc;
    }
  }
  return out + "\"";
}
