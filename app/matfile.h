// MATLAB 5 files of a batch run's series, written through libmatio.
#pragma once

#include <string>
#include <vector>

namespace app {

// Writes the series of a batch run as a MATLAB 5 file: one double column vector per name (all the
// same length), variables named as given (they are the simulator's catalogue names, valid MATLAB
// identifiers such as SimTime, KREV1Mode, SP_LoadCtrlUnit). The file is made in memory and written
// as an OutputFile: a regular file under a temporary beside it, renamed at the end (an interrupted or
// failed write never leaves a truncated file under `path`), a device or FIFO in place. Returns an
// empty string on success, otherwise a one-line message in the process's language naming the file
// and what went wrong (`path` then stays as it was).
//
// With `units` and `meanings` (one per name), the file also holds two 1×1 structs, Units and
// Meanings, with one text field per variable: Units.SupHtrOutTemp = '°R'.
std::string WriteMatFile(const std::string& path, const std::vector<std::string>& names,
                         const std::vector<std::vector<double>>& columns, const std::vector<std::string>& units = {},
                         const std::vector<std::string>& meanings = {});

}  // namespace app
