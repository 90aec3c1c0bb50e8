#include "model/emissivity.h"

namespace model {

EmissivityCells& emissivity_cells() {
  static EmissivityCells cell;
  return cell;
}

}  // namespace model
