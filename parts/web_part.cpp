// The web server as a part loaded by the program when it serves (see app/parts.h).
#include "app/parts.h"
#include "web/Server.h"

extern "C" __attribute__((visibility("default"))) void* calda_part_serve() {
  app::ServeFunction serve = &web::Serve;
  return reinterpret_cast<void*>(serve);
}
