// `calda sweep`: many batch runs from a scenario matrix, in parallel, one summary row per run.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/simulation.h"

namespace app {

struct SweepOptions {
  std::string matrix;                // CSV: a header of run options, one run per row
  int jobs = 0;                      // threads; 0 = one per core
  std::optional<std::string> shard;  // "i/N": only rows r with (r - 1) mod N = i - 1
  std::string out = "-";             // summary CSV, or - for standard output
  std::string icDir;                 // where an ic cell that is a name is looked for
  bool progressTerminal = false;     // stderr is a terminal: a progress line for a long sweep
  bool progressAsked = false;        // --progress: the progress line wherever stderr goes
};

// Checks the whole matrix and that --out can be written first (bad input: one line on `err`,
// status 2, nothing run and nothing written); then runs every row of the shard, each an
// independent simulation, and writes the summary ordered by row whatever the number of threads. A run stopped by a limit of simulation is recorded in its status
// column; the sweep still succeeds (status 0).
int RunSweep(const SweepOptions& options, std::ostream& out, std::ostream& err);

// The summary's columns after the matrix's own: each loop's indices, the largest deviations of the
// main-steam pressure and temperature and the drum level, the status.
std::vector<std::string> SweepSummaryColumns();

// A matrix read and checked as calda sweep checks it before running anything (every row's set-up
// tried, with an ic by name looked for in `icDir` and a scenario beside the matrix in `matrixDir`).
struct SweepMatrix {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // the cells as given
};
std::variant<SweepMatrix, std::string> ReadSweepMatrix(std::istream& in, const std::string& source,
                                                       const std::string& matrixDir, const std::string& icDir);

// One row run as calda sweep runs it: its summary cells (as the summary CSV writes them), and the
// series of `vars` (SimTime first) at the row's rows when `vars` is not empty.
struct SweepRowResult {
  std::vector<std::string> summary;
  Trend series;
};
std::variant<SweepRowResult, std::string> RunSweepRow(const std::vector<std::string>& header,
                                                      const std::vector<std::string>& cells,
                                                      const std::string& matrixDir, const std::string& icDir,
                                                      const std::vector<std::string>& vars);

// Reads a matrix (its header and rows, not the runs' options) and says what is wrong with it, if
// anything.
std::optional<std::string> CheckSweepMatrix(std::istream& in, const std::string& source);

}  // namespace app
