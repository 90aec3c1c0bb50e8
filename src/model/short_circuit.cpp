#include "model/short_circuit.h"

#include "model/interface_cells.h"

namespace model {

// A cell of the interface thread.
ShortCircuitCells& short_circuit() {
  check_interface_thread("short_circuit");
  static ShortCircuitCells cell;
  return cell;
}

}  // namespace model
