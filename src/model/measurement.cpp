#include "model/measurement.h"

namespace model {

Measurement& measurement() {
  static Measurement cell;
  return cell;
}

}  // namespace model
