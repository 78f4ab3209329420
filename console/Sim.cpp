#include "console/Sim.h"

#include "console/CaldaPl2.h"

Sim::Sim(std::shared_ptr<const ui::ResourceFile> uir) : ui(std::move(uir), CallbackTable(), this) {}

Sim::Sim() : Sim(ui::EmbeddedResourceFile()) {}

void ShowNotices(Sim& s) {
  // a pop-up never runs a callback, so no notice is added while these are shown
  s.showingNotices = true;
  for (const Notice& n : s.notices) s.ui.MessagePopup(n.title, n.text);
  s.showingNotices = false;
  s.notices.clear();
}
