#include "model/transient.h"

#include "model/context.h"

namespace model {

TransientCells& transient() {
  return context().transient;
}

}  // namespace model
