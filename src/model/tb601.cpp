#include "model/tb601.h"

#include "model/context.h"

namespace model {

TB601Cells& tb601() {
  return context().tb601;
}

}  // namespace model
