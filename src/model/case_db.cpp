#include "model/case_db.h"

#include "model/interface_cells.h"

namespace model {

CaseDbCells& case_db() {
  check_interface_thread("case_db");
  static CaseDbCells cells;
  return cells;
}

}  // namespace model
