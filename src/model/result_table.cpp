#include "model/result_table.h"

namespace model {

ResultTableCells& result_table() {
  static ResultTableCells cell;
  return cell;
}

}  // namespace model
