// Fuzzes the bodies of the operator actions a page sends, against the program's own panels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "console/CaldaPl2.h"
#include "web/Requests.h"

// Each input is parsed once as an object, then tried both as a commit and as a menu request; only
// what parses reaches the panels' checks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and reused by later ones, so set-up runs once per process.
  static const std::unique_ptr<Sim> sim = [] {
    auto s = std::make_unique<Sim>();
    ProgramSetUp(*s);
    return s;
  }();
  const auto body = web::ReadObject(std::string_view(reinterpret_cast<const char*>(data), size));
  if (const auto* j = std::get_if<web::Json>(&body)) {
    const auto commit = web::ReadCommit(sim->ui, *j);
    if (const auto* c = std::get_if<web::CommitRequest>(&commit)) sim->ui.checkCommit(c->panel, c->control, c->input);
    const auto menu = web::ReadMenu(*j);
    if (menu.index() == 0) sim->ui.checkMenu(std::get<0>(menu));
  }
  return 0;
}
