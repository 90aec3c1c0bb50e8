/*
 * Hands out the one measurement-window cell, tied to the interface thread.
 */
#include "model/measurement.h"

#include "model/interface_cells.h"

namespace model {

Measurement& measurement() {
  check_interface_thread("measurement");
  static Measurement cell;
  return cell;
}

}  // namespace model
