#pragma once
// Arithmetic that raises the run-time errors the heat terms trap: a root or
// power of a negative number is error 5, a zero divisor error 11, a result
// beyond the double range error 6.

#include <cmath>

#include "common/runtime_error.h"

namespace kelo::tb207 {

inline constexpr double kPi = 3.141592654;
inline constexpr double kKelvin = 273.15;
inline constexpr double kStefanBoltzmann = 5.670367e-8;

inline double finite(double x) {
  if (!std::isfinite(x)) throw RuntimeError(err::kOverflow);
  return x;
}

inline double checked_sqrt(double x) {
  if (x < 0.0) throw RuntimeError(err::kInvalidCall);
  return std::sqrt(x);
}

// base^exponent for a fractional exponent: a negative base is error 5.
inline double checked_pow(double base, double exponent) {
  if (base < 0.0) throw RuntimeError(err::kInvalidCall);
  return finite(std::pow(base, exponent));
}

// (theta + 273.15)^4 - (theta_a + 273.15)^4 in K^4.
inline double kelvin4_difference(double theta, double theta_a) {
  const double t = theta + kKelvin;
  const double ta = theta_a + kKelvin;
  const double t2 = t * t;
  const double ta2 = ta * ta;
  return t2 * t2 - ta2 * ta2;
}

}  // namespace kelo::tb207
