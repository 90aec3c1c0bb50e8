#include "model/diagrams.h"

#include "model/interface_cells.h"

namespace model {

DiagramCells& diagrams() {
  check_interface_thread("diagrams");
  static DiagramCells cell;
  return cell;
}

}  // namespace model
