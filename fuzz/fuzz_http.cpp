// Fuzzes the bodies of the operator actions a page sends, against the program's own panels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "console/CaldaPl2.h"
#include "web/Requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<Sim> sim = [] {
    auto s = std::make_unique<Sim>();
    ProgramSetUp(*s);
    return s;
  }();
  const std::string body(reinterpret_cast<const char*>(data), size);
  web::ReadCommit(sim->ui, body);
  web::ReadMenu(sim->ui, body);
  return 0;
}
