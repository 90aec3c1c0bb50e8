#include "model/conductor_transfer.h"

#include "model/interface_cells.h"

namespace model {

ConductorTransfer& conductor_transfer() {
  check_interface_thread("conductor_transfer");
  static ConductorTransfer cell;
  return cell;
}

}  // namespace model
