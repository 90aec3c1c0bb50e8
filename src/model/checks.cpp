#include "model/checks.h"

#include "model/context.h"

namespace model {

CheckCells& checks() {
  return context().checks;
}

}  // namespace model
