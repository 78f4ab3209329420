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
  const auto body = web::ReadObject(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const auto* j = std::get_if<web::Json>(&body)) {
    web::ReadCommit(sim->ui, *j);
    web::ReadMenu(sim->ui, *j);
  }
  return 0;
}
