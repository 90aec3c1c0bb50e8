#include "model/emissivity.h"

#include "model/interface_cells.h"

namespace model {

EmissivityCells& emissivity_cells() {
  check_interface_thread("emissivity_cells");
  static EmissivityCells cell;
  return cell;
}

}  // namespace model
