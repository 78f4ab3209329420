// `calda sweep`: many batch runs from a scenario matrix, in parallel, one summary row per run.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace app {

struct SweepOptions {
  std::string matrix;                // CSV: a header of run options, one run per row
  int jobs = 0;                      // threads; 0 = one per core
  std::optional<std::string> shard;  // "i/N": only rows r with (r - 1) mod N = i - 1
  std::string out = "-";             // summary CSV, or - for standard output
  std::string icDir;                 // where an ic cell that is a name is looked for
};

// Checks the whole matrix and that --out can be written first (bad input: one line on `err`,
// status 2, nothing run and nothing written); then runs every row of the shard, each an
// independent simulation, and writes the summary ordered by row whatever the number of threads. A run stopped by a limit of simulation is recorded in its status
// column; the sweep still succeeds (status 0).
int RunSweep(const SweepOptions& options, std::ostream& out, std::ostream& err);

// Reads a matrix (its header and rows, not the runs' options) and says what is wrong with it, if
// anything.
std::optional<std::string> CheckSweepMatrix(std::istream& in, const std::string& source);

}  // namespace app
