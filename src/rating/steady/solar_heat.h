#pragma once
// The solar heating of TB 207, the tubular busbar and TB 601: the absorbed
// share of the global radiation over the conductor's projected diameter.
// Each method's routine wraps it with its own error trap and name.

#include "common/checked_math.h"

namespace kelo::steady {

// W/m; a result that is not finite raises the overflow error.
inline double solar_heat_w_m(double absorptivity, double global_radiation_w_m2, double diameter_m) {
  return finite_or_overflow(absorptivity * global_radiation_w_m2 * diameter_m);
}

}  // namespace kelo::steady
