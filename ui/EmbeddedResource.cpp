// The text of ui/Calda2Tst.uir compiled into the program (its structures are built by the source
// that the build compiles from the same file: generated/CompiledUir.cpp).
#include "ui/ResourceFile.h"

namespace ui {

// Generated at build time from ui/Calda2Tst.uir.
extern const std::string_view kEmbeddedUir;

std::string_view EmbeddedResourceText() { return kEmbeddedUir; }

}  // namespace ui
