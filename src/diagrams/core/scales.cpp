#include "diagrams/core/scales.h"

#include <algorithm>
#include <cmath>

namespace kelo::diagrams {

Scale value_scale(double lo, double hi, int divisions) {
  Scale s;
  if (!(lo <= hi)) std::swap(lo, hi);
  if (hi - lo >= kMinimumSpan) {
    s.minimum = lo;
    s.maximum = hi;
  } else if (hi > 0.0) {
    s.minimum = 0.0;
    s.maximum = 2.0 * hi;
  } else if (hi < 0.0) {
    s.minimum = 2.0 * hi;
    s.maximum = 0.0;
  } else {
    s.minimum = 0.0;
    s.maximum = divisions;
  }
  // 2v of a tiny v is no span either.
  if (s.maximum - s.minimum < kMinimumSpan) s.maximum = s.minimum + divisions;
  s.range = s.maximum - s.minimum;
  s.step = s.range / divisions;
  return s;
}

}  // namespace kelo::diagrams
