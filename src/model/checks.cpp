#include "model/checks.h"

namespace model {

CheckCells& checks() {
  thread_local CheckCells cells;
  return cells;
}

}  // namespace model
