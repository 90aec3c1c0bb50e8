#include "model/short_circuit.h"

namespace model {

// A cell of the interface thread.
ShortCircuitCells& short_circuit() {
  static ShortCircuitCells cell;
  return cell;
}

}  // namespace model
