#include "model/setting_codes.h"

namespace model {

double gravity_of(int16_t gravi_merker) {
  switch (gravi_merker) {
    case 1:
      return 9.80665;
    case 2:
      return 9.78;
    case 3:
      return 9.83;
    default:
      return 0.0;
  }
}

}  // namespace model
