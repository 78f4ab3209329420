// The MAT writer as a part loaded by the program when a run writes --mat (see app/parts.h).
#include "app/matfile.h"
#include "app/parts.h"

extern "C" __attribute__((visibility("default"))) void* calda_part_write_mat() {
  app::MatWriterFunction write = &app::WriteMatFile;
  return reinterpret_cast<void*>(write);
}
