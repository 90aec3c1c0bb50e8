#include "model/tb207.h"

namespace model {

TB207Cells& tb207() {
  thread_local TB207Cells cell;
  return cell;
}

}  // namespace model
