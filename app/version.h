// What `calda --version` says: the program's version, the build (its commit and type) and the
// compiler that built it.
#pragma once

#include <string>

namespace app {

inline constexpr const char* kProgramVersion = "0.1";
std::string VersionText();
// The build alone: its commit and type ("1a2b3c4 (RelWithDebInfo)").
std::string BuildText();

}  // namespace app
