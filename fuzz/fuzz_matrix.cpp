// Fuzzes the reading of sweep matrices.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/sweep.h"

// Copies the bytes into an in-memory stream, embedded zeros included, since the string takes an
// explicit size.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  app::CheckSweepMatrix(in, "fuzz.csv");
  return 0;
}
