#include "model/conductor_transfer.h"

namespace model {

ConductorTransfer& conductor_transfer() {
  thread_local ConductorTransfer cell;
  return cell;
}

}  // namespace model
