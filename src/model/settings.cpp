#include "model/settings.h"

namespace model {

Settings& settings() {
  thread_local Settings cell;
  return cell;
}
StartCells& start_cells() {
  thread_local StartCells cell;
  return cell;
}

}  // namespace model
