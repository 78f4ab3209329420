// The tests link the server and the MAT writer in: the commands they run in-process use them
// directly instead of loading them from beside a program.
#include "app/matfile.h"
#include "app/parts.h"
#include "web/Server.h"

namespace {
const bool kLinked = [] {
  app::Linked().serve = &web::Serve;
  app::Linked().writeMat = &app::WriteMatFile;
  return true;
}();
}  // namespace
