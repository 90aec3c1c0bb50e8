#include "common/math_helpers.h"

#include <cmath>

#include "common/runtime_error.h"

namespace kelo {

double Arccos(double x) {
  const double radicand = -x * x + 1.0;
  if (radicand < 0.0) throw RuntimeError(err::kInvalidCall);
  const double root = std::sqrt(radicand);
  if (root == 0.0) throw RuntimeError(err::kDivisionByZero);
  return std::atan(-x / root) + 1.5708;
}

double Degrees_to_radians(double degrees) { return degrees * 3.141592654 / 180.0; }

double Log10(double x) {
  if (!(x > 0.0)) throw RuntimeError(err::kInvalidCall);
  return std::log(x) / std::log(10.0);
}

}  // namespace kelo
