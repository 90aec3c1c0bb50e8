#include "model/interface_cells.h"

#include <cstdio>
#include <cstdlib>

#include "model/context.h"

namespace model {

bool interface_cells_checked() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

void check_interface_thread([[maybe_unused]] const char* cell) {
#ifndef NDEBUG
  if (bind_interface_thread()) return;
  // Loud on purpose: a worker that reads or writes these cells races the
  // interface thread, and a thrown error could be caught and lost.
  std::fprintf(stderr, "model::%s() reached outside the interface thread\n", cell);
  std::fflush(stderr);
  std::abort();
#endif
}

}  // namespace model
