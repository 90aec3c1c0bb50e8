#include "conductor/conductor_transfer.h"

namespace kelo::conductor {

ConductorTransfer& conductor_transfer() {
  static ConductorTransfer cell;
  return cell;
}

}  // namespace kelo::conductor
