#include "conductor/conductor_transfer.h"

#include "model/interface_cells.h"

namespace kelo::conductor {

ConductorTransfer& conductor_transfer() {
  model::check_interface_thread("conductor_transfer");
  static ConductorTransfer cell;
  return cell;
}

}  // namespace kelo::conductor
