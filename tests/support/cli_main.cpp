/*
 * Calls the command-line entry point in-process with an argument vector built from strings, hands
 * back its status and both captured streams, and splits captured text into lines.
 */
#include "tests/support/cli_main.h"

#include <sstream>

#include "app/cli.h"

namespace fixture {

CliResult Calda(std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string name = "calda";
  argv.push_back(name.data());
  // The pointers lead into the by-value copy `args`, which lives until the call has returned.
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  const int status = app::CaldaMain(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace fixture
