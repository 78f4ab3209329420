// What `calda --version` says: the program's version, the build (its commit and type) and the
// compiler that built it.
#pragma once

#include <string>

namespace app {

inline constexpr const char* kProgramVersion = "0.1";
std::string VersionText();

}  // namespace app
