// Fuzzes the resource-file loader: any text is either a resource file or a ResourceError.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/ResourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    ui::ParseResourceFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.uir");
  } catch (const ui::ResourceError&) {
  }
  return 0;
}
