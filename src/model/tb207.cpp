#include "model/tb207.h"

#include "model/context.h"

namespace model {

TB207Cells& tb207() {
  return context().tb207;
}

}  // namespace model
