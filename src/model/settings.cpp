#include "model/settings.h"

#include "model/interface_cells.h"

namespace model {

Settings& settings() {
  check_interface_thread("settings");
  static Settings cell;
  return cell;
}
StartCells& start_cells() {
  check_interface_thread("start_cells");
  static StartCells cell;
  return cell;
}

}  // namespace model
