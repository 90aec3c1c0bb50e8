#include "model/diagrams.h"

namespace model {

DiagramCells& diagrams() {
  static DiagramCells cell;
  return cell;
}

}  // namespace model
