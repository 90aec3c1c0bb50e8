#include "model/case_db.h"

namespace model {

CaseDbCells& case_db() {
  static CaseDbCells cells;
  return cells;
}

}  // namespace model
