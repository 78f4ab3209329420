// Fuzzes the reading of --at actions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/batch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app::ParseAtAction(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
