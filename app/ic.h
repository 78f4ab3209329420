// The library of initial conditions: saved states in a directory (the user's data directory by
// default), listed with their name, simulated time, origin, date and description, and shown one at
// a time with the plant's key values.
#pragma once

#include <iosfwd>
#include <string>

namespace app {

// $XDG_DATA_HOME/calda/ic, else ~/.local/share/calda/ic.
std::string DefaultIcDir();

// A saved state named by its path, or by its name in the library (NAME or NAME.calda).
std::string ResolveIc(const std::string& given, const std::string& dir);

// `calda ic list`: one line per file of the library; a damaged one says why.
int ListInitialConditions(const std::string& dir, std::ostream& out, std::ostream& err);
// `calda ic show FILE`: what the state says about itself and the plant it holds.
int ShowInitialCondition(const std::string& given, const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace app
