#include "model/settings.h"

namespace model {

Settings& settings() {
  static Settings cell;
  return cell;
}
StartCells& start_cells() {
  static StartCells cell;
  return cell;
}

}  // namespace model
