#include "model/webs_kirn.h"

namespace model {

WebsKirnCells& webs_kirn() {
  thread_local WebsKirnCells cell;
  return cell;
}

}  // namespace model
