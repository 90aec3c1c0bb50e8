#include "model/webs_kirn.h"

#include "model/context.h"

namespace model {

WebsKirnCells& webs_kirn() {
  return context().webs_kirn;
}

}  // namespace model
