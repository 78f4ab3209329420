// The manual page and the bash completion of the command line, generated from the same definitions
// as its --help, so that the three cannot drift apart.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace app {

// calda(1) in roff (man -l calda.1).
std::string ManPage(const CLI::App& cli);
// A bash completion script: the commands, each one's options, file names where an option takes a
// file, the catalogue's names for --vars.
std::string BashCompletion(const CLI::App& cli);

}  // namespace app
