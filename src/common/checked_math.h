#pragma once
// Roots, powers and results that fail the way the methods' error traps
// expect, where plain sqrt/pow would hand back NaN or infinity and let a wrong
// current through: a negative radicand, or a negative base under a fractional
// exponent, is an invalid call (error 5); a result beyond the double range an
// overflow (error 6).

#include <cmath>

#include "common/runtime_error.h"

namespace kelo {

inline double finite_or_overflow(double x) {
  if (!std::isfinite(x)) throw RuntimeError(err::kOverflow);
  return x;
}

inline double checked_sqrt(double x) {
  if (x < 0.0 || std::isnan(x)) throw RuntimeError(err::kInvalidCall);
  return std::sqrt(x);
}

inline double checked_pow(double base, double exponent) {
  if (base < 0.0 && exponent != std::floor(exponent)) throw RuntimeError(err::kInvalidCall);
  return finite_or_overflow(std::pow(base, exponent));
}

}  // namespace kelo
