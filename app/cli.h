// The command line of `calda`: run, vars, controls (and serve, the operator interface).
#pragma once

#include <iosfwd>

namespace app {

int CaldaMain(int argc, char** argv, std::ostream& out, std::ostream& err);

// `calda vars`: every catalogue name with its type, unit and meaning.
void ListVars(std::ostream& out);

}  // namespace app
