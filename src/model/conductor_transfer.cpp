#include "model/conductor_transfer.h"

namespace model {

ConductorTransfer& conductor_transfer() {
  static ConductorTransfer cell;
  return cell;
}

}  // namespace model
