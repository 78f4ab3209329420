// The command line run in-process, as a shell would run `calda ARGS...`.
#pragma once

#include <string>
#include <vector>

namespace fixture {

struct CliResult {
  int status;            // the exit status
  std::string out, err;  // what went to standard output and standard error
};

CliResult Calda(std::vector<std::string> args);

// The lines of a program's output, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace fixture
