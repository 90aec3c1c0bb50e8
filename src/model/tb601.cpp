#include "model/tb601.h"

namespace model {

TB601Cells& tb601() {
  thread_local TB601Cells cell;
  return cell;
}

}  // namespace model
