/*
 * Hands out the single result-table cell, tied to the interface thread.
 */
#include "model/result_table.h"

#include "model/interface_cells.h"

namespace model {

ResultTableCells& result_table() {
  check_interface_thread("result_table");
  static ResultTableCells cell;
  return cell;
}

}  // namespace model
